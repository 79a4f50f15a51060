/*
 * Measures the shortest distance between two pieces of geometry. addMeshToDistanceSet and
 * addPolylineToDistanceSet lay geometry out in a DistanceSet as plain lists of points, three to a
 * triangle and two to a segment, leaving out what is not finite; minDistance then looks for the
 * nearest pair between two sets and gives the distance with one point on each. The helpers for
 * points, segments and boxes are checked on cases worked out by hand, and the whole search against
 * a loop over all pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "model/primitives.h"
#include "solids/min_distance.h"

namespace {

TriMesh unitCube(Vec3 at) { return boxMesh(Plane{}, at, at + Vec3{1, 1, 0}, 1); }

void expectNear(Vec3 a, Vec3 b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MinDistance, CubesFaceToFace) {
    DistanceSet a, b;
    addMeshToDistanceSet(unitCube({0, 0, 0}), a);
    addMeshToDistanceSet(unitCube({2, 0, 0}), b);
    double d = -1;
    Vec3 pa, pb;
    std::string msg;
    ASSERT_TRUE(minDistance(a, b, kMinDistancePairLimit, d, pa, pb, msg));
    EXPECT_DOUBLE_EQ(d, 1);
    EXPECT_DOUBLE_EQ(pa.x, 1);
    EXPECT_DOUBLE_EQ(pb.x, 2);
    // The facing sides x = 1 and x = 2 are parallel, so many pairs of points are equally near.
    // Only x is fixed; y and z just have to agree between the two points.
    EXPECT_NEAR(pa.y, pb.y, 1e-12);
    EXPECT_NEAR(pa.z, pb.z, 1e-12);
    EXPECT_TRUE(msg.empty());
}

TEST(MinDistance, CurveThroughSolidTouches) {
    DistanceSet curve, solid;
    // The segment enters through the side x = 0 and ends inside the cube. The contact reported is
    // the point where it crosses the surface, not its inner end.
    addPolylineToDistanceSet({{-1, 0.25, 0.5}, {0.5, 0.25, 0.5}}, false, curve);
    addMeshToDistanceSet(unitCube({0, 0, 0}), solid);
    double d = -1;
    Vec3 pa, pb;
    std::string msg;
    ASSERT_TRUE(minDistance(curve, solid, kMinDistancePairLimit, d, pa, pb, msg));
    EXPECT_EQ(d, 0);
    expectNear(pa, {0, 0.25, 0.5});
    expectNear(pb, {0, 0.25, 0.5});
}

TEST(MinDistance, Refusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TriMesh nanMesh = unitCube({0, 0, 0});
    for (Vec3& v : nanMesh.vertices) v = {nan, nan, nan};
    DistanceSet empty, cube;
    addMeshToDistanceSet(nanMesh, empty);
    addMeshToDistanceSet(unitCube({0, 0, 0}), cube);
    EXPECT_TRUE(empty.trianglePoints.empty());

    // Values that no measurement here would give, to show that a refusal leaves d and pa as they
    // were.
    double d = 7;
    Vec3 pa{9, 9, 9}, pb{9, 9, 9};
    std::string msg;
    EXPECT_FALSE(minDistance(empty, cube, kMinDistancePairLimit, d, pa, pb, msg));
    EXPECT_EQ(msg, "Uno de los dos fendros no tiene geometría.");
    EXPECT_EQ(d, 7);
    expectNear(pa, {9, 9, 9});

    // 6000 × 6000 elements: 36,000,000 pairs against the limit of 30,000,000.
    DistanceSet many;
    // One call per segment, since a single polyline would also join the pieces across the gaps and
    // count 11,999 segments.
    for (int i = 0; i < 6000; ++i) addPolylineToDistanceSet({{double(i), 0, 0}, {i + 0.5, 0, 0}}, false, many);
    EXPECT_FALSE(minDistance(many, many, kMinDistancePairLimit, d, pa, pb, msg));
    EXPECT_EQ(msg,
              "Demasiados elementos para medir (6000 × 6000): elige piezas más pequeñas o curvas en lugar de "
              "mallas densas.");
    EXPECT_EQ(d, 7);
}

TEST(MinDistance, PolylineSegments) {
    struct Case {
        std::vector<Vec3> points;
        bool closed;
        size_t segments;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{}, false, 0},
        {{{1, 2, 3}}, false, 1},                       // a point: one segment onto itself
        {{{0, 0, 0}, {1, 0, 0}}, true, 1},             // closed with two points: no closing segment
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, 3},  // closing segment
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 2},
        {{{0, 0, 0}, {inf, 0, 0}, {1, 1, 0}, {2, 1, 0}}, false, 1},  // both segments at the bad point skipped
        {{{inf, 0, 0}}, false, 0},
    };
    for (const Case& c : cases) {
        DistanceSet s;
        addPolylineToDistanceSet(c.points, c.closed, s);
        EXPECT_EQ(s.segmentPoints.size(), 2 * c.segments) << c.points.size() << " points";
    }
}

TEST(MinDistance, PointAgainstTriangle) {
    // A right triangle with legs of 4 in the plane z = 0. The seven points cover its inside, its
    // three corners and its three edges; (4, 4, 0), for one, drops onto the line x + y = 4 at (2,
    // 2, 0).
    const Vec3 t0{0, 0, 0}, t1{4, 0, 0}, t2{0, 4, 0};
    struct Case {
        Vec3 p, closest;
    };
    const Case cases[] = {
        {{1, 1, 3}, {1, 1, 0}},     // foot inside: the plane's distance
        {{-2, -3, 1}, {0, 0, 0}},   // beyond the first corner
        {{6, -1, 0}, {4, 0, 0}},    // beyond the second corner
        {{-1, 7, 2}, {0, 4, 0}},    // beyond the third corner
        {{2, -5, 0}, {2, 0, 0}},    // beside edge t0 t1
        {{-3, 2, 1}, {0, 2, 0}},    // beside edge t0 t2
        {{4, 4, 0}, {2, 2, 0}},     // beside edge t1 t2
    };
    for (const Case& c : cases) {
        expectNear(closestPointOnTriangle(c.p, t0, t1, t2), c.closest);
        DistanceSet point, tri;
        // The same answer must come out of the full search, where a lone point is stored as a
        // segment of no length.
        addPolylineToDistanceSet({c.p}, false, point);
        tri.trianglePoints = {t0, t1, t2};
        double d;
        Vec3 pa, pb;
        std::string msg;
        ASSERT_TRUE(minDistance(point, tri, kMinDistancePairLimit, d, pa, pb, msg));
        EXPECT_NEAR(d, vecDistance(c.p, c.closest), 1e-12);
        expectNear(pb, c.closest);
    }
    // A triangle without area gives its first corner.
    expectNear(closestPointOnTriangle({5, 5, 5}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}), {1, 1, 1});
}

TEST(MinDistance, SegmentPairs) {
    Vec3 c1, c2;
    // Parallel, the start of the first over the second: their gap, from that start.
    EXPECT_DOUBLE_EQ(closestPointsSegmentSegment({1, 2, 0}, {5, 2, 0}, {0, 0, 0}, {3, 0, 0}, c1, c2), 2);
    expectNear(c1, {1, 2, 0});
    expectNear(c2, {1, 0, 0});
    // Crossing at right angles, one above the other.
    EXPECT_DOUBLE_EQ(closestPointsSegmentSegment({-1, 0, 1}, {1, 0, 1}, {0, -1, 0}, {0, 1, 0}, c1, c2), 1);
    expectNear(c1, {0, 0, 1});
    expectNear(c2, {0, 0, 0});
    // Two points.
    EXPECT_DOUBLE_EQ(closestPointsSegmentSegment({0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, c1, c2), 5);
    // Ends clamped: the nearest ends.
    EXPECT_DOUBLE_EQ(closestPointsSegmentSegment({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, c1, c2), 2);
    // Extended, the lines would meet at (3, 0, 0), which is 3 lengths along the first segment;
    // held to its end at x = 1, the gap is 2.
    expectNear(c1, {1, 0, 0});
    expectNear(c2, {3, 0, 0});
}

TEST(MinDistance, BoxGaps) {
    Box3 a{{0, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(boxGapDistance(a, Box3{{0.5, 0.5, 0.5}, {2, 2, 2}}), 0);
    EXPECT_EQ(boxGapDistance(a, Box3{{1, 0, 0}, {2, 1, 1}}), 0);
    // The gaps are 3 in x, 4 in y and 0 in z, where the ranges overlap: the root of 9 + 16 is 5.
    // Swapping the boxes changes nothing.
    EXPECT_DOUBLE_EQ(boxGapDistance(a, Box3{{4, 5, 0}, {6, 6, 1}}), 5);
    EXPECT_DOUBLE_EQ(boxGapDistance(Box3{{4, 5, 0}, {6, 6, 1}}, a), 5);
}

// The pruned search gives the same distance as trying every pair.
TEST(MinDistance, MatchesEveryPair) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1, 1);
    auto point = [&](Vec3 c) { return c + Vec3{u(gen), u(gen), u(gen)}; };
    for (int round = 0; round < 20; ++round) {
        DistanceSet a, b;
        // Coordinates stay within 1 of the centres, so the x ranges just meet in round 0 and lie
        // 1.9 apart in round 19.
        const Vec3 ca{0, 0, 0}, cb{2.0 + round * 0.1, 0.5, 0};
        for (int i = 0; i < 60; ++i) {
            a.trianglePoints.insert(a.trianglePoints.end(), {point(ca), point(ca), point(ca)});
            b.trianglePoints.insert(b.trianglePoints.end(), {point(cb), point(cb), point(cb)});
        }
        for (int i = 0; i < 10; ++i) a.segmentPoints.insert(a.segmentPoints.end(), {point(ca), point(ca)});
        double brute = 1e300;
        auto each = [&](const DistanceSet& s, auto&& f) {
            for (size_t i = 0; i + 1 < s.segmentPoints.size(); i += 2)
                f(false, s.segmentPoints[i], s.segmentPoints[i + 1], s.segmentPoints[i + 1]);
            for (size_t i = 0; i + 2 < s.trianglePoints.size(); i += 3)
                f(true, s.trianglePoints[i], s.trianglePoints[i + 1], s.trianglePoints[i + 2]);
        };
        each(a, [&](bool ta, Vec3 a0, Vec3 a1, Vec3 a2) {
            // b holds only triangles, so tb goes unread; segments added to b would need a branch
            // of their own here.
            each(b, [&](bool tb, Vec3 b0, Vec3 b1, Vec3 b2) {
                Vec3 s, t;
                if (!ta) {
                    brute = std::min(brute, closestPointsSegmentTriangle(a0, a1, b0, b1, b2, s, t));
                    return;
                }
                const Vec3 ac[3] = {a0, a1, a2}, bc[3] = {b0, b1, b2};
                // Two triangles are nearest, or cross, somewhere on an edge of one of them, so the
                // three edges of each against the other triangle cover the pair.
                for (int k = 0; k < 3; ++k) {
                    brute = std::min(brute, closestPointsSegmentTriangle(ac[k], ac[(k + 1) % 3], b0, b1, b2, s, t));
                    brute = std::min(brute, closestPointsSegmentTriangle(bc[k], bc[(k + 1) % 3], a0, a1, a2, s, t));
                }
                (void)tb;
            });
        });
        double d;
        Vec3 pa, pb;
        std::string msg;
        ASSERT_TRUE(minDistance(a, b, kMinDistancePairLimit, d, pa, pb, msg));
        EXPECT_DOUBLE_EQ(d, brute) << "round " << round;
        // The points have to be as far apart as the distance says; which pair is nearest is left
        // open.
        EXPECT_NEAR(vecDistance(pa, pb), d, 1e-12);
    }
}

}  // namespace
