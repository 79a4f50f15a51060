/*
 * Checks the vector, plane, matrix, box, polygon and rounding helpers against results worked out
 * by hand, and against properties such as unit length and handedness where a literal value would
 * be awkward. The tests share only a tolerance comparison and two constants, so they can run in
 * whatever order. Degenerate input has fixed answers too: zero vectors, NaN, a singular matrix and
 * empty polygons must give the stated result, not NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/vecmath.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance is absolute, per component. A NaN component fails, because no comparison with NaN
// holds, while -0 passes as 0.
void expectNear(Vec3 a, Vec3 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(VecMath, NormalizeTreatsTinyAndNaNAsZero) {
    expectNear(vecNormalize({0, 0, 0}), {0, 0, 0});
    // Not zero itself, but its square underflows to 0, so a length taken from squares would lead
    // to a division by zero.
    expectNear(vecNormalize({1e-301, 0, 0}), {0, 0, 0});
    expectNear(vecNormalize({kNaN, 0, 0}), {0, 0, 0});
    expectNear(vecNormalize({3, 0, 4}), {0.6, 0, 0.8});
}

TEST(VecMath, AnyPerpendicularBranches) {
    expectNear(anyPerpendicular({0, 0, 1}), {0, 1, 0});
    // x = 1 takes the Y branch: (-z, 0, x) = (0, 0, 1).
    expectNear(anyPerpendicular({1, 0, 0}), {0, 0, 1});
    // |x| = 0.9 is not below 0.9: the Y branch, (-z, 0, x) normalised.
    expectNear(anyPerpendicular({0.9, 0, 0.1}), vecNormalize({-0.1, 0, 0.9}));
    expectNear(anyPerpendicular({0, 0, 0}), {0, 0, 0});
    for (Vec3 d : {Vec3{1, 2, 3}, Vec3{-5, 0.1, 0}, Vec3{0.3, -7, 2}}) {
        Vec3 p = anyPerpendicular(d);
        EXPECT_NEAR(vecLength(p), 1, 1e-12);
        EXPECT_NEAR(vecDot(p, d), 0, 1e-12);
    }
}

TEST(VecMath, PlaneFrameFromNormalIsRightHanded) {
    Plane p = planeFrameFromNormal({1, 2, 3}, {0, 0, 1});
    expectNear(p.u, {0, 1, 0});
    // v = normal × u: Z × Y = −X.
    expectNear(p.v, {-1, 0, 0});
    expectNear(p.normal, {0, 0, 1});
    expectNear(p.origin, {1, 2, 3});
    Plane q = planeFrameFromNormal({0, 0, 0}, {1, -2, 0.5});
    // With u and v unit and at right angles, u × v has length 1, so the input of length about 2.29
    // must be stored normalised.
    expectNear(vecCross(q.u, q.v), q.normal);
    Plane z = planeFrameFromNormal({0, 0, 0}, {0, 0, 0});
    expectNear(z.u, {0, 0, 0});
    expectNear(z.v, {0, 0, 0});
    expectNear(z.normal, {0, 0, 0});
}

TEST(VecMath, PerpendicularAxesFollowTheCrossProductWithXOrZ) {
    Vec3 a, b;
    // Z × X = Y; then Z × Y = −X.
    perpendicularAxes({0, 0, 1}, a, b);
    expectNear(a, {0, 1, 0});
    expectNear(b, {-1, 0, 0});
    // Along X the cross product with X vanishes: X × Z = −Y.
    perpendicularAxes({1, 0, 0}, a, b);
    expectNear(a, {0, -1, 0});
    expectNear(b, {0, 0, -1});
    // A normal 0.05 from X: n × X is shorter than 0.1, so Z is used.
    Vec3 n = vecNormalize({1, 0.05, 0});
    perpendicularAxes(n, a, b);
    expectNear(a, vecNormalize(vecCross(n, {0, 0, 1})));
    // b is m × a, as in Z × Y above; with the factors swapped, a × b would give −m.
    for (Vec3 m : {Vec3{0, 0, 1}, n, vecNormalize({1, -2, 0.5})}) {
        perpendicularAxes(m, a, b);
        EXPECT_NEAR(vecLength(a), 1, 1e-12);
        EXPECT_NEAR(vecLength(b), 1, 1e-12);
        expectNear(vecCross(a, b), m);
    }
    // Both outputs still hold unit vectors from the loop, so the zeros show that they are
    // overwritten.
    perpendicularAxes({0, 0, 0}, a, b);
    expectNear(a, {0, 0, 0});
    expectNear(b, {0, 0, 0});
}

TEST(VecMath, AxisRotationAboutOffsetAxis) {
    Mat4 m = axisRotationMatrix({1, 0, 0}, {0, 0, 1}, kPi / 2);
    // Relative to the axis point the input is (1, 0, 0); a quarter turn makes it (0, 1, 0), and
    // adding (1, 0, 0) back gives (1, 1, 0).
    expectNear(affinePoint(m, {2, 0, 0}), {1, 1, 0});
    expectNear(affinePoint(m, {1, 0, 5}), {1, 0, 5});
    // An axis that is not unit is normalised first.
    Mat4 n = axisRotationMatrix({0, 0, 0}, {0, 0, 7}, kPi / 2);
    expectNear(affinePoint(n, {1, 0, 0}), {0, 1, 0});
    // Right-hand rule about a tilted axis: the axis itself is fixed, lengths kept.
    Vec3 k{1, 1, 1};
    Mat4 t = axisRotationMatrix({0, 0, 0}, k, 2 * kPi / 3);
    // A third of a turn about (1, 1, 1) carries X to Y, Y to Z and Z to X.
    expectNear(affinePoint(t, {1, 0, 0}), {0, 1, 0});
    expectNear(affinePoint(t, k), k);
}

TEST(VecMath, AxisRotationWithoutAxisIsIdentity) {
    Mat4 m = axisRotationMatrix({5, 5, 5}, {0, 0, 0}, 1.0);
    expectNear(affinePoint(m, {2, 3, 4}), {2, 3, 4});
}

TEST(VecMath, InverseAffine) {
    Mat4 t;
    // Entries 3, 7 and 11 end the first three rows and hold the translation.
    t[3] = 1;
    t[7] = -2;
    t[11] = 3;
    Mat4 ti = inverseAffine(t);
    expectNear({ti[3], ti[7], ti[11]}, {-1, 2, -3});

    Mat4 r = axisRotationMatrix({1, 2, 3}, {1, -1, 2}, 0.7);
    // After this the transpose of the 3×3 part is no longer its inverse.
    r[0] *= 2;  // make it non-orthogonal
    Mat4 ri = inverseAffine(r);
    Mat4 id = matMul(r, ri);
    // i % 5 == 0 picks 0, 5, 10 and 15, the diagonal.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id[i], i % 5 == 0 ? 1 : 0, 1e-12) << i;

    Mat4 singular;
    singular[4] = singular[5] = singular[6] = 0;  // zero second row
    singular[3] = 9;
    Mat4 si = inverseAffine(singular);
    // The fallback is exactly the default matrix; the translation of 9 is dropped as well.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(si[i], Mat4{}[i]);
}

TEST(VecMath, Boxes) {
    Box3 b;
    EXPECT_TRUE(boxIsEmpty(b));
    EXPECT_EQ(boxDiagonal(b), 0);
    expandBox(b, {1, 2, 3});
    expectNear(b.min, {1, 2, 3});
    expectNear(b.max, {1, 2, 3});
    expandBox(b, {kNaN, 5, 0});
    // Only the NaN component is skipped: y = 5 still raises the maximum and z = 0 still lowers the
    // minimum.
    expectNear(b.min, {1, 2, 0});
    expectNear(b.max, {1, 5, 3});
    EXPECT_NEAR(boxDiagonal(b), std::sqrt(9.0 + 9.0), 1e-12);
    Box3 nan;
    nan.min.x = kNaN;
    EXPECT_EQ(boxDiagonal(nan), 0);
}

TEST(VecMath, SanePoints) {
    EXPECT_FALSE(isSanePoint({1e12, 0, 0}));
    EXPECT_FALSE(isSanePoint({0, -1e12, 0}));
    // One below the limit of 1e12, which is itself excluded.
    EXPECT_TRUE(isSanePoint({999999999999, 0, 0}));
    EXPECT_FALSE(isSanePoint({0, 0, kNaN}));
    EXPECT_FALSE(isSanePoint({std::numeric_limits<double>::infinity(), 0, 0}));
}

TEST(VecMath, PolygonMeasures) {
    std::vector<Vec2> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    EXPECT_DOUBLE_EQ(polygonArea2d(ccw), 1);
    EXPECT_DOUBLE_EQ(polygonArea2d(cw), -1);
    EXPECT_EQ(polygonArea2d({{0, 0}, {1, 1}}), 0);
    EXPECT_EQ(polygonArea2d({}), 0);

    std::vector<Vec3> tri{{0, 0, 2}, {2, 0, 2}, {0, 2, 2}};
    // The legs are 2 and 2, so the area is 2: the vector's length is the area, not twice it.
    expectNear(polygonNormalArea(tri), {0, 0, 2});
    expectNear(polygonNormalArea({}), {0, 0, 0});
}

TEST(VecMath, PointInPolygon) {
    std::vector<Vec2> sq{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(pointInPolygon(sq, {0.5, 0.5}));
    EXPECT_FALSE(pointInPolygon(sq, {-1, 0}));  // on the extension of the bottom edge
    // The left edge counts as inside and the right edge does not, so two squares side by side do
    // not both claim a point on their common edge.
    EXPECT_TRUE(pointInPolygon(sq, {0, 0.5}));
    EXPECT_FALSE(pointInPolygon(sq, {1, 0.5}));
    EXPECT_FALSE(pointInPolygon({}, {0, 0}));
}

TEST(VecMath, NumberConversions) {
    struct Case { double in; int out; };
    for (Case c : {Case{-3, 0}, Case{kNaN, 0}, Case{255.4, 255}, Case{300, 255}, Case{127.5, 128},
                   Case{127.49, 127}, Case{254.6, 255}})
        EXPECT_EQ(colorByte(c.in), c.out) << c.in;
    // Halves round away from zero, and the result stays within ±2,000,000,000, which fits a 32-bit
    // int.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{3e9, 2000000000}, Case{-3e9, -2000000000},
                   Case{kNaN, 0}, Case{2e9, 2000000000}, Case{1.4, 1}, Case{-0.4, 0}})
        EXPECT_EQ(clampToInt(c.in), c.out) << c.in;
    EXPECT_EQ(clampToInt(std::numeric_limits<double>::infinity()), 2000000000);
}
