/*
 * Checks the sculpting functions on small meshes whose right answers can be worked out by hand:
 * flat grids, boxes, spheres and a thin closed plate. Presses follow one path: build the vertex
 * adjacency of a mesh, find a start triangle, then let geodesicRegion fill the reach, shield and
 * weight arrays that run parallel to the vertices. Later steps read those weights to find a
 * region's centre or to displace vertices. The adjacency must come from the mesh being pressed,
 * and repeated presses on one SculptWeights build on what it already holds. Other tests cover
 * picking, normals, grips and vertex moves, with bad radii, indices and triangles mixed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mesh/sculpt.h"
#include "model/primitives.h"

namespace {

// A flat square grid in z = 0 of n × n vertices, spacing s, facing +z.
TriMesh grid(int n, double s) {
    TriMesh m;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m.vertices.push_back({i * s, j * s, 0});
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Both triangles run counter-clockwise seen from +z and share the diagonal a–c. For n
            // = 3 the first cell is a = 0, b = 1, c = 4, d = 3.
            int32_t a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

// Every triangle with corners of its own: the faces no longer share vertices.
TriMesh unwelded(const TriMesh& m) {
    TriMesh out;
    // Vertices are copied in index order, so output triangle t owns vertices 3t to 3t + 2 and a
    // corner shared by k triangles appears k times.
    for (int32_t i : m.triangles) {
        out.triangles.push_back(static_cast<int32_t>(out.vertices.size()));
        out.vertices.push_back(m.vertices[i]);
    }
    return out;
}

// A closed plate: the grid on top at z = thickness, a reversed copy at z = 0
// and walls joining their rims.
TriMesh thinPlate(int n, double s, double thickness) {
    TriMesh top = grid(n, s);
    TriMesh m = top;
    // Top vertices keep the indices 0 to nv − 1 and the bottom copy of vertex i is nv + i; the
    // walls below rely on this offset.
    const int32_t nv = static_cast<int32_t>(top.vertices.size());
    for (Vec3& v : m.vertices) v.z = thickness;
    for (Vec3 v : top.vertices) m.vertices.push_back(v);
    // Swapping the last two corners turns the bottom faces towards −z, so that the plate faces
    // outward all round.
    for (size_t t = 0; t < top.triangles.size(); t += 3)
        m.triangles.insert(m.triangles.end(),
                           {nv + top.triangles[t], nv + top.triangles[t + 2], nv + top.triangles[t + 1]});
    std::vector<int32_t> rim;  // counter-clockwise seen from above
    // Each of the four loops stops short of its last corner, which the next loop starts with. The
    // rim therefore lists its 4(n − 1) vertices once each.
    for (int i = 0; i + 1 < n; ++i) rim.push_back(i);
    for (int j = 0; j + 1 < n; ++j) rim.push_back(j * n + n - 1);
    for (int i = n - 1; i > 0; --i) rim.push_back((n - 1) * n + i);
    for (int j = n - 1; j > 0; --j) rim.push_back(j * n);
    for (size_t k = 0; k < rim.size(); ++k) {
        // The modulo joins the last rim vertex back to the first. Each wall runs along the top
        // from b to a, against the direction of the top face there, which keeps the surface
        // consistently oriented and closed.
        int32_t a = rim[k], b = rim[(k + 1) % rim.size()];
        m.triangles.insert(m.triangles.end(), {a + nv, b + nv, b, a + nv, b, a});
    }
    return m;
}

// Returns the first triangle in index order that has v as a corner, or −1 when none does. The
// division by 3 turns a position in the index list into a triangle number.
int32_t triangleAtVertex(const TriMesh& m, int32_t v) {
    for (size_t i = 0; i < m.triangles.size(); ++i)
        if (m.triangles[i] == v) return static_cast<int32_t>(i / 3);
    return -1;
}

// Presses once on fresh weights, with the zone centred exactly on a vertex, so that vertex ends up
// at distance 0 and full weight.
SculptWeights pressed(const TriMesh& m, int32_t vertex, double radius) {
    VertexAdjacency adj;
    vertexAdjacencyCsr(m, adj);
    SculptWeights w;
    geodesicRegion(m, adj, w, triangleAtVertex(m, vertex), m.vertices[vertex], radius, false);
    return w;
}

TEST(SculptWeights, FalloffAndWeightFormula) {
    EXPECT_DOUBLE_EQ(sculptFalloff(0), 1);
    EXPECT_NEAR(sculptFalloff(0.5), 0.5, 1e-15);
    EXPECT_EQ(sculptFalloff(1), 0);
    EXPECT_EQ(sculptFalloff(4), 0);
    // NaN has to count as outside the radius; otherwise one bad distance would spread into the
    // weights.
    EXPECT_EQ(sculptFalloff(std::nan("")), 0);
    // The shield scales the falloff of the reach: reach 0.5 gives 0.5, and a shield of 0.5 halves
    // that to 0.25. Shield 0 blocks everything, shield 1 or more blocks nothing. The last case is
    // (1 + cos 45°) / 2.
    struct {
        float reach, shield, weight;
    } cases[] = {{0, 4, 1}, {0.5f, 4, 0.5f}, {0.5f, 0.5f, 0.25f}, {0, 0, 0}, {1, 4, 0}, {0.25f, 1, 0.8535534f}};
    SculptWeights w;
    for (auto c : cases) {
        w.reach.push_back(c.reach);
        w.shield.push_back(c.shield);
    }
    updateSculptWeights(w);
    ASSERT_EQ(w.weight.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(w.weight[i], cases[i].weight, 1e-6) << i;
}

TEST(SculptWeights, ResetAndResizeKeepTheArraysParallel) {
    SculptWeights w;
    resizeWeightArrays(w, 5);
    w.reach[2] = 0.1f;
    w.shield[3] = 0.2f;
    w.weight[2] = 0.9f;
    resizeWeightArrays(w, 7);
    // New entries start at 4, well past 1 where the falloff ends, so an added vertex is neither
    // pressed nor shielded and its weight 0 agrees with the formula.
    EXPECT_EQ(w.reach[6], 4.0f);
    EXPECT_EQ(w.shield[6], 4.0f);
    EXPECT_EQ(w.weight[6], 0.0f);
    EXPECT_EQ(w.reach[2], 0.1f);
    // Resetting clears the values but keeps the length, so the arrays still match a mesh of 7
    // vertices.
    resetSculptBuffers(w);
    ASSERT_EQ(w.weight.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(w.reach[i], 4.0f);
        EXPECT_EQ(w.shield[i], 4.0f);
        EXPECT_EQ(w.weight[i], 0.0f);
    }
}

TEST(PointSegmentDistance, ClampsToTheEnds) {
    EXPECT_DOUBLE_EQ(pointSegmentDistance({5, 3, 0}, {0, 0, 0}, {10, 0, 0}), 3);
    // The nearest point of the line lies before the segment's start, so the distance is taken to
    // the end itself: a 3-4-5 triangle. The next line does the same past the far end.
    EXPECT_DOUBLE_EQ(pointSegmentDistance({-3, 4, 0}, {0, 0, 0}, {10, 0, 0}), 5);
    EXPECT_DOUBLE_EQ(pointSegmentDistance({13, 4, 0}, {0, 0, 0}, {10, 0, 0}), 5);
    // A segment of zero length is treated as a point, with no division by its length.
    EXPECT_DOUBLE_EQ(pointSegmentDistance({3, 4, 0}, {0, 0, 0}, {0, 0, 0}), 5);
}

TEST(VertexNormals, FollowTheSurfaceAndDefaultUpward) {
    TriMesh g = grid(4, 1);
    g.vertices.push_back({9, 9, 9});  // used by no triangle
    for (Vec3 n : vertexNormals(g)) {
        EXPECT_NEAR(n.z, 1, 1e-12);
        EXPECT_NEAR(vecLength(n), 1, 1e-12);
    }
    Plane xy;
    TriMesh s = sphereMesh(xy, {1, 2, 3}, 5);
    std::vector<Vec3> n = vertexNormals(s);
    ASSERT_EQ(n.size(), s.vertices.size());
    // A cosine above 0.99 allows about 8° between the averaged normal and the true radial
    // direction, room for the facets of the sphere.
    for (size_t i = 0; i < n.size(); ++i) EXPECT_GT(vecDot(n[i], vecNormalize(s.vertices[i] - Vec3{1, 2, 3})), 0.99);
    EXPECT_TRUE(vertexNormals(TriMesh{}).empty());
}

TEST(TriangleUnitNormal, UnitOrZero) {
    TriMesh g = grid(2, 3);
    EXPECT_NEAR(triangleUnitNormal(g, 0).z, 1, 1e-15);
    // A 2 × 2 grid has only triangles 0 and 1, so index 5 is out of range and yields the zero
    // vector.
    EXPECT_EQ(triangleUnitNormal(g, 5), (Vec3{0, 0, 0}));
    // Putting two corners of triangle 0 in the same place leaves it without area, hence without a
    // direction to normalise.
    g.vertices[1] = g.vertices[0];
    EXPECT_EQ(triangleUnitNormal(g, 0), (Vec3{0, 0, 0}));
}

TEST(PickTriangle, NearestTriangleInFront) {
    Plane xy;
    TriMesh box = boxMesh(xy, {0, 0, 0}, {10, 10, 0}, 10);
    double dist = 0;
    int32_t t = pickTriangle(box, {3, 4, 20}, {0, 0, -2}, dist);
    ASSERT_GE(t, 0);
    // The ray falls 10 from z = 20 to the top at z = 10, and a direction of length 2 covers that
    // in 5 units.
    EXPECT_NEAR(dist, 5, 1e-12);  // units of |dir|
    EXPECT_GT(triangleUnitNormal(box, t).z, 0.99);
    // From inside only the far side is in front.
    t = pickTriangle(box, {3, 4, 5}, {0, 0, -1}, dist);
    ASSERT_GE(t, 0);
    EXPECT_NEAR(dist, 5, 1e-12);
    EXPECT_LT(triangleUnitNormal(box, t).z, -0.99);
    EXPECT_EQ(pickTriangle(box, {30, 4, 20}, {0, 0, -1}, dist), -1);
    EXPECT_EQ(dist, 1e300);
    // Two indices do not make a whole triangle, so there is nothing to hit.
    TriMesh two{box.vertices, {0, 1}, {}};
    EXPECT_EQ(pickTriangle(two, {3, 4, 20}, {0, 0, -1}, dist), -1);
}

TEST(VertexAdjacency, TwoEntriesPerTriangleCorner) {
    Plane xy;
    TriMesh box = boxMesh(xy, {0, 0, 0}, {1, 1, 0}, 1);
    VertexAdjacency adj;
    vertexAdjacencyCsr(box, adj);
    ASSERT_EQ(adj.offsets.size(), box.vertices.size() + 1);
    EXPECT_EQ(adj.offsets[0], 0);
    // Each triangle lists, at each of its corners, the other two: 6 entries for 3 indices.
    // Duplicates are kept, so the entry count follows from the index count alone.
    EXPECT_EQ(adj.neighbours.size(), 2 * box.triangles.size());
    std::vector<int> corners(box.vertices.size(), 0);
    for (int32_t i : box.triangles) ++corners[i];
    for (size_t v = 0; v < box.vertices.size(); ++v) {
        EXPECT_EQ(adj.offsets[v + 1] - adj.offsets[v], 2 * corners[v]);
        // On a closed surface every neighbour comes twice.
        for (int32_t i = adj.offsets[v]; i < adj.offsets[v + 1]; ++i) {
            int32_t n = adj.neighbours[i];
            EXPECT_EQ(std::count(adj.neighbours.begin() + adj.offsets[v], adj.neighbours.begin() + adj.offsets[v + 1], n),
                      2);
        }
    }
}

TEST(GeodesicRegion, PressGradesTheZoneOutToItsRadius) {
    TriMesh g = grid(41, 1);
    const int32_t centre = 20 * 41 + 20;
    SculptWeights w = pressed(g, centre, 10);
    ASSERT_EQ(w.weight.size(), g.vertices.size());
    EXPECT_FLOAT_EQ(w.weight[centre], 1.0f);
    int inside = 0;
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        double d = vecDistance(g.vertices[i], g.vertices[centre]);
        if (d >= 10) {
            EXPECT_EQ(w.weight[i], 0.0f) << i;
        } else {
            // The weight follows the straight distance to the pressed point, not the length of the
            // path along the edges, which on this grid can be up to √2 times longer.
            EXPECT_NEAR(w.weight[i], sculptFalloff(d / 10), 1e-6) << i;
            ++inside;
        }
    }
    // The zone fits inside the grid, which extends 20 from the centre, and 305 grid points lie
    // strictly within 10. The bound also catches a zone that stops early.
    EXPECT_GT(inside, 300);
}

TEST(GeodesicRegion, ProtectionClearsTheCentreAndANewInfluenceClearsProtection) {
    TriMesh g = grid(41, 1);
    VertexAdjacency adj;
    vertexAdjacencyCsr(g, adj);
    const int32_t centre = 20 * 41 + 20, side = 20 * 41 + 24;
    SculptWeights w = pressed(g, centre, 10);
    // This vertex is 6 from the centre and 2 from the protected point, so a protecting radius of 3
    // should weaken its weight without clearing it.
    const float before = w.weight[side + 2];
    geodesicRegion(g, adj, w, triangleAtVertex(g, side), g.vertices[side], 3, true);
    EXPECT_EQ(w.weight[side], 0.0f);
    EXPECT_LT(w.weight[side + 2], before);
    EXPECT_GT(w.weight[side + 2], 0.0f);
    EXPECT_FLOAT_EQ(w.weight[centre], 1.0f);  // beyond the protecting radius
    // The new press has to lift the shield as well as lower the reach; with the shield left at 0
    // the weight here would stay 0.
    geodesicRegion(g, adj, w, triangleAtVertex(g, side), g.vertices[side], 2, false);
    EXPECT_FLOAT_EQ(w.weight[side], 1.0f);
}

TEST(GeodesicRegion, NeverReachesAcrossAThinPlate) {
    TriMesh plate = thinPlate(31, 2, 1);
    ASSERT_TRUE(isClosedMesh(plate));
    double dist = 0;
    int32_t t = pickTriangle(plate, {30, 30, 5}, {0, 0, -1}, dist);
    ASSERT_GE(t, 0);
    VertexAdjacency adj;
    vertexAdjacencyCsr(plate, adj);
    SculptWeights w;
    // The bottom is only 1 away in a straight line, but along the surface the way leads 30 out to
    // the rim and back again, far beyond a radius of 10.
    geodesicRegion(plate, adj, w, t, {30, 30, 1}, 10, false);
    int top = 0;
    for (size_t i = 0; i < plate.vertices.size(); ++i) {
        if (plate.vertices[i].z < 0.5)
            EXPECT_EQ(w.weight[i], 0.0f) << "bottom vertex " << i;
        else if (w.weight[i] > 0)
            ++top;
    }
    EXPECT_GT(top, 50);
}

TEST(GeodesicRegion, BadArgumentsOnlyResize) {
    TriMesh g = grid(5, 1);
    VertexAdjacency adj;
    vertexAdjacencyCsr(g, adj);
    VertexAdjacency stale;
    vertexAdjacencyCsr(grid(4, 1), stale);
    struct {
        const VertexAdjacency* adj;
        int32_t tri;
        double radius;
    } cases[] = {{&adj, 0, 0}, {&adj, 0, -1}, {&adj, 0, std::nan("")}, {&adj, -1, 5}, {&adj, 32, 5}, {&stale, 0, 5}};
    for (auto c : cases) {
        SculptWeights w;
        geodesicRegion(g, *c.adj, w, c.tri, {0, 0, 0}, c.radius, false);
        ASSERT_EQ(w.weight.size(), g.vertices.size());
        for (float x : w.weight) EXPECT_EQ(x, 0.0f);
        for (float x : w.reach) EXPECT_EQ(x, 4.0f);
    }
}

TEST(WeightedRegionCenter, CentreAndNormalOfTheStrongestPart) {
    TriMesh g = grid(41, 1);
    const int32_t centre = 20 * 41 + 20;
    SculptWeights w = pressed(g, centre, 10);
    Vec3 c, n;
    ASSERT_TRUE(weightedRegionCenter(g, vertexNormals(g), w.weight, c, n));
    EXPECT_NEAR(vecDistance(c, g.vertices[centre]), 0, 1e-9);
    EXPECT_NEAR(n.z, 1, 1e-12);

    // A region whose strongest weight is this faint counts as none, and so does an empty weight
    // list.
    std::vector<float> faint(g.vertices.size(), 0.0009f);
    EXPECT_FALSE(weightedRegionCenter(g, vertexNormals(g), faint, c, n));
    EXPECT_FALSE(weightedRegionCenter(g, vertexNormals(g), {}, c, n));
    // Without normals the centre is still written.
    c = {};
    // A false result does not mean that c was left alone, so callers must check the return value
    // before using the normal.
    EXPECT_FALSE(weightedRegionCenter(g, {}, w.weight, c, n));
    EXPECT_NEAR(vecDistance(c, g.vertices[centre]), 0, 1e-9);
}

TEST(DisplaceByWeights, MovesOnlyWeightedVertices) {
    Plane xy;
    TriMesh s = sphereMesh(xy, {0, 0, 0}, 10);
    std::vector<float> w(s.vertices.size(), 0.0f);
    w[5] = 1.0f;
    w[7] = 0.5f;
    std::vector<Vec3> normals = vertexNormals(s);
    TriMesh along = displaceByWeights(s, normals, w, {0, 0, 1}, 2, false);
    // With the last argument true the same amount is applied along each vertex's own normal:
    // weight 0.5 still moves 1, but outward instead of along z.
    TriMesh out = displaceByWeights(s, normals, w, {0, 0, 1}, 2, true);
    EXPECT_EQ(along.triangles, s.triangles);
    for (size_t i = 0; i < s.vertices.size(); ++i) {
        Vec3 moved = along.vertices[i] - s.vertices[i];
        Vec3 swelled = out.vertices[i] - s.vertices[i];
        EXPECT_NEAR(moved.z, 2.0 * w[i], 1e-12);
        EXPECT_NEAR(vecLength(swelled), 2.0 * w[i], 1e-12);
        if (w[i] > 0) {
            EXPECT_GT(vecDot(vecNormalize(swelled), normals[i]), 0.999999);
        }
    }
    // Weights shorter than the vertex list leave the rest alone.
    TriMesh part = displaceByWeights(s, normals, {1.0f}, {1, 0, 0}, 3, false);
    EXPECT_NEAR(part.vertices[0].x - s.vertices[0].x, 3, 1e-12);
    EXPECT_EQ(part.vertices[1], s.vertices[1]);
}

TEST(GripPositions, OnePerDistinctPosition) {
    Plane xy;
    TriMesh box = unwelded(boxMesh(xy, {0, 0, 0}, {10, 20, 0}, 5));
    // Twelve triangles with three corners of their own make 36 vertices, which fall on the 8
    // corners of the box.
    ASSERT_EQ(box.vertices.size(), 36u);
    box.vertices.push_back({100, 100, 100});  // no triangle uses it
    EXPECT_EQ(gripPositions(box, 1e-9).size(), 8u);
    // A coarse cell merges nearby positions: a tenth of the diagonal here.
    TriMesh g = grid(11, 0.1);
    EXPECT_EQ(gripPositions(g, 1e-9).size(), 121u);
    EXPECT_LT(gripPositions(g, 0.2).size(), 121u);
    EXPECT_EQ(gripPositions(g, std::nan("")).size(), 121u);
}

TEST(VertexMoves, CoincidentCopiesMoveTogether) {
    Plane xy;
    TriMesh box = unwelded(boxMesh(xy, {0, 0, 0}, {10, 10, 0}, 10));
    TriMesh moved = moveVerticesNear(box, {10, 10, 10}, {12, 12, 12}, 1e-9);
    int onTarget = 0;
    for (size_t i = 0; i < box.vertices.size(); ++i) {
        if (box.vertices[i] == Vec3{10, 10, 10}) {
            EXPECT_EQ(moved.vertices[i], (Vec3{12, 12, 12}));
            ++onTarget;
        } else {
            EXPECT_EQ(moved.vertices[i], box.vertices[i]);
        }
    }
    // Three faces meet at a box corner, each with at least one copy of it. Moving only some of the
    // copies would tear the surface open.
    EXPECT_GT(onTarget, 2);

    // Each vertex moves once, even when near two listed points; the radius
    // is a fraction of the diagonal (17.3) on this box.
    TriMesh shifted = translateVerticesNear(box, {{0, 0, 0}, {0, 0, 0.05}, {10, 0, 0}}, {1, 0, 0}, 0.01);
    for (size_t i = 0; i < box.vertices.size(); ++i) {
        Vec3 p = box.vertices[i];
        // The radius comes to 0.01 · 17.3 ≈ 0.17, so the first two points both reach the corner at
        // the origin. Moving it for each of them would put it at x = 2 instead of 1.
        bool near = p == Vec3{0, 0, 0} || p == Vec3{10, 0, 0};
        Vec3 want = near ? p + Vec3{1, 0, 0} : p;
        EXPECT_EQ(shifted.vertices[i], want) << i;
    }
    // A negative or NaN radius moves nothing, even where a listed point coincides exactly with a
    // vertex.
    EXPECT_EQ(translateVerticesNear(box, {{0, 0, 0}}, {1, 0, 0}, -1).vertices, box.vertices);
    EXPECT_EQ(moveVerticesNear(box, {0, 0, 0}, {1, 1, 1}, std::nan("")).vertices, box.vertices);
}

TEST(VertexMoves, ManyPointsAgreeWithTheDirectTest) {
    TriMesh g = grid(30, 1);
    std::vector<Vec3> points;
    // Each point lies √(0.3² + 0.2²) ≈ 0.36 from its own vertex and about 0.73 from the next one,
    // so a radius of 0.4 separates them clearly, without depending on rounding.
    for (size_t i = 0; i < g.vertices.size(); i += 7) points.push_back(g.vertices[i] + Vec3{0.3, 0, 0.2});
    const double r = 0.4 / vecLength(Vec3{29, 29, 0});  // 0.4 after scaling by the diagonal
    TriMesh out = translateVerticesNear(g, points, {0, 0, 1}, r);
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        bool near = false;
        for (Vec3 p : points) near = near || vecDistance(p, g.vertices[i]) <= 0.4;
        EXPECT_EQ(out.vertices[i].z, near ? 1.0 : 0.0) << i;
    }
}

TEST(SculptHelpers, DamagedTrianglesAreSkipped) {
    TriMesh g = grid(3, 1);
    g.triangles.insert(g.triangles.end(), {0, 1, 99, -1, 2, 3, 4});  // two bad indices and a loose one
    EXPECT_EQ(vertexNormals(g).size(), g.vertices.size());
    VertexAdjacency adj;
    vertexAdjacencyCsr(g, adj);
    // Only the 8 sound triangles contribute, 6 entries each; the two damaged ones and the loose
    // index add none.
    EXPECT_EQ(adj.neighbours.size(), 6u * 8);
    SculptWeights w;
    // Triangle 8 is the first damaged one. Starting from it must leave the weights at 0 rather
    // than follow its index 99.
    geodesicRegion(g, adj, w, 8, {0, 0, 0}, 5, false);
    for (float x : w.weight) EXPECT_EQ(x, 0.0f);
    double d;
    EXPECT_GE(pickTriangle(g, {0.9, 0.1, 1}, {0, 0, -1}, d), 0);
    EXPECT_EQ(gripPositions(g, 1e-9).size(), 9u);
}

}  // namespace

namespace {

TEST(GeodesicRegion, AGrowingPressCarriesOnItsSearch) {
    // A 21 × 21 grid of unit spacing whose cells are cut along (+1, +1):
    // from the centre, a vertex i across and j up (i ≥ j ≥ 0) lies
    // j·√2 + (i − j) along the edges, one across and down |i| + |j|.
    const int n = 21;
    TriMesh g = grid(n, 1);
    const int32_t centre = 10 * n + 10;
    // Turns an offset from the centre, i across and j up, into a vertex index; it holds for
    // offsets from −10 to 10.
    auto at = [&](int i, int j) { return size_t((10 + j) * n + 10 + i); };
    VertexAdjacency adj;
    vertexAdjacencyCsr(g, adj);
    const int32_t tri = triangleAtVertex(g, centre);
    SculptWeights grown;
    GeodesicSearch search;
    geodesicRegion(g, adj, grown, tri, g.vertices[centre], 2, false, &search);  // path lengths up to 3
    // The search runs to 1.5 times the radius, here 3, and a vertex exactly at that limit is still
    // reached.
    EXPECT_DOUBLE_EQ(search.dist[at(3, 0)], 3);
    EXPECT_TRUE(std::isinf(search.dist[at(4, 0)]));
    // This vertex lies across the diagonals, so its path is 2 + 2 = 4, beyond the limit of 3,
    // although it is only 2.83 away in a straight line.
    EXPECT_TRUE(std::isinf(search.dist[at(2, -2)]));
    geodesicRegion(g, adj, grown, tri, g.vertices[centre], 3, false, &search);  // up to 4.5
    EXPECT_DOUBLE_EQ(search.dist[at(4, 0)], 4);
    EXPECT_NEAR(search.dist[at(3, 3)], 3 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(search.dist[at(4, 1)], std::sqrt(2.0) + 3, 1e-12);
    EXPECT_DOUBLE_EQ(search.dist[at(2, -2)], 4);
    // The path of 3 + 2 = 5 is still over 4.5, so the continued search must leave it unreached.
    EXPECT_TRUE(std::isinf(search.dist[at(3, -2)]));
    geodesicRegion(g, adj, grown, tri, g.vertices[centre], 6, false, &search);

    // The same weights as one press of the last radius.
    SculptWeights once;
    geodesicRegion(g, adj, once, tri, g.vertices[centre], 6, false);
    // A larger radius gives each vertex a smaller reach, d / 6 against d / 2 or d / 3, so the
    // earlier presses leave no trace in the result.
    EXPECT_EQ(grown.reach, once.reach);
    EXPECT_EQ(grown.weight, once.weight);

    // Another point starts afresh: nothing of the first search is kept.
    geodesicRegion(g, adj, grown, tri, g.vertices[centre + 1], 1, false, &search);
    // The earlier search had found this vertex at 4. It is 3 from the new point, beyond 1.5 · 1,
    // so a finite value here would be left over from the old search.
    EXPECT_TRUE(std::isinf(search.dist[at(4, 0)]));
}

}  // namespace
