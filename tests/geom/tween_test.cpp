/*
 * Checks the creation of n curves between two given ones. Matching pairs, such as circles or arcs
 * in parallel planes and polylines with corresponding corners, are interpolated through their own
 * parameters, while other pairs are resampled into plain point curves and reported through the
 * optional converted flag. Curve j, counted from 0, lies at the fraction (j + 1) / (n + 1), so the
 * two inputs are not repeated in the result. On refusal the list ends up empty and a message gives
 * the reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geom/curve_object.h"
#include "geom/tween.h"
#include "model/bulge.h"
#include "curve_fixtures.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Points are sampled before recompute(), so what it derives belongs to the finished circle; tests
// that edit the frame afterwards must repeat both calls in this order.
Object circle(double r, Vec3 centre = {0, 0, 0}) {
    Object o;
    o.prim = PrimCircle;
    o.frame.edit().origin = centre;
    o.p0 = r;
    o.tessellate();
    o.recompute();
    return o;
}

using fixtures::arc;

Object pointCurve(std::vector<Vec3> pts, bool closed) {
    Object o;
    o.points = std::move(pts);
    o.closed = closed;
    o.recompute();
    return o;
}

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The vertices of a straight closed result, in its own order.
std::vector<Vec3> corners(const Object& o) { return o.prim == PrimBulgePolyline ? o.controlPoints.get() : o.points; }

}  // namespace

TEST(TweenCurves, ConcentricCirclesGiveEvenRadii) {
    Object a = circle(10, {5, 6, 7});
    // A quarter turn about the normal leaves the circle the same but gives A a u axis different
    // from B's, so the results show whose frame they inherit.
    a.frame.edit().u = {0, 1, 0};
    a.frame.edit().v = {-1, 0, 0};
    a.tessellate();
    a.recompute();
    // Identity, link, group and bindings are filled in only to prove below that the new curves do
    // not inherit them.
    a.id = 8;
    a.linkId = 3;
    a.groupId = 2;
    a.extras.edit().isCopy = true;
    a.extras.edit().bindings = {{0, "r"}};
    const Object b = circle(20, {5, 6, 7});

    std::vector<Object> out;
    std::string msg = "sin tocar";
    // Starts as true so that the later check proves the function writes false and does not merely
    // leave the flag alone.
    bool converted = true;
    ASSERT_TRUE(tweenCurves(a, b, 4, out, &converted, msg));
    EXPECT_EQ(msg, "sin tocar");
    EXPECT_FALSE(converted);
    ASSERT_EQ(out.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        const Object& o = out[size_t(j)];
        EXPECT_EQ(o.prim, PrimCircle);
        // The fractions are 1/5 to 4/5 of the way from 10 to 20, giving radii 12, 14, 16 and 18.
        EXPECT_NEAR(o.p0, 12 + 2 * j, 1e-12);
        expectNear(o.frame->origin, {5, 6, 7});
        expectNear(o.frame->u, {0, 1, 0});
        EXPECT_NEAR(vecDistance(o.points.front(), {5, 6, 7}), o.p0, 1e-9);
        EXPECT_FALSE(boxIsEmpty(o.bounds));
        EXPECT_EQ(o.id, 0);
        EXPECT_EQ(o.linkId, 0);
        EXPECT_EQ(o.groupId, 0);
        EXPECT_FALSE(o.extras->isCopy);
        EXPECT_TRUE(o.extras->bindings.empty());
    }
}

TEST(TweenCurves, CirclesInParallelPlanesMoveTheirCentre) {
    Object b = circle(30, {10, 0, 40});
    b.frame.edit().normal = {0, 0, -1};  // the other sense still counts as parallel
    // v is reversed together with the normal, which keeps the frame right-handed.
    b.frame.edit().v = {0, -1, 0};
    std::vector<Object> out;
    std::string msg;
    ASSERT_TRUE(tweenCurves(circle(10), b, 1, out, nullptr, msg));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].prim, PrimCircle);
    // One curve lies at the halfway point: radius (10 + 30) / 2 = 20 and centre (5, 0, 20), with
    // the orientation taken from A.
    EXPECT_NEAR(out[0].p0, 20, 1e-12);
    expectNear(out[0].frame->origin, {5, 0, 20});
    expectNear(out[0].frame->normal, {0, 0, 1});
}

TEST(TweenCurves, RefusalsLeaveTheListEmpty) {
    Object mesh = circle(5);
    mesh.isMesh = true;
    Object text = circle(5);
    text.annot = AnnotText;
    // Two points in the same place make a curve that exists but has zero length, which leaves
    // nothing to divide up.
    Object dot = pointCurve({{1, 1, 0}, {1, 1, 0}}, false);
    Object far = pointCurve({{0, 0, 0}, {1e12, 0, 0}}, false);
    Object nan = pointCurve({{0, 0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}}, false);
    const Object line = pointCurve({{0, 0, 0}, {10, 0, 0}}, false);
    // 6,000 points a curve, 1,000 times over, is more than a result may hold.
    std::vector<Vec3> dense, denseHigher;
    for (int i = 0; i < 6000; ++i) {
        dense.push_back({double(i), std::sin(i * 0.1), 0});
        denseHigher.push_back({double(i), std::cos(i * 0.1), 5});
    }
    const struct {
        const char* what;
        Object a, b;
        int n;
        const char* msg;
    } cases[] = {
        {"a mesh", mesh, circle(9), 3, "Hacen falta dos curvas."},
        {"an annotation", circle(9), text, 3, "Hacen falta dos curvas."},
        {"no curves", circle(9), circle(10), 0, "El n\u00famero de curvas va de 1 a 1000."},
        {"too many", circle(9), circle(10), 1001, "El n\u00famero de curvas va de 1 a 1000."},
        {"open and closed", line, circle(10), 3, "Las dos curvas deben ser abiertas o las dos cerradas."},
        {"no length", line, dot, 3, "Alguna de las curvas no tiene longitud."},
        {"too far", line, far, 3, "Alguna de las curvas tiene coordenadas fuera de rango."},
        {"not a number", nan, line, 3, "Alguna de las curvas tiene coordenadas fuera de rango."},
        {"too many points", pointCurve(dense, false), pointCurve(denseHigher, false), 1000,
         "Saldr\u00edan demasiados puntos: pide menos curvas."},
    };
    for (const auto& c : cases) {
        // A curve left from before must be removed, so that a caller ignoring the return value
        // cannot mistake it for a result.
        std::vector<Object> out{circle(1)};
        std::string msg;
        bool converted = true;
        EXPECT_FALSE(tweenCurves(c.a, c.b, c.n, out, &converted, msg)) << c.what;
        EXPECT_EQ(msg, c.msg) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(converted) << c.what;
    }
}

TEST(TweenCurves, ArcsInParallelPlanesStayArcs) {
    Plane upper;
    upper.origin = {0, 0, 10};
    const Object a = arc(10, 0, kPi / 2);
    const Object b = arc(10, 0, kPi, upper);
    std::vector<Object> out;
    std::string msg;
    bool converted = true;
    ASSERT_TRUE(tweenCurves(a, b, 1, out, &converted, msg));
    EXPECT_FALSE(converted);
    ASSERT_EQ(out.size(), 1u);
    const Object& o = out[0];
    EXPECT_EQ(o.prim, PrimArc);
    // Arcs are interpolated by bulge, the tangent of a quarter of the sweep, not by angle. The
    // mean of tan(π/8), about 0.414, and tan(π/4) = 1 is about 0.707, a sweep near 141° where
    // averaging the angles would give 135°.
    const double bulge = (std::tan(kPi / 8) + 1) / 2;
    EXPECT_NEAR(std::tan(o.p2 / 4), bulge, 1e-12);
    for (Vec3 p : o.points) EXPECT_NEAR(p.z, 5, 1e-9);
    expectNear(o.points.front(), {10, 0, 5});
    expectNear(o.points.back(), {-5, 5, 5});  // halfway between (0, 10) and (−10, 0)
}

TEST(TweenCurves, ArcSeenFromBelowIsLinedUpWithA) {
    // B is A's arc one level up, drawn in a frame facing down and so in the
    // other sense: its bulge flips and the reversed candidate wins.
    Plane flipped;
    flipped.origin = {0, 0, 10};
    // With these axes B runs from (0, 10, 10) to (10, 0, 10), against the direction of A. Pairing
    // the ends as given would bring both to (5, 5, 5) and collapse the curve.
    flipped.u = {0, 1, 0};
    flipped.v = {1, 0, 0};
    flipped.normal = {0, 0, -1};
    const Object a = arc(10, 0, kPi / 2);
    const Object b = arc(10, 0, kPi / 2, flipped);
    std::vector<Object> out;
    std::string msg;
    ASSERT_TRUE(tweenCurves(a, b, 1, out, nullptr, msg));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].prim, PrimArc);
    EXPECT_NEAR(out[0].p0, 10, 1e-9);
    EXPECT_NEAR(out[0].p2, kPi / 2, 1e-9);
    expectNear(out[0].points.front(), {10, 0, 5});
    expectNear(out[0].points.back(), {0, 10, 5});
}

TEST(TweenCurves, SquaresPairCorrespondingCornersWithoutTwisting) {
    const Object a = pointCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    // Twice as large about the same centre, starting at another corner;
    // then the same listed clockwise.
    const Object shifted = pointCurve({{15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}, {15, -5, 0}}, true);
    const Object clockwise = pointCurve({{15, -5, 0}, {-5, -5, 0}, {-5, 15, 0}, {15, 15, 0}}, true);
    // Both lists describe the same square, so start corner and direction must not affect the
    // result.
    for (const Object* b : {&shifted, &clockwise}) {
        std::vector<Object> out;
        std::string msg;
        ASSERT_TRUE(tweenCurves(a, *b, 1, out, nullptr, msg));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].closed);
        const std::vector<Vec3> c = corners(out[0]);
        ASSERT_EQ(c.size(), 4u);
        // A's corner (0, 0) pairs with (-5, -5), the one on the same side of the common centre.
        // The result follows A's start and direction, whatever the order of B.
        expectNear(c[0], {-2.5, -2.5, 0});
        expectNear(c[1], {12.5, -2.5, 0});
        expectNear(c[2], {12.5, 12.5, 0});
        expectNear(c[3], {-2.5, 12.5, 0});
        // Halfway between sides 10 and 20 is a side of 15, hence 225; pairing the wrong corners
        // would twist or shrink the square.
        EXPECT_NEAR(curveArea(out[0]), 225, 1e-9);
    }
}

TEST(TweenCurves, SquareAndCircleAreResampled) {
    const Object a = pointCurve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    const Object b = circle(20, {5, 5, 0});
    std::vector<Object> out;
    std::string msg;
    bool converted = false;
    ASSERT_TRUE(tweenCurves(a, b, 3, out, &converted, msg));
    EXPECT_TRUE(converted);
    ASSERT_EQ(out.size(), 3u);
    double lastArea = 0;
    for (const Object& o : out) {
        EXPECT_EQ(o.name, "Curva");
        EXPECT_EQ(o.prim, PrimNone);
        EXPECT_TRUE(o.closed);
        // Every step is built from the same number of samples, so points with the same index
        // correspond from curve to curve.
        EXPECT_EQ(o.points.size(), out[0].points.size());
        EXPECT_GE(o.points.size(), 48u);
        Vec3 c{0, 0, 0};
        for (Vec3 p : o.points) c += p;
        // Both inputs are symmetric about (5, 5, 0), so evenly paired samples must average to that
        // centre; an uneven pairing would pull it aside.
        expectNear(c / double(o.points.size()), {5, 5, 0}, 1e-6);
        // Each step lies further out than the one before.
        const double area = curveArea(o);
        EXPECT_GT(area, lastArea);
        lastArea = area;
    }
    // The last curve must still lie between the inputs: more than the square's 100 and less than
    // the circle's 400π, about 1257.
    EXPECT_GT(lastArea, 100);
    EXPECT_LT(lastArea, kPi * 400);
}

TEST(TweenCurves, LineAndArcInCrossingPlanesTakeTheGeneralRoute) {
    const Object a = pointCurve({{0, 0, 0}, {10, 0, 0}}, false);
    Plane wall;
    // The plane stands upright: u along x and v along z, with their cross product (0, -1, 0) as
    // the normal.
    wall.u = {1, 0, 0};
    wall.v = {0, 0, 1};
    wall.normal = {0, -1, 0};
    const Object b = arc(5, 0, kPi, wall);  // from (5, 0, 0) over the top to (−5, 0, 0)
    std::vector<Object> out;
    std::string msg;
    bool converted = false;
    // B has to be reversed: 0 then pairs with -5 and 10 with 5, giving ends at -2.5 and 7.5. Taken
    // as drawn, both ends would fall at 2.5.
    ASSERT_TRUE(tweenCurves(a, b, 1, out, &converted, msg));
    EXPECT_TRUE(converted);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Curva");
    EXPECT_FALSE(out[0].closed);
    ASSERT_GE(out[0].points.size(), 2u);
    // Each end pairs with the nearer end of the other curve.
    expectNear(out[0].points.front(), {-2.5, 0, 0}, 1e-6);
    expectNear(out[0].points.back(), {7.5, 0, 0}, 1e-6);
}

TEST(TweenCurves, AThousandCurvesAreAllowed) {
    std::vector<Object> out;
    std::string msg;
    ASSERT_TRUE(tweenCurves(circle(1), circle(1002), 1000, out, nullptr, msg));
    ASSERT_EQ(out.size(), 1000u);
    // With 1000 curves there are 1001 steps from radius 1 to 1002, so each adds exactly 1 and the
    // results run from 2 to 1001.
    EXPECT_NEAR(out.front().p0, 2, 1e-9);
    EXPECT_NEAR(out.back().p0, 1001, 1e-9);
}

// A straight-looking pair can still give arched curves in between: A arches
// its even segments, B its odd ones, so every curve between them arches all
// of its segments and holds more points than either end.
TEST(TweenCurves, ArchesBetweenTheEndsCountTowardsTheLimit) {
    const int segments = 260;
    Polyline2 pa, pb;
    for (int i = 0; i <= segments; ++i) {
        pa.points.push_back({double(i), 0});
        pb.points.push_back({double(i), 0});
    }
    for (int i = 0; i < segments; ++i) {
        // A bulge of 1 is a semicircle and 0 a straight segment, so each input arches 130 of its
        // 260 segments and no segment is arched in both.
        pa.bulges.push_back(i % 2 == 0 ? 1.0 : 0.0);
        pb.bulges.push_back(i % 2 == 0 ? 0.0 : 1.0);
    }
    Object a = objectFromPolyline2(Object{}, Plane{}, pa);
    a.recompute();
    Plane raised;
    raised.origin = {0, 0, 10};
    Object b = objectFromPolyline2(Object{}, raised, pb);
    b.recompute();
    // Makes sure the input really carries bulges; plain points would not exercise the growth this
    // test is about.
    ASSERT_EQ(a.prim, PrimBulgePolyline);
    // Either end alone would stay within the limit at 1,000 curves.
    ASSERT_LE(std::max(a.points.size(), b.points.size()) * 1000, 5'000'000u);

    std::vector<Object> out;
    std::string msg;
    // The limit must therefore be applied to the points of the curves being made, not to those of
    // the inputs, which would pass.
    EXPECT_FALSE(tweenCurves(a, b, 1000, out, nullptr, msg));
    EXPECT_EQ(msg, "Saldr\u00edan demasiados puntos: pide menos curvas.");
    EXPECT_TRUE(out.empty());

    // Fewer curves are made, and arch every segment.
    msg.clear();
    ASSERT_TRUE(tweenCurves(a, b, 3, out, nullptr, msg));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].prim, PrimBulgePolyline);
    // The middle of three curves lies halfway, so each bulge is the mean of 1 and 0, whichever
    // input arched that segment.
    for (double bulge : out[1].bulges) EXPECT_NEAR(bulge, 0.5, 1e-12);
    EXPECT_TRUE(msg.empty());
}
