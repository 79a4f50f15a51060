#include <gtest/gtest.h>

#include <cmath>

#include "mesh/bezier.h"
#include "model/sampling.h"

namespace {

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Vec3 bezierAt(const std::vector<Vec3>& c, size_t span, double u) {
    const Vec3 &p0 = c[3 * span], &a = c[3 * span + 1], &b = c[3 * span + 2], &p1 = c[3 * span + 3];
    double v = 1 - u;
    return p0 * (v * v * v) + a * (3 * v * v * u) + b * (3 * v * u * u) + p1 * (u * u * u);
}

// The Bezier chain traces the same curve as the sampled free curve: span k
// at u = i/perSpan is sample k·perSpan + i.
void expectSameCurve(const std::vector<Vec3>& pts, bool closed) {
    const int perSpan = 8;
    std::vector<Vec3> bez = curveBezierPoints(pts, closed);
    std::vector<Vec3> samples = interpolateCurvePoints(pts, closed, perSpan);
    ASSERT_EQ(bez.size() % 3, 1u);
    size_t spans = bez.size() / 3;
    ASSERT_GE(samples.size(), spans * perSpan);
    for (size_t k = 0; k < spans; ++k)
        for (int i = 0; i < perSpan; ++i) expectNear(bezierAt(bez, k, double(i) / perSpan), samples[k * perSpan + i]);
}

}  // namespace

TEST(Bezier, CollinearPointsGiveTheLine) {
    auto c = curveBezierPoints({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, false);
    ASSERT_EQ(c.size(), 7u);
    for (size_t i = 0; i < c.size(); ++i) expectNear(c[i], {double(i), 0, 0});
}

TEST(Bezier, TwoPoints) {
    auto c = curveBezierPoints({{0, 0, 0}, {3, 6, 9}}, false);
    ASSERT_EQ(c.size(), 4u);
    expectNear(c[1], {1, 2, 3}, 1e-15);
    expectNear(c[2], {2, 4, 6}, 1e-15);
    expectNear(c[3], {3, 6, 9}, 0);
    EXPECT_TRUE(curveBezierPoints({{0, 0, 0}, {3, 6, 9}}, true).empty());
    // Repeats collapse first: this is a single point.
    EXPECT_TRUE(curveBezierPoints({{1, 1, 1}, {1, 1, 1 + 1e-10}}, false).empty());
    EXPECT_TRUE(curveBezierPoints({}, false).empty());
}

TEST(Bezier, ClosedLoopRunsRoundToItsStart) {
    std::vector<Vec3> sq{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    auto c = curveBezierPoints(sq, true);
    ASSERT_EQ(c.size(), 13u);
    expectNear(c.front(), sq[0], 0);
    expectNear(c.back(), sq[0], 0);
    for (int k = 0; k < 4; ++k) expectNear(c[3 * k], sq[k], 0);
    // Nearly smooth across the seam (the wrap-around neighbours make the
    // spline there almost periodic): the tangents on either side of P0 agree
    // to within a degree.
    Vec3 in = vecNormalize(c[12] - c[11]), out = vecNormalize(c[1] - c[0]);
    EXPECT_GT(vecDot(in, out), std::cos(3.1416 / 180));

    // A repeated closing point is the same loop.
    std::vector<Vec3> repeated = sq;
    repeated.push_back({0, 0, 1e-10});
    auto again = curveBezierPoints(repeated, true);
    ASSERT_EQ(again.size(), c.size());
    for (size_t i = 0; i < c.size(); ++i) expectNear(again[i], c[i], 1e-12);
}

TEST(Bezier, SameCurveAsTheSampledFreeCurve) {
    std::vector<Vec3> pts{{0, 0, 0}, {3, 2, 1}, {5, -1, 0}, {9, 0, 2}, {12, 4, 0}};
    expectSameCurve(pts, false);
    expectSameCurve(pts, true);
    // A long loop, where only six wrap-around neighbours are used.
    std::vector<Vec3> ring;
    for (int i = 0; i < 11; ++i) ring.push_back({10 * std::cos(i * 0.57), 7 * std::sin(i * 0.57), 0.3 * i});
    expectSameCurve(ring, true);
}

TEST(Bezier, SpansAppendWithoutRepeatingStarts) {
    std::vector<Vec3> pts{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    std::vector<double> t{0, 1, 2, 3};
    std::vector<Vec3> out;
    bezierSpans(pts, t, 0, 1, out);
    EXPECT_EQ(out.size(), 4u);
    bezierSpans(pts, t, 1, 3, out);
    EXPECT_EQ(out.size(), 10u);
    expectNear(out[3], pts[1], 0);
    // Spans beyond the list are skipped.
    bezierSpans(pts, t, 2, 99, out);
    EXPECT_EQ(out.size(), 13u);
    bezierSpans(pts, t, -5, 0, out);
    EXPECT_EQ(out.size(), 13u);
}

TEST(Bezier, InscribedPolygon) {
    Plane xy;
    auto sq = inscribedPolygonPoints(xy, {0, 0, 0}, {1, 0, 0}, 4);
    ASSERT_EQ(sq.size(), 4u);
    expectNear(sq[0], {1, 0, 0}, 1e-15);
    expectNear(sq[1], {0, 1, 0}, 1e-15);
    expectNear(sq[2], {-1, 0, 0}, 1e-15);
    expectNear(sq[3], {0, -1, 0}, 1e-15);

    auto lifted = inscribedPolygonPoints(xy, {0, 0, 0}, {0, 2, 5}, 6);
    ASSERT_EQ(lifted.size(), 6u);
    expectNear(lifted[0], {0, 2, 0}, 1e-15);
    for (const Vec3& p : lifted) EXPECT_NEAR(vecLength(p), 2, 1e-12);

    // In a vertical plane, counter-clockwise about its normal.
    Plane xz{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    auto tri = inscribedPolygonPoints(xz, {1, 1, 1}, {3, 1, 1}, 3);
    EXPECT_GT(vecDot(vecCross(tri[1] - tri[0], tri[2] - tri[0]), xz.normal), 0);

    EXPECT_TRUE(inscribedPolygonPoints(xy, {0, 0, 0}, {1, 0, 0}, 0).empty());
    EXPECT_TRUE(inscribedPolygonPoints(xy, {0, 0, 0}, {1, 0, 0}, -3).empty());
}
