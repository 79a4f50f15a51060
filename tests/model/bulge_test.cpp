#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/bulge.h"
#include "model/object.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(Vec2 a, Vec2 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

void expectNear(Vec3 a, Vec3 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Object bulgeObject(std::vector<Vec3> pts, std::vector<double> bulges, bool closed) {
    Object o;
    o.prim = PrimBulgePolyline;
    o.controlPoints = std::move(pts);
    o.bulges = std::move(bulges);
    o.closed = closed;
    return o;
}

// The snap points the object gives (made from its numbers when it stores
// none).
std::vector<SnapPoint> snapsOf(const Object& o) {
    std::vector<SnapPoint> scratch;
    return o.readSnapPoints(scratch);
}

std::vector<SnapPoint> snapsOfKind(const Object& o, char kind) {
    std::vector<SnapPoint> out;
    const std::vector<SnapPoint> all = snapsOf(o);
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const SnapPoint& s) { return s.kind == kind; });
    return out;
}

}  // namespace

TEST(Bulge, HalfCircleSegments) {
    for (double bulge : {1.0, -1.0}) {
        Polyline2 pl{{{0, 0}, {2, 0}}, {bulge}, false};
        CurveSegment s = polylineSegment(pl, 0);
        ASSERT_TRUE(s.isArc);
        expectNear(s.centre, {1, 0});
        EXPECT_NEAR(s.radius, 1, 1e-12);
        EXPECT_NEAR(s.sweep, bulge * kPi, 1e-12);
        expectNear(segmentPointAt(s, 0.5), {1, -bulge});
        expectNear(segmentPointAt(s, 1), {2, 0});
    }
}

TEST(Bulge, LargeBulgePutsCentreAcrossTheChord) {
    // Bulge 2 sweeps more than a half circle: the centre lies on the right of
    // the chord, yet both ends stay on the arc.
    Polyline2 pl{{{0, 0}, {2, 0}}, {2}, false};
    CurveSegment s = polylineSegment(pl, 0);
    EXPECT_LT(s.centre.y, 0);
    expectNear(segmentPointAt(s, 0), {0, 0});
    expectNear(segmentPointAt(s, 1), {2, 0});
}

TEST(Bulge, StraightSegments) {
    Polyline2 tiny{{{0, 0}, {2, 0}}, {5e-13}, false};
    EXPECT_FALSE(polylineSegment(tiny, 0).isArc);
    Polyline2 zeroChord{{{1, 1}, {1, 1}}, {1}, false};
    EXPECT_FALSE(polylineSegment(zeroChord, 0).isArc);
    Polyline2 shortList{{{0, 0}, {1, 0}, {1, 1}}, {0.5}, false};
    EXPECT_TRUE(polylineSegment(shortList, 0).isArc);
    CurveSegment second = polylineSegment(shortList, 1);
    EXPECT_FALSE(second.isArc);
    expectNear(segmentPointAt(second, 0.25), {1, 0.25});
}

TEST(Bulge, SegmentCountsAndWrapping) {
    Polyline2 pl{{{0, 0}, {1, 0}, {0, 1}}, {}, true};
    EXPECT_EQ(pl.segmentCount(), 3);
    CurveSegment last = polylineSegment(pl, 2);
    expectNear(last.start, {0, 1});
    expectNear(last.end, {0, 0});
    pl.closed = false;
    EXPECT_EQ(pl.segmentCount(), 2);
    EXPECT_EQ(Polyline2{}.segmentCount(), 0);
    // Out-of-range indices wrap instead of reading past the list.
    expectNear(polylineSegment(pl, -1).start, {0, 1});
    expectNear(polylineSegment(pl, 7).start, {1, 0});
    // The extreme indices wrap too, without overflowing on the way to the end vertex.
    CurveSegment top = polylineSegment(pl, std::numeric_limits<int>::max());
    expectNear(top.start, {1, 0});
    expectNear(top.end, {0, 1});
    CurveSegment bottom = polylineSegment(pl, std::numeric_limits<int>::min());
    expectNear(bottom.start, {1, 0});
    expectNear(bottom.end, {0, 1});
}

TEST(Bulge, PolylineWithoutPointsHasNoSegment) {
    // Taking i modulo zero points would divide by zero; the caller gets an
    // all-zero straight segment instead.
    Polyline2 empty;
    empty.bulges = {1};
    for (bool closed : {false, true}) {
        empty.closed = closed;
        CurveSegment s = polylineSegment(empty, 0);
        EXPECT_FALSE(s.isArc);
        expectNear(s.start, {0, 0});
        expectNear(s.end, {0, 0});
        EXPECT_EQ(s.radius, 0);
        EXPECT_EQ(s.sweep, 0);
    }
}

TEST(Bulge, ArcParamOfAngle) {
    struct Case { double a0, sweep, angle, t; };
    for (Case c : {Case{0, kPi / 2, kPi / 4, 0.5}, Case{0, kPi / 2, kPi, 2}, Case{0, kPi / 2, 3 * kPi / 2, -1},
                   Case{0, -kPi / 2, -kPi / 4, 0.5}, Case{1, kPi, 1 + 2 * kPi, 0}})
        EXPECT_NEAR(arcParamOfAngle(c.a0, c.sweep, c.angle), c.t, 1e-12) << c.a0 << " " << c.sweep << " " << c.angle;
    // Exact tie between the two ends: the negative value.
    EXPECT_NEAR(arcParamOfAngle(0, kPi, 3 * kPi / 2), -0.5, 1e-12);
}

TEST(Bulge, ClosedTwoArcCircleTessellation) {
    Object o = bulgeObject({{0, 0, 0}, {2, 0, 0}}, {1, 1}, true);
    tessellateBulgePolyline(o);
    EXPECT_EQ(o.points.size(), 72u);
    for (const Vec3& p : o.points) EXPECT_NEAR(vecDistance(p, {1, 0, 0}), 1, 1e-12);

    auto c = snapsOfKind(o, 'c');
    ASSERT_EQ(c.size(), 2u);
    for (const SnapPoint& s : c) expectNear(s.pos, {1, 0, 0});
    auto q = snapsOfKind(o, 'q');
    ASSERT_EQ(q.size(), 2u);
    expectNear(q[0].pos, {1, -1, 0});
    expectNear(q[1].pos, {1, 1, 0});
    auto m = snapsOfKind(o, 'm');
    ASSERT_EQ(m.size(), 2u);
    expectNear(m[0].pos, {1, -1, 0});
    expectNear(m[1].pos, {1, 1, 0});
    auto e = snapsOfKind(o, 'e');
    ASSERT_EQ(e.size(), 2u);
    expectNear(e[0].pos, {0, 0, 0});
    expectNear(e[1].pos, {2, 0, 0});
    EXPECT_EQ(snapsOf(o).size(), 8u);
}

TEST(Bulge, TessellationFollowsTheFrame) {
    Object o = bulgeObject({{0, 0, 5}, {0, 2, 5}, {1, 2, 5}}, {1}, false);
    o.frame = planeFrameFromNormal({0, 0, 5}, {0, 0, 1});  // u = (0,1,0), v = (-1,0,0)
    tessellateBulgePolyline(o);
    // 36 points on the half circle, then the straight segment's end.
    ASSERT_EQ(o.points.size(), 38u);
    expectNear(o.points.front(), {0, 0, 5});
    expectNear(o.points.back(), {1, 2, 5});
    for (const Vec3& p : o.points) EXPECT_NEAR(p.z, 5, 1e-12);
}

TEST(Bulge, SinglePointAndEmptyObjects) {
    Object one = bulgeObject({{3, 4, 0}}, {}, false);
    tessellateBulgePolyline(one);
    ASSERT_EQ(one.points.size(), 1u);
    ASSERT_EQ(snapsOf(one).size(), 1u);
    EXPECT_EQ(snapsOf(one)[0].kind, 'e');

    Object none = bulgeObject({}, {1}, true);
    none.points = {{1, 1, 1}};
    tessellateBulgePolyline(none);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(snapsOf(none).empty());
}

TEST(Bulge, SamplingAtATolerance) {
    Object o = bulgeObject({{0, 0, 0}, {20, 0, 0}}, {1, 0}, false);
    std::vector<Vec3> out{{9, 9, 9}};
    sampleBulgePolyline(o, 0.01, out);
    // Half circle of radius 10 at 0.01: ⌈π / (2·acos(0.999))⌉ = 36 chords.
    ASSERT_EQ(out.size(), 37u);
    expectNear(out.front(), {0, 0, 0});
    expectNear(out.back(), {20, 0, 0});
    for (size_t i = 1; i < out.size(); ++i) {
        Vec3 mid = (out[i - 1] + out[i]) * 0.5;
        EXPECT_LE(10 - vecDistance(mid, {10, 0, 0}), 0.01 + 1e-12);
    }

    o.closed = true;  // the closing segment starts at (20, 0); the first point is not repeated
    sampleBulgePolyline(o, 0.01, out);
    ASSERT_EQ(out.size(), 37u);
    expectNear(out.back(), {20, 0, 0});
}

TEST(Bulge, SamplingManyFineArcsStaysBounded) {
    // 2,000 half circles of radius 1e6 at a tolerance of 1e-9 ask for 4,096
    // chords each: over 8 million points unless the arcs share a budget.
    const int arcs = 2000;
    std::vector<Vec3> pts;
    for (int i = 0; i <= arcs; ++i) pts.push_back({2e6 * i, 0, 0});
    Object o = bulgeObject(pts, std::vector<double>(arcs, 1.0), false);
    std::vector<Vec3> out;
    sampleBulgePolyline(o, 1e-9, out);
    EXPECT_LE(out.size(), 4'000'000u + arcs + 1);
    EXPECT_GT(out.size(), 1'000'000u);  // still dense
    expectNear(out.front(), {0, 0, 0});
    expectNear(out.back(), {2e6 * arcs, 0, 0}, 1e-6);
    // Every arc keeps its vertices and its points stay on its circle.
    size_t vertex = 0;
    double worst = 0;
    for (const Vec3& p : out) {
        double centreX = 2e6 * std::min<size_t>(static_cast<size_t>(p.x / 2e6), arcs - 1) + 1e6;
        worst = std::max(worst, std::fabs(vecDistance(p, {centreX, 0, 0}) - 1e6));
        if (vertex <= static_cast<size_t>(arcs) && std::fabs(p.x - 2e6 * vertex) < 1e-6 && std::fabs(p.y) < 1e-6)
            ++vertex;
    }
    EXPECT_LT(worst, 1e-3);
    EXPECT_EQ(vertex, static_cast<size_t>(arcs) + 1);
}
