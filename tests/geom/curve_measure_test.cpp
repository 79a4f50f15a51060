#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/curve_measure.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectVec2(Vec2 a, Vec2 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

void expectVec(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

const Polyline2 kSteps{{{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {0, 0, 0}, false};

}  // namespace

TEST(CurveMeasure, HalfCircleLengthPointAndTangent) {
    Polyline2 ccw{{{1, 0}, {-1, 0}}, {1}, false};
    EXPECT_NEAR(polyline2Length(ccw), kPi, 1e-12);
    Vec2 p, t;
    polyline2PointAtLength(ccw, kPi / 2, p, t);
    expectVec2(p, {0, 1});
    expectVec2(t, {-1, 0});

    Polyline2 cw{{{1, 0}, {-1, 0}}, {-1}, false};
    polyline2PointAtLength(cw, kPi / 2, p, t);
    expectVec2(p, {0, -1});
    expectVec2(t, {-1, 0});
    polyline2PointAtLength(cw, 0, p, t);
    expectVec2(t, {0, -1});
}

TEST(CurveMeasure, ParametersAtLengths) {
    EXPECT_NEAR(polyline2Length(kSteps), 3, 1e-12);
    // A length that ends a segment starts the next one.
    EXPECT_EQ(polyline2ParamAtLength(kSteps, 2), 2.0);
    EXPECT_NEAR(polyline2ParamAtLength(kSteps, 1.25), 1.25, 1e-12);
    for (double d : {3.0, 3.5, 1e300}) EXPECT_EQ(polyline2ParamAtLength(kSteps, d), 3.0) << d;
    for (double d : {0.0, -2.0, kNaN, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(polyline2ParamAtLength(kSteps, d), 0.0) << d;

    Vec2 p, t;
    polyline2PointAtLength(kSteps, 10, p, t);
    expectVec2(p, {2, 1});
    expectVec2(t, {1, 0});
    polyline2PointAtLength(kSteps, -1, p, t);
    expectVec2(p, {0, 0});
    expectVec2(t, {1, 0});
    polyline2PointAtLength(kSteps, 1.5, p, t);
    expectVec2(p, {1, 0.5});
    expectVec2(t, {0, 1});

    // The closing segment counts.
    Polyline2 square{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {}, true};
    EXPECT_NEAR(polyline2Length(square), 8, 1e-12);
    polyline2PointAtLength(square, 7, p, t);
    expectVec2(p, {0, 1});
    expectVec2(t, {0, -1});

    // Without segments.
    EXPECT_EQ(polyline2Length(Polyline2{{{3, 4}}, {}, false}), 0.0);
    polyline2PointAtLength(Polyline2{{{3, 4}}, {}, false}, 1, p, t);
    expectVec2(p, {3, 4});
    polyline2PointAtLength(Polyline2{}, 1, p, t);
    expectVec2(p, {0, 0});
    expectVec2(t, {1, 0});
    // A zero-length segment still has a direction.
    polyline2PointAtLength(Polyline2{{{3, 4}, {3, 4}}, {0}, false}, 1, p, t);
    expectVec2(t, {1, 0});
}

// A repeated vertex at an end of the curve has no direction of its own; the
// curve's own direction of travel there is the answer, not an arbitrary one.
TEST(CurveMeasure, RepeatedEndVertexKeepsTheCurvesDirection) {
    struct Case {
        Polyline2 P;
        double d;
        Vec2 point, tangent;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {{{{0, 0}, {0, 5}, {0, 5}}, {0, 0}, false}, 99, {0, 5}, {0, 1}},
        {{{{0, 0}, {0, 0}, {0, 0}, {0, 5}}, {0, 0, 0}, false}, 0, {0, 0}, {0, 1}},
        // An arc arrives at its end going down; a closed curve whose last
        // point repeats the first ends along its last real segment.
        {{{{1, 0}, {-1, 0}, {-1, 0}}, {1, 0}, false}, 99, {-1, 0}, {0, -1}},
        {{{{0, 0}, {2, 0}, {0, 2}, {0, 0}}, {0, 0, 0, 0}, true}, 99, {0, 0}, {0, -1}},
        {{{{0, 0}, {0, 0}, {3, 3}}, {0, 0}, false}, -1, {0, 0}, {s, s}},
    };
    for (const Case& c : cases) {
        Vec2 p, t;
        polyline2PointAtLength(c.P, c.d, p, t);
        expectVec2(p, c.point);
        expectVec2(t, c.tangent);
    }

    // The arc tool continues a polyline whose last click was repeated along
    // the polyline, not along the plane's first axis.
    Object o;
    o.points = {{0, 0, 0}, {0, 5, 0}, {0, 5, 0}};
    Vec3 point, tangent;
    Plane F;
    std::string msg;
    ASSERT_TRUE(lastObjectEndTangent(o, point, tangent, F, msg));
    expectVec(point, {0, 5, 0});
    expectVec(tangent, {0, 1, 0});
}

// Lengths that end a segment up to the 1e-12 margin early, or whose running
// sum is rounded past them, still give a parameter on the segment that
// starts at that corner: never one before it.
TEST(CurveMeasure, ParametersAtCornersStayOnTheirSegment) {
    // 0.1 + 0.2 rounds above 0.3: the length 0.3 is the corner (0.1, 0.2).
    const Polyline2 rounded{{{0, 0}, {0.1, 0}, {0.1, 0.2}, {0.101, 0.2}}, {0, 0, 0}, false};
    EXPECT_EQ(polyline2ParamAtLength(rounded, 0.3), 2.0);
    Vec2 p, t;
    polyline2PointAtLength(rounded, 0.3, p, t);
    expectVec2(p, {0.1, 0.2}, 1e-15);
    expectVec2(t, {1, 0});

    // A second segment far shorter than the margin.
    for (double first : {1.0, 1e-10}) {
        for (double second : {1e-13, 1e-20, 1e-25}) {
            const Polyline2 P{{{0, 0}, {first, 0}, {first, second}}, {0, 0}, false};
            for (double k : {0.05, 0.5, 0.95, 1.0}) {
                const double d = first - k * 1e-12;
                const double x = polyline2ParamAtLength(P, d);
                EXPECT_TRUE(x >= 0 && x <= 2) << first << " " << second << " " << k << ": " << x;
                polyline2PointAtLength(P, d, p, t);
                EXPECT_LT(std::hypot(p.x - first, p.y), 2e-12) << first << " " << second << " " << k;
            }
        }
    }
}

TEST(CurveMeasure, DivisionDistances) {
    struct Case {
        bool closed, bySpacing;
        int n;
        double s;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {false, false, 4, 0, {2.5, 5, 7.5}},
        {true, false, 4, 0, {0, 2.5, 5, 7.5}},
        {false, true, 0, 3, {3, 6, 9}},
        {true, true, 0, 3, {0, 3, 6}},
        {false, true, 0, 2.5, {2.5, 5, 7.5, 10}},
        {false, false, 1, 0, {}},
        {false, false, 0, 0, {}},
        {false, false, -3, 0, {}},
        {false, true, 0, 0, {}},
        {false, true, 0, -1, {}},
        {false, true, 0, kNaN, {}},
        {false, true, 0, 20, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> got = divisionDistances(10, c.closed, c.bySpacing, c.n, c.s, 100);
        ASSERT_EQ(got.size(), c.expected.size()) << c.closed << c.bySpacing << c.n << " " << c.s;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12);
    }
    for (double L : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(divisionDistances(L, false, false, 4, 0, 100).empty());

    // The count may reach max + 1; the spacing count may reach max.
    EXPECT_EQ(divisionDistances(10, true, false, 11, 0, 10).size(), 11u);
    EXPECT_TRUE(divisionDistances(10, true, false, 12, 0, 10).empty());
    EXPECT_EQ(divisionDistances(10, true, true, 0, 1, 10).size(), 10u);
    EXPECT_TRUE(divisionDistances(10, true, true, 0, 0.9, 10).empty());
    // A tiny spacing is refused before anything is built.
    EXPECT_TRUE(divisionDistances(1e300, false, true, 0, 1e-300, 10000).empty());
}

TEST(CurveMeasure, LastObjectEndTangent) {
    Vec3 p, t;
    Plane F;
    std::string msg = "previo";

    Object line;
    line.points = {{0, 0, 0}, {3, 4, 0}};
    ASSERT_TRUE(lastObjectEndTangent(line, p, t, F, msg));
    expectVec(p, {3, 4, 0});
    expectVec(t, {0.6, 0.8, 0});
    EXPECT_EQ(msg, "previo");

    // A sloping line in its vertical plane.
    line.points = {{0, 0, 0}, {0, 3, 4}};
    ASSERT_TRUE(lastObjectEndTangent(line, p, t, F, msg));
    expectVec(p, {0, 3, 4});
    expectVec(t, {0, 0.6, 0.8});
    expectVec(F.origin, {0, 0, 0});

    Object arc;
    arc.prim = PrimArc;
    arc.frame.edit().origin = {5, 5, 2};
    arc.p0 = 2;
    arc.p1 = 0;
    arc.p2 = kPi / 2;
    arc.tessellate();
    ASSERT_TRUE(lastObjectEndTangent(arc, p, t, F, msg));
    expectVec(p, {5, 7, 2});
    expectVec(t, {-1, 0, 0});
    arc.p2 = -kPi / 2;
    ASSERT_TRUE(lastObjectEndTangent(arc, p, t, F, msg));
    expectVec(p, {5, 3, 2});
    expectVec(t, {-1, 0, 0});

    const std::string notOpen =
        "El último fendro no es una línea, un arco o una polilínea abierta de la que continuar.";
    Object square;
    square.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    square.closed = true;
    Object circle;
    circle.prim = PrimCircle;
    circle.p0 = 1;
    circle.tessellate();
    Object mesh = line;
    mesh.isMesh = true;
    Object text = line;
    text.annot = AnnotText;
    Object empty;
    for (const Object* o : {&square, &circle, &mesh, &text, &empty}) {
        msg.clear();
        EXPECT_FALSE(lastObjectEndTangent(*o, p, t, F, msg));
        EXPECT_EQ(msg, notOpen);
    }
    Object zero;
    zero.points = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_FALSE(lastObjectEndTangent(zero, p, t, F, msg));
    EXPECT_EQ(msg, "El último fendro no tiene longitud.");
}

TEST(CurveMeasure, IsFiniteVec3) {
    EXPECT_TRUE(isFiniteVec3({1, -2, 1e300}));
    EXPECT_FALSE(isFiniteVec3({kNaN, 0, 0}));
    EXPECT_FALSE(isFiniteVec3({0, 0, -std::numeric_limits<double>::infinity()}));
}
