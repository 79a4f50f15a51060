#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "mesh/mesh_query.h"
#include "mesh/refine.h"
#include "model/polyline3d.h"
#include "model/primitives.h"

namespace {

// The unit square split along its diagonal 0–2: the two triangles share
// their longest edge.
TriMesh square() { return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, {}}; }

// A flat n × n grid of unit squares, each split along a diagonal.
TriMesh grid(int n) {
    TriMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.vertices.push_back({i * 1.0, j * 1.0, 0});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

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
    auto list = [](const EdgeTriangleMap& map, uint64_t key) {
        std::span<const int32_t> s = map.find(key);
        return std::vector<int32_t>(s.begin(), s.end());
    };
    EdgeTriangleMap map;
    edgeTriangleMap(grid(30), map);
    edgeTriangleMap(square(), map);  // cleared first
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(list(map, undirectedEdgeKey(2, 0)), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(list(map, undirectedEdgeKey(0, 1)), (std::vector<int32_t>{0}));
    EXPECT_TRUE(map.find(undirectedEdgeKey(1, 3)).empty());
    EXPECT_TRUE(map.find(~uint64_t{0}).empty());
    EXPECT_TRUE(EdgeTriangleMap{}.find(0).empty());

    // A mesh with more edges than a closed one (every triangle apart) fills
    // the table past its first size; every edge is still found, in order.
    TriMesh soup = grid(40);
    TriMesh apart;
    for (int32_t i : soup.triangles) {
        apart.triangles.push_back(static_cast<int32_t>(apart.vertices.size()));
        apart.vertices.push_back(soup.vertices[i]);
    }
    apart.triangles.push_back(0);  // and a fan of three on one edge
    apart.triangles.push_back(1);
    apart.triangles.push_back(5);
    apart.triangles.insert(apart.triangles.end(), {1, 0, 7});
    edgeTriangleMap(apart, map);
    const int32_t nt = static_cast<int32_t>(apart.triangles.size() / 3);
    EXPECT_EQ(map.size(), 3u * (nt - 2) + 4);
    EXPECT_EQ(list(map, undirectedEdgeKey(0, 1)), (std::vector<int32_t>{0, nt - 2, nt - 1}));
    for (int32_t t = 0; t + 2 < nt; ++t)
        EXPECT_EQ(list(map, undirectedEdgeKey(3 * t + 1, 3 * t + 2)), (std::vector<int32_t>{t}));

    // The apex of a fan of 3000 triangles given in scrambled order.
    TriMesh fan;
    fan.vertices.push_back({0, 0, 1});
    const int32_t spokes = 3000;
    for (int32_t i = 0; i < spokes; ++i)
        fan.vertices.push_back({std::cos(i * 2 * std::numbers::pi / spokes), std::sin(i * 2 * std::numbers::pi / spokes), 0});
    for (int32_t k = 0; k < spokes; ++k) {
        int32_t i = (k * 7) % spokes;  // 7 and 3000 are coprime
        fan.triangles.insert(fan.triangles.end(), {0, 1 + i, 1 + (i + 1) % spokes});
    }
    edgeTriangleMap(fan, map);
    EXPECT_EQ(map.size(), 2u * spokes);
    std::vector<int32_t> triangleOfSpoke(spokes);  // the triangle starting at spoke i
    for (int32_t k = 0; k < spokes; ++k) triangleOfSpoke[(k * 7) % spokes] = k;
    for (int32_t k = 0; k < spokes; ++k) {
        int32_t i = (k * 7) % spokes, before = triangleOfSpoke[(i + spokes - 1) % spokes];
        std::vector<int32_t> want = {std::min(k, before), std::max(k, before)};
        ASSERT_EQ(list(map, undirectedEdgeKey(0, 1 + i)), want) << k;
    }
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

TEST(RefineMeshNear, HardCapHoldsWhenTheCallerSetsNoLimit) {
    // 1000 × 999 squares: 1,998,000 triangles, just under the cap.
    TriMesh m;
    const int nx = 1000, ny = 999;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) m.vertices.push_back({i * 1.0, j * 1.0, 0});
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            int32_t a = j * (nx + 1) + i, b = a + 1, c = a + nx + 2, d = a + nx + 1;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    SculptWeights w;
    EXPECT_GT(refineMeshNear(m, w, {0, 0, 0}, -1, 1e-9, INT64_MAX), 0);
    EXPECT_GE(triangles(m), kMaxRefinedTriangles);
    EXPECT_LE(triangles(m), kMaxRefinedTriangles + 1);
    EXPECT_EQ(w.weight.size(), m.vertices.size());
    EXPECT_EQ(refineMeshNear(m, w, {0, 0, 0}, -1, 1e-9, INT64_MAX), 0);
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

// Refinement as plainly stated: each pass marks every triangle anew and maps
// every edge of the mesh anew.
int refinePassByPass(TriMesh& m, SculptWeights& w, Vec3 point, double reach, double target, int64_t limit) {
    resizeWeightArrays(w, m.vertices.size());
    int total = 0;
    for (int iter = 0; iter < 40 && triangles(m) < std::min(limit, kMaxRefinedTriangles); ++iter) {
        std::vector<uint8_t> marks(static_cast<size_t>(triangles(m)), 0);
        bool any = false;
        for (int t = 0; t < triangles(m); ++t) {
            const MeshEdge e = longestEdge(m, t);
            if (e.a < 0 || !(e.length > target)) continue;
            bool near = reach < 0;
            for (int k = 0; k < 3 && !near; ++k)
                near = pointSegmentDistance(point, m.vertices[m.triangles[3 * t + k]],
                                            m.vertices[m.triangles[3 * t + (k + 1) % 3]]) <= reach;
            if (near) {
                marks[t] = 1;
                any = true;
            }
        }
        if (!any) break;
        EdgeTriangleMap map;
        edgeTriangleMap(m, map);
        const int n = subdivideMarked(m, w, marks, map, limit);
        if (n == 0) break;
        total += n;
    }
    return total;
}

// Later passes look again only at the triangles the last pass marked or
// changed, and keep their edge lookups up to date instead of mapping the
// mesh again: the result is the plain one to the bit, presses after a
// grown zone, a triangle limit, a whole-mesh refinement and a damaged mesh
// (an edge listed twice by a folded triangle, indices out of range)
// included.
TEST(RefineMeshNear, SameAsMarkingAndMappingEveryPassAfresh) {
    TriMesh folded = box();
    folded.triangles.insert(folded.triangles.end(), {0, 1, 0, 2, 1 << 30, 3, 4, -1, 5});
    struct Step {
        Vec3 point;
        double reach, target;
        int64_t limit;
    };
    const struct {
        TriMesh mesh;
        std::vector<Step> steps;
    } cases[] = {
        {sphereMesh(Plane{}, {0, 0, 0}, 10), {{{0, 0, 10}, 2, 0.4, 300000}, {{0, 0, 10}, 5, 0.6, 300000},
                                              {{7, 0, 7}, 3, 0.2, 300000}}},
        {sphereMesh(Plane{}, {0, 0, 0}, 10), {{{0, 0, 10}, 4, 0.1, 3000}}},
        {box(), {{{20, 10, 10}, 3, 1, 300000}, {{0, 0, 0}, -1, 4, 300000}, {{40, 20, 0}, 6, 0.5, 300000}}},
        {folded, {{{0, 0, 0}, 12, 1.5, 300000}, {{0, 0, 0}, -1, 3, 300000}}},
    };
    for (const auto& c : cases) {
        TriMesh fast = c.mesh, plain = c.mesh;
        SculptWeights fw, pw;
        for (const Step& s : c.steps) {
            // A zone on the mesh, so the weights of new vertices are checked too.
            VertexAdjacency adj;
            vertexAdjacencyCsr(plain, adj);
            geodesicRegion(plain, adj, pw, 0, plain.vertices[static_cast<size_t>(plain.triangles[0])], 8, false);
            fw = pw;
            const int n = refineMeshNear(fast, fw, s.point, s.reach, s.target, s.limit);
            EXPECT_GT(n, 0);
            EXPECT_EQ(n, refinePassByPass(plain, pw, s.point, s.reach, s.target, s.limit));
            ASSERT_EQ(fast.triangles, plain.triangles);
            ASSERT_EQ(fast.vertices.size(), plain.vertices.size());
            for (size_t i = 0; i < fast.vertices.size(); ++i) ASSERT_EQ(fast.vertices[i], plain.vertices[i]) << i;
            EXPECT_EQ(fw.reach, pw.reach);
            EXPECT_EQ(fw.shield, pw.shield);
            EXPECT_EQ(fw.weight, pw.weight);
        }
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

// Refinement for a pull done plainly: every pass displaces the whole mesh,
// maps all its edges and marks the triangles on each weighted edge that the
// pull would bend.
int refineForDisplacementPassByPass(TriMesh& m, SculptWeights& w, Vec3 dir, double amount, bool alongNormals,
                                    int64_t limit) {
    resizeWeightArrays(w, m.vertices.size());
    const double size = meshDiagonal(m);
    const double smoothCos = std::cos(25 * std::numbers::pi / 180), bentCos = std::cos(9 * std::numbers::pi / 180);
    int total = 0;
    for (int iter = 0; iter < 14 && triangles(m) < limit; ++iter) {
        const TriMesh trial = displaceByWeights(m, alongNormals ? vertexNormals(m) : std::vector<Vec3>{}, w.weight,
                                                dir, amount, alongNormals);
        EdgeTriangleMap map;
        edgeTriangleMap(m, map);
        std::vector<uint8_t> marks(static_cast<size_t>(triangles(m)), 0);
        for (size_t e = 0; e < map.size(); ++e) {
            const std::span<const int32_t> tris = map.triangles(e);
            const uint64_t key = map.key(e);
            if (tris.size() != 2 || !(w.weight[key >> 32] > 0 || w.weight[key & 0xffffffffu] > 0)) continue;
            if (vecDot(triangleUnitNormal(m, tris[0]), triangleUnitNormal(m, tris[1])) < smoothCos) continue;
            if (vecDot(triangleUnitNormal(trial, tris[0]), triangleUnitNormal(trial, tris[1])) < bentCos)
                marks[tris[0]] = marks[tris[1]] = 1;
        }
        for (int t = 0; t < triangles(m); ++t)
            if (marks[t] && longestEdge(m, t).length < 1e-5 * size) marks[t] = 0;
        const int n = subdivideMarked(m, w, marks, map, limit);
        if (n == 0) break;
        total += n;
    }
    return total;
}

// A pull looks only at the edges around its zone, through triangle lists
// kept up to date between passes, displacing only the corners it reads: the
// result is the plain one to the bit, pulls out and in, along the arrow and
// along each point's normal, a pull cut short by the triangle limit, a
// second pull of the refined mesh and a damaged mesh (a folded triangle,
// indices out of range) included.
TEST(RefineForDisplacement, SameAsDisplacingAndMappingTheWholeMeshEveryPass) {
    TriMesh damaged = box();
    SculptWeights unused;
    refineMeshNear(damaged, unused, {0, 0, 0}, -1, 5, 300000);
    damaged.triangles.insert(damaged.triangles.end(), {0, 1, 0, 2, 1 << 30, 3, 4, -1, 5});
    struct Pull {
        Vec3 point;     // the zone's centre, on the mesh
        double radius;  // of the zone
        Vec3 dir;
        double amount;
        bool alongNormals;
        int64_t limit;
    };
    const struct {
        TriMesh mesh;
        std::vector<Pull> pulls;
    } cases[] = {
        {sphereMesh(Plane{}, {0, 0, 0}, 10),
         {{{0, 0, 10}, 4, {0, 0, 1}, 6, false, 400000}, {{0, 0, 10}, 2, {0, 0, 1}, 15, false, 400000}}},
        {sphereMesh(Plane{}, {0, 0, 0}, 10), {{{7.07, 0, 7.07}, 5, {0.7071, 0, 0.7071}, -4, true, 400000}}},
        {sphereMesh(Plane{}, {0, 0, 0}, 10), {{{0, 0, 10}, 3, {0, 0, 1}, 20, false, 2400}}},
        {damaged, {{{20, 10, 10}, 8, {0, 0, 1}, 6, false, 400000}, {{20, 10, 10}, 4, {0, 0, 1}, 9, true, 400000}}},
    };
    for (const auto& c : cases) {
        TriMesh fast = c.mesh, plain = c.mesh;
        SculptWeights fw, pw;
        for (const Pull& p : c.pulls) {
            SCOPED_TRACE(testing::Message() << "pull of " << p.amount << " at " << p.point.x << " " << p.point.z);
            // The zone grown on the plain mesh around the vertex nearest the point.
            VertexAdjacency adj;
            vertexAdjacencyCsr(plain, adj);
            double dist = 0;
            const Vec3 from = p.point + p.dir * 5;
            const int32_t tri = pickTriangle(plain, from, p.dir * -1, dist);
            ASSERT_GE(tri, 0);
            pw = SculptWeights{};
            geodesicRegion(plain, adj, pw, tri, from + p.dir * (-dist), p.radius, false);
            fw = pw;
            const int n = refineForDisplacementPassByPass(plain, pw, p.dir, p.amount, p.alongNormals, p.limit);
            EXPECT_GT(n, 0);
            EXPECT_EQ(refineForDisplacement(fast, fw, p.dir, p.amount, p.alongNormals, p.limit), n);
            ASSERT_EQ(fast.triangles, plain.triangles);
            ASSERT_EQ(fast.vertices.size(), plain.vertices.size());
            for (size_t i = 0; i < fast.vertices.size(); ++i) ASSERT_EQ(fast.vertices[i], plain.vertices[i]) << i;
            EXPECT_EQ(fw.reach, pw.reach);
            EXPECT_EQ(fw.shield, pw.shield);
            EXPECT_EQ(fw.weight, pw.weight);
        }
    }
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

    // A triangle folded onto one of its edges (a, b, a) lists that edge twice.
    TriMesh folded = square();
    folded.triangles.insert(folded.triangles.begin(), {0, 1, 0});
    SculptWeights fw;
    EXPECT_GT(refineMeshNear(folded, fw, {0, 0, 0}, -1, 0.3, 1000), 0);
    EXPECT_NEAR(meshArea(folded), 1, 1e-12);
    expectWeightsInStep(folded, fw);
}

}  // namespace
