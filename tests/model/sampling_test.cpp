/*
 * Checks the geometry samplers that turn arcs, circles, ellipses, rectangles and splines into
 * point lists, together with the helpers that drop repeated points and fit a plane. Exact point
 * counts are pinned first, because callers index into the samples, and chosen points are then
 * compared with values worked out by hand. Degenerate input such as a zero sweep, NaN, too few
 * points or mismatched parameters must give a small, defined result. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/sampling.h"

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(Vec3 a, Vec3 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Sampling, ArcSegments) {
    struct Case { double r, sweep, tol; int expected; };
    // The 71 agrees with a step of 2 * acos(1 - 0.01 / 10), about 0.0894 rad: a full turn needs
    // 70.2 of them, rounded up. A zero or NaN tolerance gives 72 per turn, a tolerance larger than
    // the radius still gives 16, and 8192 caps very fine ones. A zero or NaN sweep gives one
    // segment.
    for (Case c : {Case{10, 2 * kPi, 0, 72}, Case{10, 2 * kPi, 0.01, 71}, Case{1, 2 * kPi, 5, 16},
                   Case{10, -2 * kPi, 0, 72}, Case{0, kPi, 1, 36}, Case{10, 0, 0.01, 1},
                   Case{1e6, 2 * kPi, 1e-9, 8192}, Case{10, 2 * kPi, NAN, 72}, Case{10, NAN, 0.1, 1}})
        EXPECT_EQ(arcSegments(c.r, c.sweep, c.tol), c.expected) << c.r << " " << c.sweep << " " << c.tol;
    // A huge sweep stays bounded, so callers never allocate without limit.
    EXPECT_LE(arcSegments(10, 1e300, 0.01), 1000000);
    EXPECT_LE(arcSegments(10, INFINITY, 0), 1000000);
}

TEST(Sampling, ArcPoints) {
    Plane p;
    auto zero = arcPoints(p, {0, 0, 0}, 1, 0.3, 0);
    ASSERT_EQ(zero.size(), 3u);
    for (const Vec3& v : zero) expectNear(v, {std::cos(0.3), std::sin(0.3), 0});
    EXPECT_EQ(arcPoints(p, {0, 0, 0}, 1, 0, NAN).size(), 3u);
    // 7 rad is more than a full turn. It is cut to 2 * pi, so the last point meets the first
    // instead of lying 0.717 rad beyond it.
    auto full = arcPoints(p, {0, 0, 0}, 2, 0, 7);
    ASSERT_EQ(full.size(), 65u);
    expectNear(full.back(), full.front());
    auto quarter = arcPoints(p, {1, 1, 0}, 1, 0, kPi / 2);
    ASSERT_EQ(quarter.size(), 17u);
    expectNear(quarter.back(), {1, 2, 0});
    auto cw = arcPoints(p, {0, 0, 0}, 1, 0, -kPi / 2);
    expectNear(cw.back(), {0, -1, 0});
}

TEST(Sampling, CircleAndEllipse) {
    Plane p;
    auto c = circlePoints(p, {0, 0, 0}, 1, 4);
    ASSERT_EQ(c.size(), 4u);
    expectNear(c[0], {1, 0, 0});
    expectNear(c[1], {0, 1, 0});
    expectNear(c[2], {-1, 0, 0});
    expectNear(c[3], {0, -1, 0});
    EXPECT_TRUE(circlePoints(p, {0, 0, 0}, 1, -3).empty());
    EXPECT_TRUE(ellipsePoints({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, 0).empty());
    auto e = ellipsePoints({0, 0, 1}, {2, 0, 0}, {0, 1, 0}, 4);
    ASSERT_EQ(e.size(), 4u);
    expectNear(e[1], {0, 1, 1});
    expectNear(e[2], {-2, 0, 1});
}

TEST(Sampling, RectangleCornersDropTheHeight) {
    Plane p = planeFrameFromNormal({100, 100, 100}, {0, 0, 1});  // origin unused
    auto above = rectangleCorners(p, {1, 1, 0}, {3, 4, 9});
    auto flat = rectangleCorners(p, {1, 1, 0}, {3, 4, 0});
    ASSERT_EQ(above.size(), 4u);
    for (int i = 0; i < 4; ++i) expectNear(above[i], flat[i]);
    expectNear(above[0], {1, 1, 0});
    expectNear(above[2], {3, 4, 0});
    // Corner order: a, along u, opposite, along v (u is (0, 1, 0) here).
    expectNear(above[1], {1, 4, 0});
    expectNear(above[3], {3, 1, 0});
}

TEST(Sampling, DedupePoints) {
    std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    // A closed list also compares its last point with its first: the open result has three points,
    // and closing drops the final one because it repeats the start.
    auto closed = dedupePoints(pts, true, 1e-9);
    ASSERT_EQ(closed.size(), 2u);
    expectNear(closed[1], {1, 0, 0});
    EXPECT_EQ(dedupePoints(pts, false, 1e-9).size(), 3u);
    // A point exactly tol away is dropped.
    EXPECT_EQ(dedupePoints({{0, 0, 0}, {0.5, 0, 0}}, false, 0.5).size(), 1u);
}

TEST(Sampling, PlaneOfPoints) {
    Plane marker = planeFrameFromNormal({7, 7, 7}, {1, 0, 0});
    Plane pl = marker;
    EXPECT_FALSE(planeOfPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, pl, 1e-6));
    EXPECT_EQ(pl.origin, marker.origin);
    EXPECT_FALSE(planeOfPoints({{0, 0, 0}, {1, 0, 0}}, pl, 1e-6));

    std::vector<Vec3> sq{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ASSERT_TRUE(planeOfPoints(sq, pl, 1e-6));
    expectNear(pl.normal, {0, 0, 1});
    expectNear(pl.origin, {0.5, 0.5, 0});

    // Lifting one corner by 0.01 warps the square far beyond the 1e-6 tolerance. The result is
    // false, but unlike the collinear case above, pl is written.
    sq[2].z = 0.01;
    pl = marker;
    EXPECT_FALSE(planeOfPoints(sq, pl, 1e-6));
    EXPECT_FALSE(pl.origin == marker.origin);  // set to the fitted plane all the same
}

TEST(Sampling, NaturalSpline) {
    std::vector<Vec3> two{{0, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(sampleNaturalSpline(two, {0, 1}, 16).size(), 2u);

    // Points on a line are sampled on the line, evenly with chord parameters.
    std::vector<Vec3> line{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    auto s = sampleNaturalSpline(line, {0, 1, 3}, 4);
    ASSERT_EQ(s.size(), 9u);
    // Two spans of 4 steps plus the end point make 9 samples. The first span advances by 0.25 and
    // the second by 0.5, so s[6] is 1 + 2 * 0.5 = 2.
    for (size_t i = 0; i < s.size(); ++i) expectNear(s[i], {i < 4 ? i * 0.25 : 1 + (i - 4) * 0.5, 0, 0});

    std::vector<double> h;
    auto m = splineSecondDerivatives(line, {0, 1, 3}, h);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1], 2);
    expectNear(m[1], {0, 0, 0});
    // Parameters that do not match the points are not read past their end.
    EXPECT_EQ(sampleNaturalSpline(line, {0, 1}, 4).size(), 3u);
}

TEST(Sampling, InterpolatedCurvePassesThroughItsPoints) {
    std::vector<Vec3> pts{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    auto open = interpolateCurvePoints(pts, false, 16);
    ASSERT_EQ(open.size(), 49u);
    for (int k = 0; k < 4; ++k) expectNear(open[16 * k], pts[k], 1e-12);

    auto closed = interpolateCurvePoints(pts, true, 16);
    // Closing adds a fourth span back to pts[0], and the end point is not repeated: 4 * 16 = 64,
    // against 3 * 16 + 1 = 49 for the open curve.
    ASSERT_EQ(closed.size(), 64u);
    for (int k = 0; k < 4; ++k) expectNear(closed[16 * k], pts[k], 1e-9);
    // It runs once around: the last sample lies just before the first point.
    EXPECT_LT(vecDistance(closed.back(), pts[0]), vecDistance(closed[32], pts[0]));

    // Repeated points are dropped first; two distinct points come back as they are.
    auto few = interpolateCurvePoints({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, false, 16);
    EXPECT_EQ(few.size(), 2u);
}
