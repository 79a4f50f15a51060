#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/polyline_ops.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(Vec2 a, Vec2 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

void expectPoints(const Polyline2& pl, const std::vector<Vec2>& pts, double tol = 1e-12) {
    ASSERT_EQ(pl.points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) expectNear(pl.points[i], pts[i], tol);
}

CurveCarrier line(Vec2 p, Vec2 dir) {
    CurveCarrier c;
    c.point = p;
    c.direction = dir;
    return c;
}

CurveCarrier circle(Vec2 c, double r) {
    CurveCarrier k;
    k.isCircle = true;
    k.centre = c;
    k.radius = r;
    return k;
}

// A polyline's total length, by segments.
double totalLength(const Polyline2& pl) {
    double sum = 0;
    for (int i = 0; i < pl.segmentCount(); ++i) sum += segmentLength(polylineSegment(pl, i));
    return sum;
}

const Polyline2 kSquare{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 0}, true};

}  // namespace

TEST(PolylineOps, SegmentLengthAndParameter) {
    CurveSegment l{{0, 0}, {2, 0}};
    EXPECT_DOUBLE_EQ(segmentLength(l), 2);
    EXPECT_DOUBLE_EQ(segmentParamOfPoint(l, {3, 0}), 1.5);  // not clamped
    EXPECT_DOUBLE_EQ(segmentParamOfPoint(l, {-1, 7}), -0.5);
    EXPECT_EQ(segmentParamOfPoint(CurveSegment{{1, 1}, {1, 1}}, {5, 5}), 0);

    Polyline2 half{{{0, 0}, {2, 0}}, {-1}, false};  // clockwise half circle through (1, 1)
    CurveSegment a = polylineSegment(half, 0);
    EXPECT_NEAR(segmentLength(a), kPi, 1e-12);
    EXPECT_NEAR(segmentParamOfPoint(a, {1, 5}), 0.5, 1e-12);
    EXPECT_NEAR(segmentParamOfPoint(a, {2, 0}), 1, 1e-12);
}

TEST(PolylineOps, CarrierOfSegments) {
    CurveCarrier c = segmentCarrier(CurveSegment{{1, 1}, {1, 4}});
    EXPECT_FALSE(c.isCircle);
    expectNear(c.point, {1, 1});
    expectNear(c.direction, {0, 1});
    EXPECT_EQ(c.radius, 0);
    expectNear(carrierNearestPoint(c, {5, 10}), {1, 10});  // beyond the segment: the full line

    EXPECT_EQ(segmentCarrier(CurveSegment{{1, 1}, {1, 1}}).direction, (Vec2{0, 0}));

    Polyline2 half{{{0, 0}, {2, 0}}, {1}, false};
    CurveCarrier k = segmentCarrier(polylineSegment(half, 0));
    EXPECT_TRUE(k.isCircle);
    expectNear(k.centre, {1, 0});
    EXPECT_NEAR(k.radius, 1, 1e-12);
    EXPECT_EQ(k.point, (Vec2{0, 0}));
    expectNear(carrierNearestPoint(k, {1, 3}), {1, 1});  // upper half: the full circle
    // At the centre, or from a point that is not finite: direction (1, 0).
    double nan = std::numeric_limits<double>::quiet_NaN();
    for (Vec2 q : {Vec2{1, 0}, Vec2{nan, 0}, Vec2{std::numeric_limits<double>::infinity(), 3}})
        expectNear(carrierNearestPoint(circle({1, 0}, 1), q), {2, 0});
}

TEST(PolylineOps, IntersectCarriers) {
    struct Case {
        CurveCarrier a, b;
        std::vector<Vec2> expected;
    };
    const double h = std::sqrt(0.75);
    const Case cases[] = {
        {line({0, 0}, {1, 0}), line({1, -3}, {0, 1}), {{1, 0}}},
        {line({0, 0}, {1, 0}), line({0, 2}, {-1, 0}), {}},                  // parallel
        {line({-5, 1}, {1, 0}), circle({0, 0}, 1), {{0, 1}}},               // tangent
        {line({-5, 0}, {1, 0}), circle({0, 0}, 1), {{-1, 0}, {1, 0}}},      // along the line
        {circle({0, 0}, 1), line({5, 0}, {-1, 0}), {{1, 0}, {-1, 0}}},      // either order
        {line({-5, 3}, {1, 0}), circle({0, 0}, 1), {}},                     // misses
        {line({0, 0}, {0, 0}), circle({0, 0}, 1), {}},                      // no direction
        {circle({0, 0}, 1), circle({2, 0}, 1), {{1, 0}}},                   // touching
        {circle({0, 0}, 1), circle({1, 0}, 1), {{0.5, h}, {0.5, -h}}},
        {circle({0, 0}, 1), circle({0, 0}, 2), {}},                         // concentric
        {circle({0, 0}, 1), circle({5, 0}, 1), {}},                         // apart
    };
    for (const Case& c : cases) {
        std::vector<Vec2> got = intersectCarriers(c.a, c.b);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) expectNear(got[i], c.expected[i], 1e-9);
    }
}

TEST(PolylineOps, ClosestParameter) {
    Polyline2 pl{{{0, 0}, {2, 0}, {2, 2}}, {0, 0}, false};
    double dist = 0;
    EXPECT_DOUBLE_EQ(polyline2ClosestParam(pl, {1, 5}, &dist), 2);
    EXPECT_NEAR(dist, std::sqrt(10.0), 1e-12);
    EXPECT_DOUBLE_EQ(polyline2ClosestParam(pl, {0.5, -1}), 0.25);
    EXPECT_DOUBLE_EQ(polyline2ClosestParam(pl, {3, 1}), 1.5);
    // The shared corner is as near on both segments: the earlier one stays.
    EXPECT_DOUBLE_EQ(polyline2ClosestParam(pl, {3, -1}), 1);

    // On an arc, a point outside it is clamped to the nearer end.
    Polyline2 quarter{{{1, 0}, {0, 1}}, {std::tan(kPi / 8)}, false};
    EXPECT_NEAR(polyline2ClosestParam(quarter, {1, 1}), 0.5, 1e-12);
    EXPECT_NEAR(polyline2ClosestParam(quarter, {-1, 0.1}), 1, 1e-12);

    Polyline2 single{{{4, 4}}, {}, false};
    EXPECT_EQ(polyline2ClosestParam(single, {0, 0}, &dist), 0);
    EXPECT_EQ(dist, 1e300);
}

TEST(PolylineOps, PointAtParameterExtendsEnds) {
    Polyline2 pl{{{0, 0}, {2, 0}, {2, 2}}, {0, 0}, false};
    expectNear(polyline2PointAt(pl, 1.5), {2, 1});
    expectNear(polyline2PointAt(pl, 2.5), {2, 3});
    expectNear(polyline2PointAt(pl, -0.5), {-1, 0});
    expectNear(polyline2PointAt(pl, 1e30), {2, 2e30}, 1e16);  // the index stays in range
    expectNear(polyline2PointAt(Polyline2{{{3, 4}}, {}, false}, 7), {3, 4});
    expectNear(polyline2PointAt(Polyline2{}, 7), {0, 0});

    // Past the end of an arc, around its circle.
    Polyline2 quarter{{{1, 0}, {0, 1}}, {std::tan(kPi / 8)}, false};
    expectNear(polyline2PointAt(quarter, 2), {-1, 0});
}

TEST(PolylineOps, SubCurveOfClosedSquareAcrossTheSeam) {
    Polyline2 piece = subCurve(kSquare, 3.5, 0.5);
    EXPECT_FALSE(piece.closed);
    expectPoints(piece, {{0, 0.5}, {0, 0}, {0.5, 0}});
    EXPECT_EQ(piece.bulges, (std::vector<double>{0, 0}));

    Polyline2 loop = subCurve(kSquare, 1, 1);
    expectPoints(loop, {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}});
    EXPECT_NEAR(totalLength(loop), 4, 1e-12);

    // A parameter a lap later wraps to the same piece.
    expectPoints(subCurve(kSquare, 7.5, 4.5), {{0, 0.5}, {0, 0}, {0.5, 0}});
}

TEST(PolylineOps, SubCurveOfOpenArcs) {
    // Two half circles of radius 1: the piece from the middle of the first to
    // the middle of the second is two quarter arcs.
    Polyline2 s{{{0, 0}, {2, 0}, {4, 0}}, {1, -1}, false};
    Polyline2 piece = subCurve(s, 0.5, 1.5);
    expectPoints(piece, {{1, -1}, {2, 0}, {3, 1}}, 1e-12);
    ASSERT_EQ(piece.bulges.size(), 2u);
    EXPECT_NEAR(piece.bulges[0], std::tan(kPi / 8), 1e-12);
    EXPECT_NEAR(piece.bulges[1], -std::tan(kPi / 8), 1e-12);

    EXPECT_TRUE(subCurve(s, 1.5, 0.5).points.empty());  // backwards on an open curve
    EXPECT_TRUE(subCurve(s, 1, 1).points.empty());
    EXPECT_NEAR(totalLength(subCurve(s, -3, 9)), 2 * kPi, 1e-12);  // limited to the curve
    EXPECT_TRUE(subCurve(Polyline2{{{1, 1}}, {}, false}, 0, 1).points.empty());
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(subCurve(kSquare, nan, 1).points.empty());
    EXPECT_TRUE(subCurve(kSquare, 0, std::numeric_limits<double>::infinity()).points.empty());
}

TEST(PolylineOps, AppendSubSegmentExtendsAlongTheCarrier) {
    Polyline2 out;
    appendSubSegment(out, CurveSegment{{0, 0}, {1, 0}}, -1, 2);
    expectPoints(out, {{-1, 0}, {2, 0}});
    EXPECT_EQ(out.bulges, (std::vector<double>{0}));

    Polyline2 quarter{{{1, 0}, {0, 1}}, {std::tan(kPi / 8)}, false};
    appendSubSegment(out, polylineSegment(quarter, 0), 0, 2);  // P has points: only the end is added
    ASSERT_EQ(out.points.size(), 3u);
    expectNear(out.points[2], {-1, 0});
    EXPECT_NEAR(out.bulges[1], 1, 1e-12);  // a half turn
}

TEST(PolylineOps, Reversal) {
    Polyline2 closed{{{0, 0}, {2, 0}, {2, 2}}, {0, 0.5, 0}, true};
    Polyline2 r = reversedPolyline2(closed);
    EXPECT_TRUE(r.closed);
    expectPoints(r, {{0, 0}, {2, 2}, {2, 0}});
    ASSERT_EQ(r.bulges.size(), 3u);
    EXPECT_EQ(r.bulges[0], 0);
    EXPECT_EQ(r.bulges[1], -0.5);
    EXPECT_EQ(r.bulges[2], 0);

    Polyline2 open{{{0, 0}, {2, 0}, {4, 0}}, {1, 0.25}, false};
    Polyline2 ro = reversedPolyline2(open);
    expectPoints(ro, {{4, 0}, {2, 0}, {0, 0}});
    EXPECT_EQ(ro.bulges, (std::vector<double>{-0.25, -1}));
    // Reversing twice gives the same curve back.
    Polyline2 back = reversedPolyline2(ro);
    expectPoints(back, open.points);
    EXPECT_EQ(back.bulges, open.bulges);

    // Missing bulges are straight; nothing is read past the list.
    Polyline2 shortBulges{{{0, 0}, {1, 0}, {1, 1}}, {0.5}, true};
    EXPECT_EQ(reversedPolyline2(shortBulges).bulges, (std::vector<double>{-0.0, -0.0, -0.5}));
    EXPECT_TRUE(reversedPolyline2(Polyline2{}).points.empty());
}

TEST(PolylineOps, CleanDropsDegenerateSegments) {
    Polyline2 p{{{0, 0}, {1, 0}, {1, 0}, {2, 0}}, {0, 0.3, 0}, false};
    cleanPolyline2(p);
    expectPoints(p, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(p.bulges, (std::vector<double>{0, 0}));

    // A closed curve that repeats its first point at the end loses the copy
    // and keeps the closing bulge.
    Polyline2 c{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {0, 0, 0.2, 0}, true};
    cleanPolyline2(c);
    expectPoints(c, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(c.bulges, (std::vector<double>{0, 0, 0.2}));
    EXPECT_TRUE(c.closed);

    // Short bulge lists are padded with straight segments.
    Polyline2 s{{{0, 0}, {1, 0}, {2, 1}}, {}, false};
    cleanPolyline2(s);
    EXPECT_EQ(s.bulges, (std::vector<double>{0, 0}));

    Polyline2 empty;
    cleanPolyline2(empty);
    EXPECT_TRUE(empty.points.empty());
    EXPECT_TRUE(empty.bulges.empty());
}

TEST(PolylineOps, CleanMergesArcsOfOneCircle) {
    const double q = std::tan(kPi / 8);
    Polyline2 twoQuarters{{{1, 0}, {0, 1}, {-1, 0}}, {q, q}, false};
    cleanPolyline2(twoQuarters);
    expectPoints(twoQuarters, {{1, 0}, {-1, 0}});
    ASSERT_EQ(twoQuarters.bulges.size(), 1u);
    EXPECT_NEAR(twoQuarters.bulges[0], 1, 1e-12);

    Polyline2 twoHalves{{{1, 0}, {-1, 0}}, {1, 1}, true};  // a full turn stays two arcs
    cleanPolyline2(twoHalves);
    EXPECT_EQ(twoHalves.points.size(), 2u);

    Polyline2 fourQuarters{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {q, q, q, q}, true};
    cleanPolyline2(fourQuarters);
    expectPoints(fourQuarters, {{1, 0}, {0, -1}});
    ASSERT_EQ(fourQuarters.bulges.size(), 2u);
    EXPECT_NEAR(fourQuarters.bulges[0], std::tan(3 * kPi / 8), 1e-9);
    EXPECT_NEAR(fourQuarters.bulges[1], q, 1e-12);
    EXPECT_TRUE(fourQuarters.closed);

    // Opposite senses, or other circles, never merge.
    Polyline2 wave{{{0, 0}, {2, 0}, {4, 0}}, {1, -1}, false};
    cleanPolyline2(wave);
    EXPECT_EQ(wave.points.size(), 3u);
    Polyline2 twoCircles{{{0, 0}, {2, 0}, {6, 0}}, {q, q}, false};
    cleanPolyline2(twoCircles);
    EXPECT_EQ(twoCircles.points.size(), 3u);
}
