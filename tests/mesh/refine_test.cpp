#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mesh/mesh_query.h"
#include "mesh/refine.h"
#include "model/polyline3d.h"
#include "model/primitives.h"

namespace {

// The unit square split along its diagonal 0–2: the two triangles share
// their longest edge.
TriMesh square() { return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, {}}; }

TriMesh box() {
    Plane xy;
    return boxMesh(xy, {0, 0, 0}, {40, 20, 0}, 10);
}

int triangles(const TriMesh& m) { return static_cast<int>(m.triangles.size() / 3); }

double longestEdgeOf(const TriMesh& m) {
    double most = 0;
    for (int t = 0; t < triangles(m); ++t) most = std::max(most, longestEdge(m, t).length);
    return most;
}

void expectWeightsInStep(const TriMesh& m, const SculptWeights& w) {
    ASSERT_EQ(w.reach.size(), m.vertices.size());
    ASSERT_EQ(w.shield.size(), m.vertices.size());
    ASSERT_EQ(w.weight.size(), m.vertices.size());
    for (size_t i = 0; i < w.weight.size(); ++i) EXPECT_EQ(w.weight[i], sculptWeight(w.reach[i], w.shield[i])) << i;
}

TEST(EdgeTriangleMap, ListsTheTrianglesOfEachEdgeInOrder) {
    EdgeTriangleMap map;
    map[12345] = {7};
    edgeTriangleMap(square(), map);
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.at(undirectedEdgeKey(2, 0)), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(map.at(undirectedEdgeKey(0, 1)), (std::vector<int32_t>{0}));
    EXPECT_EQ(map.count(12345), 0u);
}

TEST(LongestEdge, LongestWithTiesToTheSmallerKey) {
    TriMesh m = square();
    MeshEdge e = longestEdge(m, 0);
    EXPECT_EQ(undirectedEdgeKey(e.a, e.b), undirectedEdgeKey(0, 2));
    EXPECT_NEAR(e.length, std::sqrt(2.0), 1e-15);
    // An equilateral triangle: all equal, the smallest key wins whatever the
    // corner order.
    TriMesh eq{{{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}}, {2, 1, 0, 1, 0, 2}, {}};
    for (int t = 0; t < 2; ++t) EXPECT_EQ(undirectedEdgeKey(longestEdge(eq, t).a, longestEdge(eq, t).b), undirectedEdgeKey(0, 1));
    EXPECT_EQ(longestEdge(m, 2).a, -1);
    m.triangles[4] = 9;
    EXPECT_EQ(longestEdge(m, 1).a, -1);
}

TEST(SubdivideMarked, SharedLongestEdgeIsSplitOnceWithCappedMeanWeights) {
    TriMesh m = square();
    SculptWeights w;
    w.reach = {0, 0.5f, 1.5f, 4};
    w.shield = {4, 4, 4, 0.5f};
    w.weight = {1, 0.5f, 0, 0};
    EdgeTriangleMap map;
    edgeTriangleMap(m, map);
    EXPECT_EQ(subdivideMarked(m, w, {1, 1}, map, 1000), 1);
    EXPECT_EQ(triangles(m), 4);
    ASSERT_EQ(m.vertices.size(), 5u);
    EXPECT_EQ(m.vertices[4], (Vec3{0.5, 0.5, 0}));
    // Ends 0 and 2: reach (0 + 1.5) / 2, shield (4 capped to 2 twice) / 2.
    EXPECT_FLOAT_EQ(w.reach[4], 0.75f);
    EXPECT_FLOAT_EQ(w.shield[4], 2.0f);
    expectWeightsInStep(m, w);
    EXPECT_NEAR(meshArea(m), 1, 1e-15);
    for (int t = 0; t < 4; ++t) EXPECT_NEAR(triangleUnitNormal(m, t).z, 1, 1e-15);
}

TEST(SubdivideMarked, BoundaryLongestEdgeSplitsAlone) {
    EdgeTriangleMap map;
    TriMesh lone{{{0, 0, 0}, {3, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {}};
    SculptWeights lw;
    edgeTriangleMap(lone, map);
    EXPECT_EQ(subdivideMarked(lone, lw, {1}, map, 1000), 1);
    EXPECT_EQ(triangles(lone), 2);
    EXPECT_EQ(lone.vertices.back(), (Vec3{1.5, 0.5, 0}));
    EXPECT_NEAR(meshArea(lone), 1.5, 1e-15);
    expectWeightsInStep(lone, lw);
}

TEST(SubdivideMarked, WalksTheLongestEdgePathToItsEnd) {
    // Marked triangle 0 (0,1,2) has its longest edge 1–2 shared with a larger
    // triangle whose own longest edge 1–3 is a boundary: that one splits first.
    TriMesh m{{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0.5, 4, 0}}, {0, 1, 2, 2, 1, 3}, {}};
    ASSERT_EQ(undirectedEdgeKey(longestEdge(m, 1).a, longestEdge(m, 1).b), undirectedEdgeKey(1, 3));
    SculptWeights w;
    EdgeTriangleMap map;
    edgeTriangleMap(m, map);
    EXPECT_EQ(subdivideMarked(m, w, {1, 0}, map, 1000), 1);
    EXPECT_EQ(m.vertices.back(), (Vec3{1.25, 2, 0}));
    EXPECT_EQ(triangles(m), 3);
    // Triangle 0 is untouched this pass.
    EXPECT_EQ((std::vector<int32_t>(m.triangles.begin(), m.triangles.begin() + 3)), (std::vector<int32_t>{0, 1, 2}));
}

TEST(SubdivideMarked, NothingAtTheLimitOrWithoutMarks) {
    TriMesh m = square();
    SculptWeights w;
    EdgeTriangleMap map;
    edgeTriangleMap(m, map);
    EXPECT_EQ(subdivideMarked(m, w, {1, 1}, map, 2), 0);
    EXPECT_EQ(subdivideMarked(m, w, {}, map, 1000), 0);
    EXPECT_EQ(subdivideMarked(m, w, {1, 1}, map, -5), 0);
    EXPECT_EQ(triangles(m), 2);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(w.weight.size(), 4u);  // brought to the vertex count all the same
}

TEST(RefineMeshNear, WholeMeshUntilNoEdgeIsLong) {
    TriMesh m = box();
    const double volume = meshVolume(m);
    SculptWeights w;
    int n = refineMeshNear(m, w, {0, 0, 0}, -1, 5, 300000);
    EXPECT_GT(n, 0);
    EXPECT_LE(longestEdgeOf(m), 5);
    EXPECT_TRUE(isClosedMesh(m));  // conforming: no hanging vertex anywhere
    EXPECT_NEAR(meshVolume(m), volume, 1e-9 * volume);
    expectWeightsInStep(m, w);
    for (float x : w.weight) EXPECT_EQ(x, 0.0f);
}

TEST(RefineMeshNear, OnlyNearThePoint) {
    TriMesh m = box();
    SculptWeights w;
    EXPECT_GT(refineMeshNear(m, w, {20, 10, 10}, 3, 1, 300000), 0);
    EXPECT_TRUE(isClosedMesh(m));
    for (int t = 0; t < triangles(m); ++t) {
        const int32_t* tri = &m.triangles[3 * t];
        double d = 1e300;
        for (int k = 0; k < 3; ++k)
            d = std::min(d, pointSegmentDistance({20, 10, 10}, m.vertices[tri[k]], m.vertices[tri[(k + 1) % 3]]));
        if (d <= 3) {
            EXPECT_LE(longestEdge(m, t).length, 1) << t;
        }
    }
    EXPECT_GT(longestEdgeOf(m), 20);  // far corners keep their long edges
}

TEST(RefineMeshNear, StopsAtTheTriangleLimit) {
    TriMesh m = box();
    SculptWeights w;
    EXPECT_GT(refineMeshNear(m, w, {0, 0, 0}, -1, 0.01, 500), 0);
    // Splitting one edge of a closed mesh adds two triangles.
    EXPECT_GE(triangles(m), 500);
    EXPECT_LE(triangles(m), 501);
    EXPECT_TRUE(isClosedMesh(m));
}

TEST(RefineMeshNear, RefusesWithoutChange) {
    struct {
        double reach, target;
        Vec3 point;
    } cases[] = {{-1, 0, {}}, {-1, -2, {}}, {-1, std::nan(""), {}}, {std::nan(""), 1, {}},
                 {5, 1, {std::nan(""), 0, 0}}, {-1, INFINITY, {}}};
    for (auto c : cases) {
        TriMesh m = box();
        SculptWeights w;
        EXPECT_EQ(refineMeshNear(m, w, c.point, c.reach, c.target, 300000), 0);
        EXPECT_EQ(m.triangles, box().triangles);
    }
}

TEST(RefineMeshNear, NewVerticesInterpolateThePressedZone) {
    TriMesh m = box();
    SculptWeights w;
    refineMeshNear(m, w, {0, 0, 0}, -1, 4, 300000);
    VertexAdjacency adj;
    vertexAdjacencyCsr(m, adj);
    double dist = 0;
    int32_t t = pickTriangle(m, {20, 10, 20}, {0, 0, -1}, dist);
    geodesicRegion(m, adj, w, t, {20, 10, 10}, 6, false);
    const size_t before = m.vertices.size();
    EXPECT_GT(refineMeshNear(m, w, {20, 10, 10}, 6, 1, 300000), 0);
    expectWeightsInStep(m, w);
    for (size_t i = before; i < m.vertices.size(); ++i) {
        EXPECT_LE(w.reach[i], 2.0f);
        // A mean of straight distances over the radius never undershoots.
        EXPECT_GE(w.reach[i] + 1e-6f, static_cast<float>(vecDistance(m.vertices[i], {20, 10, 10}) / 6));
    }
}

TEST(RefineForDisplacement, RefinesWhereAPullWouldBend) {
    TriMesh m = box();
    SculptWeights w;
    refineMeshNear(m, w, {0, 0, 0}, -1, 5, 300000);
    VertexAdjacency adj;
    vertexAdjacencyCsr(m, adj);
    double dist = 0;
    geodesicRegion(m, adj, w, pickTriangle(m, {20, 10, 20}, {0, 0, -1}, dist), {20, 10, 10}, 8, false);
    const int before = triangles(m);
    int n = refineForDisplacement(m, w, {0, 0, 1}, 6, false, 400000);
    EXPECT_GT(n, 0);
    EXPECT_GT(triangles(m), before);
    EXPECT_TRUE(isClosedMesh(m));
    expectWeightsInStep(m, w);
    // Only the top face holds the zone: the bottom is never refined.
    int bottomTriangles = 0;
    for (int t = 0; t < triangles(m); ++t)
        if (triangleUnitNormal(m, t).z < -0.99) ++bottomTriangles;
    TriMesh ref = box();
    SculptWeights rw;
    refineMeshNear(ref, rw, {0, 0, 0}, -1, 5, 300000);
    int refBottom = 0;
    for (int t = 0; t < triangles(ref); ++t)
        if (triangleUnitNormal(ref, t).z < -0.99) ++refBottom;
    EXPECT_EQ(bottomTriangles, refBottom);
}

TEST(RefineForDisplacement, NothingForATinyAmountNoZoneOrACrease) {
    TriMesh m = box();
    SculptWeights w;
    refineMeshNear(m, w, {0, 0, 0}, -1, 5, 300000);
    const TriMesh refined = m;
    EXPECT_EQ(refineForDisplacement(m, w, {0, 0, 1}, 1e-13, false, 400000), 0);
    EXPECT_EQ(refineForDisplacement(m, w, {0, 0, 1}, 5, true, 400000), 0);  // all weights 0
    EXPECT_EQ(m.triangles, refined.triangles);

    // Two faces folded at 90°: however far they are pulled, the crease stays.
    TriMesh fold{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 3, 1}, {}};
    SculptWeights all;
    resizeWeightArrays(all, 4);
    all.weight = {0, 0, 1, 1};
    EXPECT_EQ(refineForDisplacement(fold, all, {0, 0, 1}, 5, false, 400000), 0);
    EXPECT_EQ(triangles(fold), 2);
}

TEST(Refine, DamagedTrianglesAreNeverSplit) {
    TriMesh m = square();
    const int32_t far = 1 << 30;
    m.triangles.insert(m.triangles.end(), {0, 2, far, 1, -3, 2, 5});  // two bad triangles and a loose index
    SculptWeights w;
    EXPECT_GT(refineMeshNear(m, w, {0, 0, 0}, -1, 0.3, 1000), 0);
    EXPECT_EQ((std::vector<int32_t>(m.triangles.begin() + 6, m.triangles.begin() + 12)),
              (std::vector<int32_t>{0, 2, far, 1, -3, 2}));
    // The loose index is gone rather than shifting every appended triangle.
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    double area = 0;
    for (int t = 0; t < triangles(m); ++t)
        if (t != 2 && t != 3) area += vecLength(triangleNormal(m, t)) / 2;
    EXPECT_NEAR(area, 1, 1e-12);
    EXPECT_LE(longestEdgeOf(m), 0.3);
    expectWeightsInStep(m, w);
}

}  // namespace
