#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/annotation.h"
#include "model/object.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectPoint(Vec3 got, Vec3 want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

Object annotation(int kind, std::vector<Vec3> points = {}) {
    Object o;
    o.annot = kind;
    o.controlPoints = std::move(points);
    return o;
}

std::vector<Vec3> square(double x0, double y0, double s) {
    return {{x0, y0, 0}, {x0 + s, y0, 0}, {x0 + s, y0 + s, 0}, {x0, y0 + s, 0}};
}

TEST(TextAnnotation, FrameCoversAllLines) {
    Object o = annotation(AnnotText, {{0, 0, 0}});
    o.text = "ab\nc";
    buildAnnotation(o);
    ASSERT_EQ(o.points.size(), 4u);
    expectPoint(o.points[0], {0, -5.6, 0});
    expectPoint(o.points[1], {3.85, -5.6, 0});
    expectPoint(o.points[2], {3.85, 3.5, 0});
    expectPoint(o.points[3], {0, 3.5, 0});
    EXPECT_TRUE(o.closed);
    expectPoint(o.textAnchor(), {0, 0, 0});

    // A lone line feed: two empty lines, one character wide; rotated and scaled.
    o.text = "\n";
    o.p0 = kPi / 2;
    o.extras.edit().annotScale = 2;
    o.controlPoints = {{10, 0, 1}};
    buildAnnotation(o);
    double h = 7, w = 0.55 * 7;
    expectPoint(o.points[0], {10 + 1.6 * h, 0, 1});
    expectPoint(o.points[1], {10 + 1.6 * h, w, 1});
    expectPoint(o.points[2], {10 - h, w, 1});
    EXPECT_EQ(o.textAngle(), kPi / 2);

    // Without an insertion point nothing is rebuilt.
    Object empty = annotation(AnnotText);
    empty.text = "x";
    buildAnnotation(empty);
    EXPECT_TRUE(empty.points.empty());
}

TEST(LeaderAnnotation, ArrowheadsByType) {
    struct Case {
        double type;
        std::size_t segments;  // the two leader segments plus the arrow's
        std::size_t loopPoints;
    };
    const Case cases[] = {
        {0, 4, 3}, {1, 8, 0}, {2, 6, 0}, {3, 4, 0}, {4, 4, 8}, {7, 4, 3}, {std::nan(""), 4, 3}, {0.6, 8, 0},
    };
    for (const Case& c : cases) {
        Object o = annotation(AnnotLeader, {{0, 0, 0}, {1, 0, 0}, {1, 5, 0}});
        o.p0 = c.type;
        buildAnnotation(o);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(o.extras->segments.size(), c.segments);
        EXPECT_EQ(o.points.size(), 3u);
        EXPECT_FALSE(o.closed);
        if (c.loopPoints) {
            ASSERT_EQ(o.extras->hatchLoops.size(), 1u);
            EXPECT_EQ(o.extras->hatchLoops[0].size(), c.loopPoints);
        } else {
            EXPECT_TRUE(o.extras->hatchLoops.empty());
        }
    }
    // The filled triangle of a first segment of length 1 (text height 3.5):
    // half the segment long, 0.175 half wide.
    Object o = annotation(AnnotLeader, {{0, 0, 0}, {1, 0, 0}, {1, 5, 0}});
    buildAnnotation(o);
    expectPoint(o.extras->hatchLoops[0][1], {0.5, 0.175, 0});
    expectPoint(o.extras->hatchLoops[0][2], {0.5, -0.175, 0});
}

// The head is read from p0 as the drawing reads it: rounded half away from
// zero; a number that names no head, or not a number, is the filled one.
TEST(LeaderAnnotation, ArrowReadFromTheStoredNumber) {
    const std::pair<double, LeaderArrow> cases[] = {
        {0, LeaderArrow::Filled}, {1, LeaderArrow::Open},   {2, LeaderArrow::Oblique},   {3, LeaderArrow::None},
        {4, LeaderArrow::Dot},    {2.5, LeaderArrow::None}, {4.4, LeaderArrow::Dot},     {4.5, LeaderArrow::Filled},
        {-0.6, LeaderArrow::Filled}, {9, LeaderArrow::Filled}, {std::nan(""), LeaderArrow::Filled},
    };
    for (const auto& [number, arrow] : cases) {
        SCOPED_TRACE(number);
        Object o = annotation(AnnotLeader);
        o.p0 = number;
        EXPECT_EQ(leaderArrow(o), arrow);
    }
}

TEST(LeaderAnnotation, TextSideFollowsTheLastSegment) {
    Object right = annotation(AnnotLeader, {{0, 0, 0}, {10, 5, 2}});
    right.text = "abc";
    buildAnnotation(right);
    expectPoint(right.extras->textAnchor, {10 + 0.8 * 3.5, 5 - 0.5 * 3.5, 2});
    // Going left: the text ends 0.8·V before the last point.
    Object left = annotation(AnnotLeader, {{0, 0, 0}, {-10, 5, 0}});
    left.text = "abc\nde";
    buildAnnotation(left);
    double v = 3.5;
    EXPECT_NEAR(left.extras->textAnchor.x + 0.55 * v * 3, -10 - 0.8 * v, 1e-12);
    // One point: nothing drawn, the anchor untouched.
    Object single = annotation(AnnotLeader, {{3, 3, 0}});
    single.extras.edit().textAnchor = {7, 7, 7};
    buildAnnotation(single);
    EXPECT_TRUE(single.extras->segments.empty());
    expectPoint(single.extras->textAnchor, {7, 7, 7});
    // A zero-length first segment: no arrowhead.
    Object zero = annotation(AnnotLeader, {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}});
    buildAnnotation(zero);
    EXPECT_TRUE(zero.extras->hatchLoops.empty());
    EXPECT_EQ(zero.extras->segments.size(), 4u);
}

// Checks that every hatch segment lies inside the region (its middle under
// the even-odd rule) and at the given angle; returns the number of segments.
std::size_t checkHatch(const std::vector<std::vector<Vec3>>& loops, const std::vector<Vec3>& segs, double angle) {
    EXPECT_EQ(segs.size() % 2, 0u);
    for (std::size_t i = 0; i + 1 < segs.size(); i += 2) {
        Vec3 d = segs[i + 1] - segs[i];
        EXPECT_NEAR(std::atan2(d.y, d.x), angle, 1e-9);
        Vec3 m = (segs[i] + segs[i + 1]) * 0.5;
        int inside = 0;
        for (const auto& loop : loops) {
            std::vector<Vec2> p;
            for (Vec3 q : loop) p.push_back({q.x, q.y});
            inside += pointInPolygon(p, {m.x, m.y});
        }
        EXPECT_EQ(inside % 2, 1);
    }
    return segs.size() / 2;
}

TEST(HatchAnnotation, LinesCrossTheRegionAndSkipHoles) {
    Object o = annotation(AnnotHatch);
    o.extras.edit().hatchLoops = {square(0, 0, 10)};
    o.extras.edit().hatchPattern = 1;
    buildAnnotation(o);
    // Spacing 2 across the turned extent ±5·√2: lines at −7, −5, … 7.
    std::size_t plain = checkHatch(o.extras->hatchLoops, o.extras->segments, kPi / 4);
    EXPECT_EQ(plain, 8u);
    for (std::size_t i = 0; i < o.extras->segments.size(); i += 2) {
        // Each line runs from one side of the square to another.
        for (Vec3 p : {o.extras->segments[i], o.extras->segments[i + 1]}) {
            bool onSide = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 10) < 1e-9 || std::fabs(p.y) < 1e-9 ||
                          std::fabs(p.y - 10) < 1e-9;
            EXPECT_TRUE(onSide);
        }
    }
    // A square hole splits the lines that cross it in two.
    o.extras.edit().hatchLoops.push_back(square(3, 3, 4));
    buildAnnotation(o);
    EXPECT_GT(checkHatch(o.extras->hatchLoops, o.extras->segments, kPi / 4), plain);

    // Both directions: the +45° lines first.
    o.extras.edit().hatchPattern = 3;
    buildAnnotation(o);
    std::size_t half = o.extras->segments.size() / 2;
    std::vector<Vec3> first(o.extras->segments.begin(), o.extras->segments.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<Vec3> second(o.extras->segments.begin() + static_cast<std::ptrdiff_t>(half), o.extras->segments.end());
    checkHatch(o.extras->hatchLoops, first, kPi / 4);
    checkHatch(o.extras->hatchLoops, second, -kPi / 4);

    // A pattern outside 0 … 3 draws nothing.
    o.extras.edit().hatchPattern = 9;
    buildAnnotation(o);
    EXPECT_TRUE(o.extras->segments.empty());
    EXPECT_TRUE(o.mesh->triangles.empty());
}

TEST(HatchAnnotation, TooFineSpacingIsWidened) {
    std::vector<Vec3> segs;
    hatchLines({square(0, 0, 1000)}, 0, 1e-6, segs);
    EXPECT_LE(segs.size() / 2, 4003u);
    EXPECT_GE(segs.size() / 2, 3999u);
    segs.clear();
    hatchLines({square(0, 0, 10)}, 0, 0, segs);
    hatchLines({square(0, 0, 10)}, 0, std::nan(""), segs);
    hatchLines({}, 0, 1, segs);
    EXPECT_TRUE(segs.empty());
}

TEST(HatchAnnotation, ZigzagOutlineCannotFloodTheLines) {
    // A comb of 500 teeth, each running the full height: at the finest
    // spacing every one of the 4000 lines would cross all 1000 tooth edges,
    // two million segments. The spacing widens until the crossings stay
    // bounded, and the lines that remain still lie inside the teeth.
    std::vector<Vec3> comb;
    const int teeth = 500;
    for (int i = 0; i < teeth; ++i) {
        comb.push_back({2.0 * i, 0, 0});
        comb.push_back({2.0 * i + 1, 1000, 0});
        comb.push_back({2.0 * i + 1.5, 1000, 0});
        comb.push_back({2.0 * i + 1.5, 1, 0});
    }
    comb.push_back({2.0 * teeth, 0, 0});
    comb.push_back({2.0 * teeth, -1, 0});
    comb.push_back({0, -1, 0});
    std::vector<Vec3> segs;
    hatchLines({comb}, 0, 1e-6, segs);
    const std::size_t count = segs.size() / 2;
    EXPECT_LE(count, 510000u);
    EXPECT_GT(count, 100000u);
    std::vector<Vec2> outline;
    for (Vec3 p : comb) outline.push_back({p.x, p.y});
    for (std::size_t i = 0; i < count; i += 997) {
        Vec3 a = segs[2 * i], b = segs[2 * i + 1];
        EXPECT_EQ(a.y, b.y);
        EXPECT_TRUE(pointInPolygon(outline, {(a.x + b.x) / 2, a.y}));
    }
}

TEST(HatchAnnotation, SolidFillAndImage) {
    Object o = annotation(AnnotHatch);
    o.extras.edit().hatchLoops = {square(0, 0, 10), square(3, 3, 4)};
    o.points = {{1, 1, 1}};
    buildAnnotation(o);
    EXPECT_TRUE(o.points.empty());
    EXPECT_EQ(o.mesh->triangles.size(), 8u * 3);
    EXPECT_TRUE(o.extras->segments.empty());
    // Loops that enclose nothing leave the mesh empty.
    o.extras.edit().hatchLoops = {{{0, 0, 0}, {1, 0, 0}}};
    buildAnnotation(o);
    EXPECT_TRUE(o.mesh->triangles.empty());

    Object img = annotation(AnnotImage, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
    buildAnnotation(img);
    EXPECT_EQ(img.points.size(), 3u);
    EXPECT_FALSE(img.closed);
    img.controlPoints.push_back({0, 3, 0});
    buildAnnotation(img);
    EXPECT_TRUE(img.closed);
}

TEST(DimensionAnnotation, IsBuiltThroughTheAnnotation) {
    Object o = annotation(AnnotDimension, {{0, 0, 0}, {10, 5, 0}, {3, 8, 0}});
    o.extras.edit().segments = {{9, 9, 9}};
    buildAnnotation(o);
    EXPECT_EQ(o.text, "10");
    EXPECT_EQ(o.extras->segments.size(), 10u);
    // Viewport windows: only the segments are emptied.
    Object vp = annotation(AnnotViewport);
    vp.points = square(0, 0, 1);
    vp.extras.edit().segments = {{1, 1, 1}, {2, 2, 2}};
    buildAnnotation(vp);
    EXPECT_TRUE(vp.extras->segments.empty());
    EXPECT_EQ(vp.points.size(), 4u);
}

}  // namespace
