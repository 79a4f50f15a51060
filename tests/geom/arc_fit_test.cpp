/*
 * Checks how chains of points become polylines of straight segments and arcs, and how one circle
 * is fitted through three points. Most tests sample a known circle, run the points through
 * fitArcsToPoints and compare the vertices and bulges with values worked out by hand. A bulge is
 * the tangent of a quarter of the arc's sweep, positive anticlockwise and 0 for a straight
 * segment. The fits here use a tolerance of 1e-6 and a largest step of 15.01 degrees, so 10 and
 * 11.25 degree steps can form arcs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geom/arc_fit.h"

namespace {

constexpr double kPi = std::numbers::pi;

// a0 is in radians but stepDeg in degrees; a negative step would run clockwise. A full turn does
// not repeat its first point: 32 steps of 11.25 end at 348.75 degrees.
std::vector<Vec2> circleChain(Vec2 c, double r, double a0, double stepDeg, int count) {
    std::vector<Vec2> pts;
    for (int i = 0; i < count; ++i) {
        double a = a0 + i * stepDeg * kPi / 180;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Undoes the bulge's tangent, so opposite turns cancel and straight segments add nothing.
double totalSweep(const Polyline2& pl) {
    double s = 0;
    for (double b : pl.bulges) s += 4 * std::atan(b);
    return s;
}

// The tolerance applies to each coordinate separately; 0 demands unchanged values.
void expectNear(Vec2 a, Vec2 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace

TEST(ArcFit, CircleThroughPoints) {
    CircleFit c = circleThroughPoints({10, 0}, {0, 10}, {-10, 0});
    ASSERT_TRUE(c.valid);
    expectNear(c.centre, {0, 0});
    EXPECT_NEAR(c.radius, 10, 1e-12);
    // Far from the origin the fit stays accurate.
    c = circleThroughPoints({1e7 + 1, 5e6}, {1e7, 5e6 + 1}, {1e7 - 1, 5e6});
    ASSERT_TRUE(c.valid);
    // Squares of these coordinates reach 1e14, where doubles lie 1/64 apart, so a fit that
    // subtracted such squares would miss this tolerance.
    expectNear(c.centre, {1e7, 5e6}, 1e-6);
    EXPECT_NEAR(c.radius, 1, 1e-6);
    // Collinear points, coinciding points and NaN fix no circle and must come back as not valid.
    EXPECT_FALSE(circleThroughPoints({0, 0}, {1, 0}, {2, 0}).valid);
    EXPECT_FALSE(circleThroughPoints({0, 0}, {0, 0}, {2, 1e-20}).valid);
    EXPECT_FALSE(circleThroughPoints({0, 0}, {1, std::nan("")}, {2, 1}).valid);
}

TEST(ArcFit, FullCircleBecomesTwoHalves) {
    auto pts = circleChain({3, 4}, 10, 0, 11.25, 32);
    Polyline2 pl = fitArcsToPoints(pts, true, 1e-6, 15.01);
    EXPECT_TRUE(pl.closed);
    ASSERT_EQ(pl.points.size(), 2u);
    ASSERT_EQ(pl.bulges.size(), 2u);
    // Half a turn gives tan(180 / 4 degrees) = 1.
    EXPECT_NEAR(pl.bulges[0], 1, 1e-9);
    EXPECT_NEAR(pl.bulges[1], 1, 1e-9);
    expectNear(pl.points[0], pts[0]);
    expectNear(pl.points[1], {3 - 10, 4});

    // Clockwise: the same with negative bulges.
    std::vector<Vec2> cw(pts.rbegin(), pts.rend());
    pl = fitArcsToPoints(cw, true, 1e-6, 15.01);
    ASSERT_EQ(pl.points.size(), 2u);
    EXPECT_NEAR(pl.bulges[0], -1, 1e-9);
}

TEST(ArcFit, ChainsThatStayStraight) {
    struct Case {
        std::vector<Vec2> pts;
        bool closed;
        double tol;
        const char* what;
    };
    // Each case breaks one condition for an arc: steps above 15.01 degrees, chords of about 2e-6
    // against 10 tol = 1e-5, right-angled corners, and three points, which lie on some circle
    // whatever their origin.
    for (const Case& c : {Case{circleChain({0, 0}, 10, 0, 20, 18), true, 1e-6, "20 degree steps"},
                          Case{circleChain({0, 0}, 1e-5, 0, 11.25, 32), true, 1e-6, "chords within 10 tol"},
                          Case{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 1e-6, "square"},
                          Case{circleChain({0, 0}, 10, 0, 11.25, 3), false, 1e-6, "three points"}}) {
        Polyline2 pl = fitArcsToPoints(c.pts, c.closed, c.tol, 15.01);
        EXPECT_EQ(pl.points.size(), c.pts.size()) << c.what;
        EXPECT_EQ(static_cast<int>(pl.bulges.size()), pl.segmentCount()) << c.what;
        for (double b : pl.bulges) EXPECT_EQ(b, 0) << c.what;
    }
    // The square comes back starting at a corner (its first, all being equal).
    Polyline2 sq = fitArcsToPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 1e-6, 15.01);
    expectNear(sq.points[0], {0, 0}, 0);
}

TEST(ArcFit, TooShortChains) {
    Polyline2 two = fitArcsToPoints({{0, 0}, {1, 0}}, false, 1e-6, 15.01);
    EXPECT_EQ(two.points.size(), 2u);
    EXPECT_EQ(two.bulges, std::vector<double>{0});
    Polyline2 one = fitArcsToPoints({{0, 0}}, false, 1e-6, 15.01);
    EXPECT_EQ(one.points.size(), 1u);
    EXPECT_TRUE(one.bulges.empty());
    // Closed, two points make two segments, out and back, hence two bulges.
    Polyline2 closedTwo = fitArcsToPoints({{0, 0}, {1, 0}}, true, 1e-6, 15.01);
    EXPECT_EQ(closedTwo.points.size(), 2u);
    EXPECT_EQ(closedTwo.bulges.size(), 2u);
    EXPECT_TRUE(fitArcsToPoints({}, false, 1e-6, 15.01).points.empty());
}

TEST(ArcFit, StraightLeadIntoQuarterArc) {
    std::vector<Vec2> pts{{-5, 0}};
    // Eight steps of 11.25 degrees make the quarter from (0, 0) to (10, 10), so its bulge is
    // tan(90 / 4 degrees), about 0.414.
    for (const Vec2& p : circleChain({0, 10}, 10, -kPi / 2, 11.25, 9)) pts.push_back(p);
    Polyline2 pl = fitArcsToPoints(pts, false, 1e-6, 15.01);
    ASSERT_EQ(pl.points.size(), 3u);
    expectNear(pl.points[0], {-5, 0}, 0);
    expectNear(pl.points[1], {0, 0});
    expectNear(pl.points[2], {10, 10});
    EXPECT_EQ(pl.bulges[0], 0);
    EXPECT_NEAR(pl.bulges[1], std::tan(kPi / 8), 1e-9);
    EXPECT_FALSE(pl.closed);
}

TEST(ArcFit, NoisyRunEndsMovedOntoTheCircle) {
    // Facets of a radius-20 round, slightly off the circle, between straights.
    std::vector<Vec2> pts{{-10, -20}};
    auto arcPts = circleChain({0, 0}, 20, -kPi / 2, 10, 10);
    // Both ends move outwards, by a tenth of the tolerance, so they still belong to the run.
    arcPts.front().y -= 1e-7;
    arcPts.back().x += 1e-7;
    pts.insert(pts.end(), arcPts.begin(), arcPts.end());
    pts.push_back({20, 20});
    Polyline2 pl = fitArcsToPoints(pts, false, 1e-6, 15.01);
    ASSERT_EQ(pl.points.size(), 4u);
    EXPECT_EQ(pl.bulges[0], 0);
    EXPECT_EQ(pl.bulges[2], 0);
    CurveSegment arc = polylineSegment(pl, 1);
    ASSERT_TRUE(arc.isArc);
    EXPECT_NEAR(arc.radius, 20, 1e-6);
    EXPECT_NEAR(arc.sweep, kPi / 2, 1e-6);
    // The arc's ends sit on the arc's own circle, and every facet point is
    // within the tolerance of it.
    auto fromCentre = [&](Vec2 p) { return std::hypot(p.x - arc.centre.x, p.y - arc.centre.y); };
    for (const Vec2& p : {pl.points[1], pl.points[2]}) EXPECT_NEAR(fromCentre(p), arc.radius, 1e-9);
    for (const Vec2& p : arcPts) EXPECT_NEAR(fromCentre(p), arc.radius, 1e-6);
}

TEST(ArcFit, RunsNeverWindMoreThanOnce) {
    // An open chain going round one and a half times.
    auto pts = circleChain({0, 0}, 10, 0, 11.25, 49);
    Polyline2 pl = fitArcsToPoints(pts, false, 1e-6, 15.01);
    // 48 steps of 11.25 degrees are 540 degrees, or 3 pi.
    EXPECT_NEAR(totalSweep(pl), 3 * kPi, 1e-9);
    // No arc may pass half a turn, so this chain needs at least three; a bulge grows without bound
    // as its sweep nears a full turn.
    for (double b : pl.bulges) EXPECT_LE(std::fabs(4 * std::atan(b)), kPi + 1e-9);
    expectNear(pl.points.back(), pts.back());
    // Every vertex lies on the circle.
    for (const Vec2& p : pl.points) EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9);
}
