/*
 * Tests the curve behind helix and spiral objects at two levels: free functions that take a frame
 * and a SpiralParams, and Object methods that derive those parameters from p0, p1 and p2 and then
 * refill the object's points and snap points. Expected values come from closed formulas or from
 * dense sampling of spiralPoint. Much of the code checks that refused input leaves the object or
 * frame as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/object.h"
#include "model/spiral.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The slots differ by kind: p1 is the height here but the end radius in a spiral, while p2 holds
// the turns in both.
Object helix(double radius, double height, double turns) {
    Object o;
    o.prim = PrimHelix;
    o.p0 = radius;
    o.p1 = height;
    o.p2 = turns;
    return o;
}

Object spiral(double r0, double r1, double turns) {
    Object o;
    o.prim = PrimSpiral;
    o.p0 = r0;
    o.p1 = r1;
    o.p2 = turns;
    return o;
}

// Largest distance of a chord midpoint from the true curve, estimated against
// a dense sampling of the curve between the chord's ends.
double chordError(const Plane& f, const SpiralParams& p, const std::vector<Vec3>& pts) {
    double worst = 0;
    const int dense = 200000;
    // j carries on from chord to chord, so the samples are walked once. A sample projecting beyond
    // the chord's end (t > 1) stops the loop without advancing j and is measured against the next
    // chord, which needs pts in curve order.
    size_t j = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec3 a = pts[i], b = pts[i + 1];
        Vec3 d = b - a;
        double len2 = vecDot(d, d);
        while (j < static_cast<size_t>(dense)) {
            Vec3 q = spiralPoint(f, p, double(j) / dense);
            double t = len2 > 0 ? vecDot(q - a, d) / len2 : 0;
            if (t > 1) break;
            worst = std::max(worst, vecDistance(q, a + d * std::clamp(t, 0.0, 1.0)));
            ++j;
        }
    }
    return worst;
}

}  // namespace

TEST(Spiral, Validity) {
    // The fields run start radius, end radius, height, turns; 3 turns sweep 3 · 2π = 6π.
    SpiralParams p{0, 10, 0, 3};
    EXPECT_TRUE(p.isValid());
    EXPECT_NEAR(spiralSweep(p), 6 * kPi, 1e-12);
    // Each entry breaks one rule: too few turns, too many turns, a negative radius, both radii
    // zero, a height that is not a number, a huge radius, a huge height.
    for (SpiralParams bad : {SpiralParams{0, 10, 0, 0.005}, SpiralParams{0, 10, 0, 600}, SpiralParams{-1, 10, 0, 3},
                             SpiralParams{0, 0, 5, 3}, SpiralParams{0, 10, NAN, 3}, SpiralParams{0, 1e12, 0, 3},
                             SpiralParams{0, 10, 1e12, 3}}) {
        EXPECT_FALSE(bad.isValid());
        EXPECT_EQ(spiralLength(bad), 0);
        EXPECT_TRUE(spiralPoints(Plane{}, bad, 0, 100).empty());
        EXPECT_TRUE(spiralToBeziers(Plane{}, bad).empty());
    }
    // The limits apply to the size of the turns, not their sign: 0.01 and −500 pass, while 0.005
    // and 600 above do not.
    EXPECT_TRUE((SpiralParams{0, 10, 0, 0.01}).isValid());
    EXPECT_TRUE((SpiralParams{0, 10, 0, -500}).isValid());
}

TEST(Spiral, RefusedTurnsLeaveTheObjectAlone) {
    for (double turns : {0.005, 600.0}) {
        Object o = spiral(1, 5, turns);
        // This point is a marker: tessellateSpiral has to give up before it clears the existing
        // points.
        o.points = {{7, 7, 7}};
        SpiralParams p;
        EXPECT_FALSE(o.spiralParams(p));
        o.tessellateSpiral();
        ASSERT_EQ(o.points.size(), 1u);
        EXPECT_EQ(o.points[0].x, 7);
    }
    Object box;
    box.prim = PrimBox;
    SpiralParams untouched{1, 2, 3, 4};
    EXPECT_FALSE(box.spiralParams(untouched));
    EXPECT_EQ(untouched.height, 3);
}

TEST(Spiral, FlatCircleTurnsOnce) {
    // With equal radii and no height, further turns would retrace the same circle, so 3 turns
    // count as one: the sweep is 2π and the length 2π · 5 = 10π.
    SpiralParams p{5, 5, 0, 3};
    EXPECT_NEAR(spiralSweep(p), 2 * kPi, 1e-12);
    Object o = spiral(5, 5, 3);
    o.tessellateSpiral();
    ASSERT_GE(o.points.size(), 2u);
    expectNear(o.points.front(), o.points.back());
    EXPECT_NEAR(spiralLength(p), 10 * kPi, 1e-6);
}

TEST(Spiral, NegativeHelix) {
    Object o = helix(2, 10, -2);
    o.frame.edit().origin = {1, 1, 1};
    SpiralParams p;
    ASSERT_TRUE(o.spiralParams(p));
    EXPECT_NEAR(spiralSweep(p), -4 * kPi, 1e-12);
    o.tessellateSpiral();
    EXPECT_FALSE(o.closed);
    // The order is fixed: base centre, top centre, start, end. Two whole turns bring the end
    // straight above the start, from (3, 1, 1) to (3, 1, 11).
    ASSERT_EQ(o.snapPoints.size(), 4u);
    EXPECT_EQ(o.snapPoints[0].kind, 'c');
    expectNear(o.snapPoints[0].pos, {1, 1, 1});
    EXPECT_EQ(o.snapPoints[1].kind, 'c');
    expectNear(o.snapPoints[1].pos, {1, 1, 11});
    EXPECT_EQ(o.snapPoints[2].kind, 'e');
    expectNear(o.snapPoints[2].pos, {3, 1, 1});
    EXPECT_EQ(o.snapPoints[3].kind, 'e');
    expectNear(o.snapPoints[3].pos, {3, 1, 11});
    // Clockwise: just after the start the point goes towards −v.
    EXPECT_LT(o.points[1].y, 1);
}

TEST(Spiral, LengthOfACircleTurn) {
    EXPECT_NEAR(spiralLength({1, 1, 0, 1}), 2 * kPi, 1e-12);
    // A helix unrolls into a straight line.
    double l = spiralLength({2, 2, 10, 3});
    // Three turns of radius 2 unroll to 12π ≈ 37.70 across and 10 up, a length of about 39.00.
    EXPECT_NEAR(l, std::hypot(3 * 2 * kPi * 2, 10), 1e-9);
}

TEST(Spiral, PointsStayWithinTolerance) {
    Plane f;
    for (SpiralParams p : {SpiralParams{0, 10, 0, 3}, SpiralParams{4, 4, 20, -2}, SpiralParams{1, 50, 5, 0.5}}) {
        double tol = spiralTolerance(p);
        // The cap must stay well above the points these curves need, because reaching it widens
        // the tolerance and the bound below would no longer hold.
        auto pts = spiralPoints(f, p, tol, 20000);
        ASSERT_GE(pts.size(), 2u);
        expectNear(pts.front(), spiralPoint(f, p, 0), 1e-12);
        EXPECT_EQ(pts.back(), spiralPoint(f, p, 1));
        // The last step may stretch to 1.25 times its size rather than leave a
        // sliver, so its sagitta may reach 1.25² times the tolerance.
        EXPECT_LE(chordError(f, p, pts), tol * 1.5625 * 1.01) << p.startRadius << " " << p.turns;
    }
}

TEST(Spiral, PointCountIsCapped) {
    // 500 turns at a tiny tolerance would need far more than 100 points: the
    // tolerance is widened, and in the end the points are spread evenly.
    SpiralParams p{0.1, 100, 0, 500};
    auto pts = spiralPoints(Plane{}, p, 1e-9, 100);
    EXPECT_LE(pts.size(), 100u);
    EXPECT_GE(pts.size(), 2u);
    // With so small a cap the count may exceed the 5 asked for; only 32 is guaranteed here.
    EXPECT_EQ(spiralPoints(Plane{}, p, 0, 5).size() <= 32, true);

    // 50 steps have 51 ends, hence one more value than the cap.
    auto steps = spiralSteps(p, 1e-9, 50);
    EXPECT_LE(steps.size(), 51u);
    EXPECT_TRUE(spiralSteps({1, 1, 0, 0}, 0.1, 50).empty());
}

TEST(Spiral, BezierPieces) {
    Plane f;
    auto one = spiralToBeziers(f, {3, 3, 0, 1});
    // A full circle takes 16 pieces of π/8 each. Neighbours share an end point, so there are 1 + 3
    // · 16 = 49 points.
    ASSERT_EQ(one.size(), 49u);
    // Control points of a circular piece sit at the usual handle distance.
    double m = kPi / 8;
    double handle = 4 * std::tan(m / 4) / 3 * 3;
    EXPECT_NEAR(vecDistance(one[0], one[1]), handle, 1e-12);
    expectNear(one.back(), spiralPoint(f, {3, 3, 0, 1}, 1));

    auto quarter = spiralToBeziers(f, {1, 2, 0, 0.25});
    // A changing radius takes more pieces than a circle: 25 for this quarter turn alone.
    EXPECT_EQ(quarter.size(), 1u + 3 * 25);
}

TEST(Spiral, ReferenceAxis) {
    expectNear(referenceAxis({0, 0, 1}), {1, 0, 0}, 1e-15);
    expectNear(referenceAxis({1, 0, 0}), {0, 1, 0}, 1e-15);
    // A zero axis falls back to +X, the same answer as for the Z axis.
    expectNear(referenceAxis({0, 0, 0}), {1, 0, 0}, 1e-15);
    expectNear(referenceAxis({0, 0, -5}), {1, 0, 0}, 1e-15);
}

TEST(Spiral, StartAngleAndAxis) {
    Object o = helix(2, 10, 2);
    EXPECT_EQ(o.startAngle(), 0);
    // Turning the start angle rotates u about the axis; at π/2 it points along +Y, so the first
    // point lies at (0, 2, 0).
    o.setStartAngle(kPi / 2);
    EXPECT_NEAR(o.startAngle(), kPi / 2, 1e-12);
    expectNear(o.frame->u, {0, 1, 0}, 1e-12);
    expectNear(o.points.front(), {0, 2, 0});  // re-tessellated

    Object before = o;
    o.setStartAngle(NAN);
    EXPECT_EQ(o.frame->u, before.frame->u);
    o.setAxis({0, 0, 0});
    EXPECT_EQ(o.frame->normal, before.frame->normal);

    o.setAxis({0, 5, 0});
    expectNear(o.frame->normal, {0, 1, 0}, 1e-12);
    // The start angle survives the change of axis, although u itself has to be rebuilt for the new
    // normal.
    EXPECT_NEAR(o.startAngle(), kPi / 2, 1e-12);
    expectNear(vecCross(o.frame->u, o.frame->v), o.frame->normal, 1e-12);
    // The helix now rises along +Y.
    expectNear(o.points.back() - o.points.front(), {0, 10, 0}, 1e-9);
}

TEST(Spiral, AxisOfExtremeLength) {
    // An axis that is not finite is ignored like a zero one; a finite axis
    // whose plain length overflows still gives its direction.
    const double inf = std::numeric_limits<double>::infinity();
    for (Vec3 axis : {Vec3{inf, 0, 0}, Vec3{0, -inf, 1}, Vec3{NAN, 1, 0}}) {
        Object o = helix(2, 10, 2);
        // Tessellated first, so that there are points to compare after the refused axis.
        o.tessellateSpiral();
        Object before = o;
        o.setAxis(axis);
        EXPECT_EQ(o.frame->normal, before.frame->normal);
        EXPECT_EQ(o.frame->u, before.frame->u);
        ASSERT_FALSE(o.points.empty());
        EXPECT_EQ(o.points.back(), before.points.back());
    }
    Object o = helix(2, 10, 2);
    // The square of 1e200 overflows a double, so the length cannot be taken from a plain sum of
    // squares.
    o.setAxis({0, 1e200, 0});
    expectNear(o.frame->normal, {0, 1, 0}, 1e-12);
    expectNear(o.points.back() - o.points.front(), {0, 10, 0}, 1e-9);
    expectNear(referenceAxis({1e300, 0, 0}), {0, 1, 0}, 1e-15);
    // The square of 1e-200 underflows to 0, yet the direction still counts; 1e-310, below the
    // normal range of a double, is treated as a zero axis.
    expectNear(referenceAxis({1e-200, 0, 0}), {0, 1, 0}, 1e-15);
    expectNear(referenceAxis({1e-310, 0, 0}), {1, 0, 0}, 1e-15);
}

TEST(Spiral, OrthonormalizeFrame) {
    Plane f;
    f.origin = {1, 2, 3};
    // u is only scaled to length 1. v first loses its part along u, (1, 3, 0) − (1, 0, 0) = (0, 3,
    // 0), and is then scaled to (0, 1, 0).
    f.u = {2, 0, 0};
    f.v = {1, 3, 0};
    ASSERT_TRUE(orthonormalizeFrame(f));
    expectNear(f.u, {1, 0, 0}, 1e-15);
    expectNear(f.v, {0, 1, 0}, 1e-15);
    expectNear(f.normal, {0, 0, 1}, 1e-15);
    expectNear(f.origin, {1, 2, 3}, 0);

    Plane flat;
    flat.u = {1, 0, 0};
    // v is parallel to u, so nothing is left of it once that part is removed; the frame is refused
    // and v keeps its old value.
    flat.v = {2, 0, 0};
    EXPECT_FALSE(orthonormalizeFrame(flat));
    EXPECT_EQ(flat.v, (Vec3{2, 0, 0}));
    Plane zero;
    zero.u = {0, 0, 0};
    EXPECT_FALSE(orthonormalizeFrame(zero));

    // Axes so long that their plain length overflows still give a unit frame
    // (not zero axes reported as sound).
    Plane huge;
    huge.u = {0, 1e200, 0};
    // Removing the part along Y leaves (−3e180, 0, 0), which scales to −X, and Y × −X gives the
    // normal +Z.
    huge.v = {-3e180, 5e179, 0};
    ASSERT_TRUE(orthonormalizeFrame(huge));
    expectNear(huge.u, {0, 1, 0}, 1e-15);
    expectNear(huge.v, {-1, 0, 0}, 1e-15);
    expectNear(huge.normal, {0, 0, 1}, 1e-15);
}
