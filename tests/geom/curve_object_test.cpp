/*
 * Checks that curve objects turn into flat polylines in a plane and back again, and that lengths,
 * areas and single-segment queries match values worked out by hand. The helpers at the top fill an
 * Object's fields and then rebuild its derived data; the tests pass it to curveToPolyline2, which
 * also picks the plane, or to polyline2InFrame, which takes the plane as given. A segment's
 * curvature is a bulge, the tangent of a quarter of its sweep, positive when counter-clockwise: 1
 * is a half turn, tan(π/8) ≈ 0.414 a quarter turn. F and P are reused between calls inside a test,
 * so a conversion has to overwrite what the last one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/curve_object.h"
#include "model/spiral.h"
#include "curve_fixtures.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectVec(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expectPoints(const Polyline2& pl, const std::vector<Vec2>& pts, double tol = 1e-9) {
    // The ASSERT leaves only this helper, not the calling test; it is here so that the loop can't
    // index past the shorter list.
    ASSERT_EQ(pl.points.size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pl.points[i].x, pts[i].x, tol) << i;
        EXPECT_NEAR(pl.points[i].y, pts[i].y, tol) << i;
    }
}

// There is one bulge for each segment, so an open polyline has one fewer than its points and a
// closed one has as many.
void expectBulges(const Polyline2& pl, const std::vector<double>& b, double tol = 1e-9) {
    ASSERT_EQ(pl.bulges.size(), b.size());
    for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(pl.bulges[i], b[i], tol) << i;
}

// The points are the geometry here, so there is nothing to tessellate; recompute() alone brings
// the derived data up to date.
Object pointCurve(std::vector<Vec3> pts, bool closed = false) {
    Object o;
    o.points = std::move(pts);
    o.closed = closed;
    o.recompute();
    return o;
}

// The radius goes in p0 and the centre is the frame's origin. The fields must be set before
// tessellate(), which works from them, and recompute() comes last.
Object circle(double r, Plane frame = {}) {
    Object o;
    o.prim = PrimCircle;
    o.frame = frame;
    o.p0 = r;
    o.tessellate();
    o.recompute();
    return o;
}

using fixtures::arc;

// Control points are given in world coordinates, not in the frame's: with a frame at z = 2 the
// points carry z = 2 themselves. The frame decides which way a positive bulge turns. The bulge
// list may be shorter than the number of segments; the missing ones count as straight.
Object bulgePolyline(std::vector<Vec3> pts, std::vector<double> bulges, bool closed, Plane frame = {}) {
    Object o;
    o.prim = PrimBulgePolyline;
    o.frame = frame;
    o.controlPoints = std::move(pts);
    o.bulges = std::move(bulges);
    o.closed = closed;
    o.tessellate();
    o.recompute();
    return o;
}

// The xy plane seen from below. v is reversed together with the normal so that u × v = (1,0,0) ×
// (0,-1,0) = (0,0,-1) still holds; turning the normal alone would leave a left-handed frame.
Plane flippedXY() {
    Plane f;
    f.v = {0, -1, 0};
    f.normal = {0, 0, -1};
    return f;
}

}  // namespace

TEST(CurveToPolyline, TwoPointLinesPickTheirPlane) {
    Plane F;
    Polyline2 P;
    ASSERT_TRUE(curveToPolyline2(pointCurve({{0, 0, 5}, {3, 4, 5}}), F, P));
    expectVec(F.origin, {0, 0, 5});
    // A horizontal line keeps the world axes instead of getting u along itself, so its 2D points
    // are plain offsets from the first point: (3,4).
    expectVec(F.u, {1, 0, 0});
    expectVec(F.v, {0, 1, 0});
    expectVec(F.normal, {0, 0, 1});
    expectPoints(P, {{0, 0}, {3, 4}});
    expectBulges(P, {0});
    EXPECT_FALSE(P.closed);

    // A vertical line.
    ASSERT_TRUE(curveToPolyline2(pointCurve({{0, 0, 0}, {0, 0, 2}}), F, P));
    // A vertical line has no horizontal direction to take u from, so u falls back on x. With v
    // upwards, u × v gives the normal (0,-1,0).
    expectVec(F.u, {1, 0, 0});
    expectVec(F.v, {0, 0, 1});
    expectVec(F.normal, {0, -1, 0});
    expectPoints(P, {{0, 0}, {0, 2}});

    // A sloping line lies in the vertical plane through it, right-handed.
    ASSERT_TRUE(curveToPolyline2(pointCurve({{1, 1, 0}, {4, 5, 5}}), F, P));
    expectVec(F.origin, {1, 1, 0});
    // The direction is (3,4,5). Its horizontal part has length 5, which gives u = (0.6, 0.8, 0),
    // and the rise of 5 is measured along v, hence the end point (5,5).
    expectVec(F.u, {0.6, 0.8, 0});
    expectVec(vecCross(F.u, F.v), F.normal);
    expectPoints(P, {{0, 0}, {5, 5}});

    // Closed with only two points there is just one segment.
    ASSERT_TRUE(curveToPolyline2(pointCurve({{0, 0, 0}, {1, 0, 0}}, true), F, P));
    // The closing segment would only run back over the first one, so the flag is dropped. Left
    // closed, the polyline would count two segments.
    EXPECT_FALSE(P.closed);
    EXPECT_EQ(P.segmentCount(), 1);
}

TEST(CurveToPolyline, PlanarPointCurves) {
    // A horizontal curve is read from above whatever its point order.
    Plane F;
    Polyline2 P;
    // Seen from above these points run clockwise (signed area -4), so a normal taken from their
    // order would point down.
    Object cw = pointCurve({{0, 0, 3}, {0, 2, 3}, {2, 2, 3}, {2, 0, 3}}, true);
    ASSERT_TRUE(curveToPolyline2(cw, F, P));
    expectVec(F.normal, {0, 0, 1});
    EXPECT_NEAR(F.origin.z, 3, 1e-12);
    EXPECT_TRUE(P.closed);
    EXPECT_EQ(P.segmentCount(), 4);
    // Only differences are compared, as the test doesn't fix where in the plane the origin lies.
    // In a plane read from below one of the two would come out as -2.
    EXPECT_NEAR(P.points[2].x - P.points[0].x, 2, 1e-12);
    EXPECT_NEAR(P.points[2].y - P.points[0].y, 2, 1e-12);

    // A tilted triangle gets its fitted plane; the points keep their distances.
    Object tilted = pointCurve({{0, 0, 0}, {4, 0, 4}, {0, 3, 0}}, true);
    ASSERT_TRUE(curveToPolyline2(tilted, F, P));
    for (int i = 0; i < 3; ++i) {
        // Mapping the 2D points back through the plane checks origin, axes and coordinates
        // together, without fixing which way the fitted axes point.
        Vec3 back = planePoint(F, P.points[i]);
        expectVec(back, tilted.points[i]);
    }
    // Not planar: refused.
    EXPECT_FALSE(curveToPolyline2(pointCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, -1}}), F, P));
}

TEST(CurveToPolyline, PointsInARowReadLikeALine) {
    // Two lines joined end to end have no fitted plane; they still convert.
    Plane F;
    Polyline2 P;
    ASSERT_TRUE(curveToPolyline2(pointCurve({{0, 0, 2}, {1, 1, 2}, {3, 3, 2}}), F, P));
    expectVec(F.normal, {0, 0, 1});
    expectPoints(P, {{0, 0}, {1, 1}, {3, 3}});
    // The third point lies halfway back along the row. It must stay third: sorting the points
    // along the line would change the curve.
    ASSERT_TRUE(curveToPolyline2(pointCurve({{0, 0, 0}, {3, 0, 4}, {1.5, 0, 2}}), F, P));
    expectVec(F.u, {1, 0, 0});
    expectVec(F.v, {0, 0, 1});
    expectPoints(P, {{0, 0}, {3, 4}, {1.5, 2}});
    // A joined straight result survives the trip back to an object and again.
    Object joined = objectFromPolyline2(Object{}, F, P);
    joined.recompute();
    Plane F2;
    Polyline2 P2;
    ASSERT_TRUE(curveToPolyline2(joined, F2, P2));
    EXPECT_EQ(P2.points.size(), 3u);
}

TEST(CurveToPolyline, OffPlaneToleranceFollowsTheBounds) {
    Plane xy;
    Polyline2 P;
    // For this triangle, about 1.4 across, the tolerance lies between the two heights tried: 1e-5
    // off the plane is refused, 1e-6 is accepted and the height dropped.
    EXPECT_FALSE(polyline2InFrame(pointCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-5}}), xy, P));
    ASSERT_TRUE(polyline2InFrame(pointCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-6}}), xy, P));
    expectPoints(P, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(P.bulges.size(), 2u);
}

TEST(CurveToPolyline, CirclesAndArcs) {
    Plane F;
    Polyline2 P;
    ASSERT_TRUE(curveToPolyline2(circle(2), F, P));
    // A circle is cut into two half turns starting on the u axis. One arc could not hold it,
    // because its start and end would coincide and a bulge needs a chord.
    expectPoints(P, {{2, 0}, {-2, 0}});
    expectBulges(P, {1, 1});
    EXPECT_TRUE(P.closed);

    // Seen from below the circle turns the other way.
    ASSERT_TRUE(polyline2InFrame(circle(2), flippedXY(), P));
    // Both points lie on the u axis, which the flipped frame shares, so only the signs of the
    // bulges change.
    expectPoints(P, {{2, 0}, {-2, 0}});
    expectBulges(P, {-1, -1});

    // The arguments are radius, start angle and sweep. A sweep of exactly one turn reads as a
    // closed circle that keeps its start at 0.5; the second point is half a turn on, where cosine
    // and sine are both negated.
    ASSERT_TRUE(curveToPolyline2(arc(1, 0.5, 2 * kPi), F, P));
    EXPECT_TRUE(P.closed);
    expectBulges(P, {1, 1});
    expectPoints(P, {{std::cos(0.5), std::sin(0.5)}, {-std::cos(0.5), -std::sin(0.5)}});

    // A frame whose axes are not unit is made orthonormal.
    Plane skew;
    skew.origin = {1, 2, 3};
    skew.u = {2, 0, 0};
    // v is not at right angles to u either: taking away its part along u leaves (0,3,0), which
    // becomes (0,1,0) at unit length.
    skew.v = {1, 3, 0};
    ASSERT_TRUE(curveToPolyline2(arc(2, 0, kPi / 2, skew), F, P));
    expectVec(F.u, {1, 0, 0});
    expectVec(F.v, {0, 1, 0});
    expectVec(F.origin, {1, 2, 3});
    EXPECT_FALSE(P.closed);
    expectBulges(P, {std::tan(kPi / 8)});
}

TEST(CurveToPolyline, ArcsOfMoreThanOneTurnReadAsTheirCircle) {
    // An arc object made in memory (a bound sweep typed as 720°, say) can
    // hold more than a turn; it reads as its full circle, both halves on it.
    for (double sweep : {7.0, 4 * kPi, -9.0, 100.0}) {
        SCOPED_TRACE(sweep);
        Plane F;
        Polyline2 P;
        ASSERT_TRUE(curveToPolyline2(arc(2, 0.3, sweep), F, P));
        EXPECT_TRUE(P.closed);
        const double b = sweep > 0 ? 1 : -1;
        expectBulges(P, {b, b});
        expectPoints(P, {{2 * std::cos(0.3), 2 * std::sin(0.3)}, {-2 * std::cos(0.3), -2 * std::sin(0.3)}});
        for (int i = 0; i < 2; ++i) {
            CurveSegment s = polylineSegment(P, i);
            // Radius and centre worked out again from points and bulges show that the two lists
            // fit together, not merely that each looks right.
            EXPECT_NEAR(s.radius, 2, 1e-9);
            EXPECT_NEAR(std::hypot(s.centre.x, s.centre.y), 0, 1e-9);
        }
    }
    Plane F;
    Polyline2 P;
    // An infinite sweep can't be brought down to one turn and is refused.
    EXPECT_FALSE(curveToPolyline2(arc(2, 0.3, std::numeric_limits<double>::infinity()), F, P));
}

TEST(CurveToPolyline, Refusals) {
    Plane F;
    Polyline2 P;
    // The mesh and the text carry the points of a valid line, so only the flag set afterwards can
    // make them fail.
    Object mesh = pointCurve({{0, 0, 0}, {1, 0, 0}});
    mesh.isMesh = true;
    Object text = pointCurve({{0, 0, 0}, {1, 0, 0}});
    text.annot = AnnotText;
    // Comparisons such as distance > tolerance are false for NaN, so a plain tolerance test would
    // let this point through.
    Object nanLine = pointCurve({{0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}});
    Object onePoint = pointCurve({{1, 1, 1}});
    Object noPoint = pointCurve({});
    for (const Object* o : {&mesh, &text, &nanLine, &onePoint, &noPoint}) {
        EXPECT_FALSE(curveToPolyline2(*o, F, P));
        EXPECT_FALSE(polyline2InFrame(*o, Plane{}, P));
    }
    // A radius of 0 is converted but reported.
    EXPECT_FALSE(curveToPolyline2(circle(0), F, P));
    EXPECT_EQ(P.points.size(), 2u);
    EXPECT_FALSE(curveToPolyline2(arc(-1, 0, 1), F, P));

    // Stored planes that are tilted or shifted against the target plane.
    Plane tilted = planeFrameFromNormal({0, 0, 0}, {0, 1, 1});
    EXPECT_FALSE(polyline2InFrame(circle(1, tilted), Plane{}, P));
    Plane lifted;
    lifted.origin = {0, 0, 0.1};
    EXPECT_FALSE(polyline2InFrame(circle(1, lifted), Plane{}, P));
    EXPECT_TRUE(polyline2InFrame(circle(1, lifted), lifted, P));
}

TEST(ObjectFromPolyline, KindsAndNames) {
    Object tmpl;
    tmpl.layer = 3;
    tmpl.hasColor = true;
    tmpl.color = {10, 20, 30};
    tmpl.lineWeight = 0.5;
    tmpl.lineType = 2;
    Plane F;
    F.origin = {0, 0, 7};

    // Bulge 1 over a chord of 2 is a half turn of radius 1 round (1,0). A lone arc becomes an arc
    // object whose frame origin moves to that centre, raised to F's height of 7.
    Polyline2 half{{{0, 0}, {2, 0}}, {1}, false};
    Object a = objectFromPolyline2(tmpl, F, half);
    EXPECT_EQ(a.name, "Arco");
    EXPECT_EQ(a.prim, PrimArc);
    expectVec(a.frame->origin, {1, 0, 7});
    EXPECT_NEAR(a.p0, 1, 1e-12);
    EXPECT_NEAR(a.p2, kPi, 1e-12);
    EXPECT_EQ(a.layer, 3);
    EXPECT_TRUE(a.hasColor);
    EXPECT_EQ(a.color.g, 20);
    // Layer and colour come from the template, but line weight and line type do not: 0.5 and 2 go
    // in, -1 comes out for both.
    EXPECT_EQ(a.lineWeight, -1.0);
    EXPECT_EQ(a.lineType, -1);
    ASSERT_FALSE(a.points.empty());
    expectVec(a.points.front(), {0, 0, 7});
    expectVec(a.points.back(), {2, 0, 7});

    // Closing adds a straight segment back along the chord. An arc and a line don't fit in one arc
    // object, so the result is a bulge polyline.
    half.closed = true;
    Object c = objectFromPolyline2(tmpl, F, half);
    EXPECT_EQ(c.name, "Polilínea");
    EXPECT_EQ(c.prim, PrimBulgePolyline);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.controlPoints.size(), 2u);
    EXPECT_FALSE(c.points.empty());

    Object l = objectFromPolyline2(tmpl, F, Polyline2{{{0, 0}, {3, 0}}, {0}, false});
    EXPECT_EQ(l.name, "Línea");
    EXPECT_EQ(l.prim, PrimNone);
    ASSERT_EQ(l.points.size(), 2u);
    expectVec(l.points[1], {3, 0, 7});

    // With no bulge at all the result stays a plain point curve, although it has the same name as
    // the bulge polyline above.
    Object t = objectFromPolyline2(tmpl, F, Polyline2{{{0, 0}, {3, 0}, {0, 3}}, {}, true});
    EXPECT_EQ(t.name, "Polilínea");
    EXPECT_EQ(t.prim, PrimNone);
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(t.points.size(), 3u);
}

TEST(ObjectFromPolyline, CleansFirst) {
    // Four quarter arcs of a closed circle merge into three quarters and one.
    const double q = std::tan(kPi / 8);
    Polyline2 quarters{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {q, q, q, q}, true};
    Object o = objectFromPolyline2(Object{}, Plane{}, quarters);
    // Merging stops one short of the whole circle, since a single arc would start and end at one
    // point. Three quarters sweep 3π/2, bulge tan(3π/8) ≈ 2.414; the last keeps tan(π/8).
    ASSERT_EQ(o.prim, PrimBulgePolyline);
    ASSERT_EQ(o.controlPoints.size(), 2u);
    ASSERT_EQ(o.bulges.size(), 2u);
    EXPECT_NEAR(o.bulges[0], std::tan(3 * kPi / 8), 1e-9);
    EXPECT_NEAR(o.bulges[1], std::tan(kPi / 8), 1e-9);
    EXPECT_NEAR(curveLength(o), 2 * kPi, 1e-9);
    EXPECT_NEAR(curveArea(o), kPi, 1e-9);

    // A doubled vertex disappears: one straight segment is a line.
    Object l = objectFromPolyline2(Object{}, Plane{}, Polyline2{{{0, 0}, {0, 0}, {5, 0}}, {0, 0}, false});
    EXPECT_EQ(l.name, "Línea");
    EXPECT_EQ(l.points.size(), 2u);
}

TEST(ObjectFromPolyline, RoundTripsKeepTheCurve) {
    Plane frame;
    frame.origin = {5, -2, 1};
    Plane F;
    Polyline2 P;

    Object a = arc(3, 0.3, -2.0, frame);
    ASSERT_TRUE(curveToPolyline2(a, F, P));
    Object a2 = objectFromPolyline2(a, F, P);
    EXPECT_EQ(a2.prim, PrimArc);
    // The start angle is measured from the frame's u axis, so 0.3 can only come back if the plane
    // keeps the arc's own axes. The sweep has to stay negative as well.
    expectVec(a2.frame->origin, frame.origin);
    EXPECT_NEAR(a2.p0, 3, 1e-9);
    EXPECT_NEAR(a2.p1, 0.3, 1e-9);
    EXPECT_NEAR(a2.p2, -2.0, 1e-9);

    // A bulge polyline in a frame seen from below reads the same way back.
    Object b = bulgePolyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, {0.5, -0.3}, false, flippedXY());
    ASSERT_TRUE(polyline2InFrame(b, Plane{}, P));
    // The world points are the same from both sides, but a turn that is counter-clockwise from
    // below is clockwise from above, so the signs change.
    expectBulges(P, {-0.5, 0.3});
    Object b2 = objectFromPolyline2(b, Plane{}, P);
    EXPECT_NEAR(curveLength(b2), curveLength(b), 1e-9);
    ASSERT_EQ(b2.points.size(), b.points.size());
    for (size_t i = 0; i < b.points.size(); ++i) expectVec(b2.points[i], b.points[i]);

    // A circle comes back as two half arcs.
    ASSERT_TRUE(curveToPolyline2(circle(2, frame), F, P));
    Object c2 = objectFromPolyline2(Object{}, F, P);
    EXPECT_EQ(c2.prim, PrimBulgePolyline);
    // Length 2π·2 and area π·2² are both 4π at radius 2, so the two equal values are no slip.
    EXPECT_NEAR(curveLength(c2), 4 * kPi, 1e-9);
    EXPECT_NEAR(curveArea(c2), 4 * kPi, 1e-9);
}

TEST(CurveObjectMeasures, Lengths) {
    Object ellipse;
    ellipse.prim = PrimEllipse;
    ellipse.p0 = 1;
    ellipse.p1 = 1;
    // The ellipse is not tessellated, so the length has to come from the semi-axes p0 and p1.
    // Equal axes must give the circle's circumference.
    EXPECT_NEAR(curveLength(ellipse), 2 * kPi, 1e-12);
    ellipse.p0 = 5;
    ellipse.p1 = 3;
    EXPECT_NEAR(curveLength(ellipse), 25.526998863, 1e-6);

    EXPECT_NEAR(curveLength(arc(2, 0, -kPi)), 2 * kPi, 1e-12);
    // A negative radius counts by its size here: 2π·1.5 = 3π.
    EXPECT_NEAR(curveLength(circle(-1.5)), 3 * kPi, 1e-12);

    // A closed square with one side replaced by an outward half circle.
    Object d = bulgePolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, 1}, true);
    EXPECT_NEAR(curveLength(d), 6 + kPi, 1e-12);

    EXPECT_NEAR(curveLength(pointCurve({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, true)), 12, 1e-12);

    // A free curve through collinear points is the straight line.
    Object fc;
    fc.prim = PrimFreeCurve;
    fc.controlPoints = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    EXPECT_NEAR(curveLength(fc), 3, 1e-9);

    Object helix;
    helix.prim = PrimHelix;
    helix.p0 = 2;
    helix.p1 = 10;
    helix.p2 = 3;
    helix.tessellate();
    SpiralParams sp;
    ASSERT_TRUE(helix.spiralParams(sp));
    // Unrolled, the helix is the hypotenuse of three turns of radius 2 (about 37.7) and the height
    // 10, so about 39.0.
    EXPECT_NEAR(curveLength(helix), std::hypot(2 * kPi * 2 * 3, 10), 1e-6);
    // Invalid numbers fall back on the points.
    helix.p2 = 0;
    helix.points = {{0, 0, 0}, {0, 0, 7}};
    EXPECT_NEAR(curveLength(helix), 7, 1e-12);
}

TEST(CurveObjectMeasures, Areas) {
    EXPECT_NEAR(curveArea(bulgePolyline({{0, 0, 0}, {2, 0, 0}}, {1, 1}, true)), kPi, 1e-12);
    // Running clockwise gives a negative signed area; the result must be its size.
    EXPECT_NEAR(curveArea(bulgePolyline({{0, 0, 0}, {2, 0, 0}}, {-1, -1}, true)), kPi, 1e-12);
    // Outward and inward half circles on one side of a square.
    EXPECT_NEAR(curveArea(bulgePolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, 1}, true)),
                4 + kPi / 2, 1e-12);
    EXPECT_NEAR(curveArea(bulgePolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, -1}, true)),
                4 - kPi / 2, 1e-12);
    EXPECT_NEAR(curveArea(circle(2)), 4 * kPi, 1e-12);
    Object ellipse;
    ellipse.prim = PrimEllipse;
    ellipse.p0 = -2;
    ellipse.p1 = 3;
    EXPECT_NEAR(curveArea(ellipse), 6 * kPi, 1e-12);
    // A tilted triangle by its points; a straight line has none.
    EXPECT_NEAR(curveArea(pointCurve({{0, 0, 0}, {4, 0, 4}, {0, 3, 0}}, true)), 0.5 * 3 * std::sqrt(32.0), 1e-12);
    EXPECT_NEAR(curveArea(pointCurve({{0, 0, 0}, {4, 0, 0}})), 0, 1e-12);
    // A closed free curve through a square's corners lies close to a circle.
    Object fc;
    fc.prim = PrimFreeCurve;
    fc.closed = true;
    fc.controlPoints = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    // The tolerance is wide because the curve only comes near the circle, yet it still tells it
    // from the straight square, whose area is 2.
    EXPECT_NEAR(curveArea(fc), kPi, 0.1);
}

TEST(BulgeSegments, InSpace) {
    Plane frame;
    frame.origin = {0, 0, 2};
    Object o = bulgePolyline({{0, 0, 2}, {2, 0, 2}, {2, 3, 2}}, {1}, false, frame);
    BulgeSegment3d s;
    ASSERT_TRUE(bulgeSegment3d(o, 0, s));
    EXPECT_TRUE(s.isArc);
    expectVec(s.start, {0, 0, 2});
    expectVec(s.end, {2, 0, 2});
    expectVec(s.centre, {1, 0, 2});
    EXPECT_NEAR(s.radius, 1, 1e-12);
    EXPECT_NEAR(s.sweep, kPi, 1e-12);
    expectVec(s.plane.origin, frame.origin);
    // The missing bulge is a straight segment.
    ASSERT_TRUE(bulgeSegment3d(o, 1, s));
    EXPECT_FALSE(s.isArc);
    // s still holds the arc's centre (1,0,2) from the call before, so a straight segment has to
    // clear it.
    expectVec(s.centre, {0, 0, 0});
    expectVec(s.end, {2, 3, 2});
    EXPECT_FALSE(bulgeSegment3d(o, 2, s));
    EXPECT_FALSE(bulgeSegment3d(o, -1, s));
    EXPECT_FALSE(bulgeSegment3d(pointCurve({{0, 0, 0}, {1, 0, 0}}), 0, s));

    // The arc bulges towards −y; a point there belongs to segment 0.
    EXPECT_EQ(nearestBulgeSegment(o, {1, -0.9, 50}), 0);
    EXPECT_EQ(nearestBulgeSegment(o, {2.1, 2.5, 2}), 1);
    // A faraway point still gets the nearest segment, as there is no distance limit; -1 comes back
    // for an object that has no segments.
    EXPECT_EQ(nearestBulgeSegment(o, {9, 9, 2}), 1);
    EXPECT_EQ(nearestBulgeSegment(Object{}, {0, 0, 0}), -1);
}
