#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/caps.h"
#include "mesh/mesh_report.h"
#include "model/trimesh.h"
#include "model/primitives.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TriMesh cube() { return boxMesh(Plane{}, {0, 0, 0}, {2, 2, 0}, 2); }

// Everything a healthy mesh reports as zero.
void expectNoDefects(const MeshReport& r) {
    EXPECT_EQ(r.nonManifoldEdges, 0);
    EXPECT_EQ(r.openEdges, 0);
    EXPECT_EQ(r.holeCount, 0u);
    EXPECT_EQ(r.misorientedEdges, 0);
    EXPECT_EQ(r.shortEdges, 0);
    EXPECT_EQ(r.degenerateTriangles, 0);
    EXPECT_EQ(r.invalidVertices, 0);
    EXPECT_TRUE(r.markers.empty());
}

}  // namespace

TEST(AnalyzeMesh, CubeIsAClosedSolidBothWays) {
    TriMesh m = cube();
    MeshReport r = analyzeMesh(m, 2000);
    EXPECT_EQ(r.triangleCount, 12);
    EXPECT_EQ(r.vertexCount, 8);
    expectNoDefects(r);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_FALSE(r.inward);
    EXPECT_NEAR(r.volume, 8, 1e-12);

    flipTriangles(m);
    r = analyzeMesh(m, 2000);
    expectNoDefects(r);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_TRUE(r.inward);
    EXPECT_NEAR(r.volume, -8, 1e-12);
}

TEST(AnalyzeMesh, MissingTriangleLeavesOneHole) {
    TriMesh m = cube();
    m.triangles.resize(m.triangles.size() - 3);
    MeshReport r = analyzeMesh(m, 2000);
    EXPECT_EQ(r.triangleCount, 11);
    EXPECT_EQ(r.openEdges, 3);
    EXPECT_EQ(r.holeCount, 1u);
    EXPECT_FALSE(r.closedSolid);
    EXPECT_FALSE(r.inward);
    // The missing triangle lies in the face x = 0, whose plane holds the
    // origin the volume is summed about: it took no volume away.
    EXPECT_NEAR(r.volume, 8, 1e-12);
    EXPECT_EQ(r.markers.size(), 3u);
    EXPECT_TRUE(analyzeMesh(m, 0).markers.empty());
    EXPECT_EQ(analyzeMesh(m, 2).markers.size(), 2u);

    // Without a triangle of the top (z = 2, area 2), the cone from the
    // origin over it, 2 · 2 / 3, is missing from the 8.
    TriMesh topless = cube();
    topless.triangles.erase(topless.triangles.begin() + 6, topless.triangles.begin() + 9);
    for (int k = 6; k < 9; ++k) ASSERT_EQ(cube().vertices[cube().triangles[k]].z, 2);
    EXPECT_NEAR(analyzeMesh(topless, 2000).volume, 8 - 4.0 / 3, 1e-12);
}

TEST(AnalyzeMesh, IndexOutOfRangeIsDegenerateAndLeftOut) {
    TriMesh m = cube();
    m.triangles.insert(m.triangles.end(), {0, 1, 8, -1, 2, 3});
    m.triangles.push_back(5);  // an incomplete group is not a triangle
    MeshReport r = analyzeMesh(m, 2000);
    EXPECT_EQ(r.triangleCount, 14);
    EXPECT_EQ(r.degenerateTriangles, 2);
    EXPECT_EQ(r.openEdges, 0);
    EXPECT_TRUE(r.closedSolid);
    EXPECT_NEAR(r.volume, 8, 1e-12);

    TriMesh onlyBad;
    onlyBad.vertices = {{0, 0, 0}, {1, 0, 0}};
    onlyBad.triangles = {0, 1, 2, 0, 0, 1};
    MeshReport bad = analyzeMesh(onlyBad, 2000);
    EXPECT_EQ(bad.degenerateTriangles, 2);
    EXPECT_FALSE(bad.closedSolid);
    EXPECT_EQ(bad.volume, 0);
}

TEST(AnalyzeMesh, TrianglesWithARepeatedCornerHideNoHole) {
    // A square of two triangles with an opening all round it. The triangles
    // with a repeated corner along two of its sides have no edges of their
    // own: they must not cut the opening's loop into pieces too short to count.
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3, 0, 0, 1, 2, 3, 3};
    MeshReport r = analyzeMesh(m, 100);
    EXPECT_EQ(r.degenerateTriangles, 2);
    EXPECT_EQ(r.openEdges, 4);
    EXPECT_EQ(r.holeCount, 1u);
    EXPECT_EQ(r.markers.size(), 4u);
    EXPECT_FALSE(r.closedSolid);
}

TEST(AnalyzeMesh, LongOpenLoopIsMarkedEveryFifthPoint) {
    // A fan disc whose rim is a loop of 40 open edges.
    TriMesh disc;
    disc.vertices.push_back({0, 0, 0});
    for (int i = 0; i < 40; ++i) disc.vertices.push_back({std::cos(2 * kPi * i / 40), std::sin(2 * kPi * i / 40), 0});
    for (int i = 0; i < 40; ++i) disc.triangles.insert(disc.triangles.end(), {0, 1 + i, 1 + (i + 1) % 40});
    MeshReport r = analyzeMesh(disc, 2000);
    EXPECT_EQ(r.openEdges, 40);
    EXPECT_EQ(r.holeCount, 1u);
    ASSERT_EQ(r.markers.size(), 8u);
    for (Vec3 p : r.markers) EXPECT_NEAR(vecLength(p), 1, 1e-12);
    for (size_t i = 1; i < r.markers.size(); ++i)
        EXPECT_NEAR(vecDistance(r.markers[i], r.markers[i - 1]), 2 * std::sin(kPi * 5 / 40), 1e-12);
}

TEST(AnalyzeMesh, EdgeDefectsAreCountedAndMarked) {
    struct Case {
        const char* name;
        TriMesh mesh;
        int nonManifold, misoriented, shortEdges, degenerate;
    };
    TriMesh fin;  // three triangles on edge 0-1
    fin.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    fin.triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    TriMesh twisted;  // two triangles running edge 0-1 the same way
    twisted.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    twisted.triangles = {0, 1, 2, 0, 1, 3};
    TriMesh sliver;  // one edge far below 1e-4 of the size
    sliver.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 1e-5, 0}};
    sliver.triangles = {0, 1, 2};
    TriMesh flat;  // three distinct points on a line
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    flat.triangles = {0, 1, 2};
    const Case cases[] = {
        {"aleta", fin, 1, 0, 0, 0},
        {"girado", twisted, 0, 1, 0, 0},
        {"astilla", sliver, 0, 0, 1, 0},
        {"plano", flat, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshReport r = analyzeMesh(c.mesh, 2000);
        EXPECT_EQ(r.nonManifoldEdges, c.nonManifold);
        EXPECT_EQ(r.misorientedEdges, c.misoriented);
        EXPECT_EQ(r.shortEdges, c.shortEdges);
        EXPECT_EQ(r.degenerateTriangles, c.degenerate);
        EXPECT_FALSE(r.closedSolid);
        EXPECT_FALSE(r.markers.empty());
    }
    // The zero-area triangle is marked at its centroid.
    MeshReport r = analyzeMesh(flat, 1);
    ASSERT_EQ(r.markers.size(), 1u);
    EXPECT_NEAR(vecDistance(r.markers[0], {4.0 / 3, 0, 0}), 0, 1e-12);
}

TEST(AnalyzeMesh, InvalidCoordinatesAreCountedNeverUsed) {
    TriMesh m = cube();
    m.vertices[3].z = std::numeric_limits<double>::quiet_NaN();
    m.vertices[5].x = std::numeric_limits<double>::infinity();
    MeshReport r = analyzeMesh(m, 2000);
    EXPECT_EQ(r.invalidVertices, 2);
    EXPECT_EQ(r.volume, 0);
    EXPECT_FALSE(r.inward);
    EXPECT_TRUE(r.closedSolid);  // the connectivity is still whole
    for (Vec3 p : r.markers) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

    MeshReport empty = analyzeMesh(TriMesh{}, 2000);
    EXPECT_EQ(empty.triangleCount, 0);
    EXPECT_FALSE(empty.closedSolid);
}
