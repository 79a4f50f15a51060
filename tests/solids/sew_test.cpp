#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/primitives.h"
#include "solids/sew.h"

namespace {

// The six faces of the unit cube as separate meshes, each with its own four
// vertices and two triangles, wound outward.
std::vector<TriMesh> looseCubeFaces() {
    const TriMesh cube = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    std::vector<TriMesh> faces;
    for (size_t t = 0; t + 5 < cube.triangles.size(); t += 6) {
        TriMesh face;
        for (size_t i = 0; i < 6; ++i) {
            face.vertices.push_back(cube.vertices[cube.triangles[t + i]]);
            face.triangles.push_back(static_cast<int32_t>(i));
        }
        faces.push_back(face);
    }
    return faces;
}

std::vector<const TriMesh*> pointers(const std::vector<TriMesh>& meshes) {
    std::vector<const TriMesh*> p;
    for (const TriMesh& m : meshes) p.push_back(&m);
    return p;
}

TEST(Sew, LooseCubeFacesCloseOutwardWhateverTheirWinding) {
    std::vector<TriMesh> faces = looseCubeFaces();
    ASSERT_EQ(faces.size(), 6u);
    for (bool flipOne : {false, true}) {
        if (flipOne) std::swap(faces[2].triangles[1], faces[2].triangles[2]), std::swap(faces[2].triangles[4], faces[2].triangles[5]);
        std::vector<const TriMesh*> list = pointers(faces);
        list.insert(list.begin() + 1, nullptr);  // absent entries are skipped
        const SewResult r = sewSurfaces(list, 0.01);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.mesh.triangles.size(), 36u);
        EXPECT_EQ(r.mesh.vertices.size(), 8u);
        EXPECT_EQ(r.droppedTriangles, 0);
        EXPECT_NEAR(meshVolume(r.mesh), 1.0, 1e-12);
        EXPECT_TRUE(r.loops.empty());
        EXPECT_EQ(r.openEdges, 0);
    }
}

TEST(Sew, MissingFaceLeavesOneLoop) {
    std::vector<TriMesh> faces = looseCubeFaces();
    faces.pop_back();
    const SewResult r = sewSurfaces(pointers(faces), 0.01);
    EXPECT_FALSE(r.closed);
    ASSERT_EQ(r.loops.size(), 1u);
    EXPECT_EQ(r.loops[0].size(), 4u);
    EXPECT_EQ(r.openEdges, 4);

    const SewResult none = sewSurfaces({}, 0.01);
    EXPECT_FALSE(none.closed);
    EXPECT_TRUE(none.mesh.triangles.empty());
}

// Three triangles on one edge (a fin), as loose pieces: the shared edge is
// used three times and joins nothing, so the six other edges stay open. Their
// walks need not close (an open chain has one point more than it has edges).
std::vector<TriMesh> finOfThree() {
    const Vec3 a{0, 0, 0}, b{10, 0, 0};
    std::vector<TriMesh> fin(3);
    fin[0].vertices = {a, b, {5, 5, 0}};
    fin[1].vertices = {b, a, {5, -5, 0}};
    fin[2].vertices = {a, b, {5, 0, 5}};
    for (TriMesh& m : fin) m.triangles = {0, 1, 2};
    return fin;
}

TEST(Sew, OpenEdgesAreCountedAsEdgesNotAsLoopPoints) {
    const std::vector<TriMesh> fin = finOfThree();
    const SewResult r = sewSurfaces(pointers(fin), 0.01);
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(r.mesh.vertices.size(), 5u);
    EXPECT_EQ(r.openEdges, 6);
}

// Two unit squares side by side, the second moved `gap` along x.
std::vector<TriMesh> twoSquares(double gap) {
    TriMesh a, b;
    a.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    a.triangles = {0, 1, 2, 0, 2, 3};
    b = a;
    for (Vec3& p : b.vertices) p.x += 1 + gap;
    return {a, b};
}

TEST(Sew, ToleranceDecidesWhichEdgesJoin) {
    const std::vector<TriMesh> gap = twoSquares(0.02);
    EXPECT_EQ(sewSurfaces(pointers(gap), 0.05).mesh.vertices.size(), 6u);
    EXPECT_EQ(sewSurfaces(pointers(gap), 0.01).mesh.vertices.size(), 8u);
    // A negative or non-finite tolerance welds at 1e-9.
    const std::vector<TriMesh> hair = twoSquares(1e-10), small = twoSquares(1e-8);
    for (double tol : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(sewSurfaces(pointers(hair), tol).mesh.vertices.size(), 6u);
        EXPECT_EQ(sewSurfaces(pointers(small), tol).mesh.vertices.size(), 8u);
    }
}

TEST(Sew, SliversBelowTheAbsoluteBoundAreDropped) {
    for (auto [height, dropped] : {std::pair{1e-19, 1}, std::pair{1e-17, 0}}) {
        TriMesh sliver;
        sliver.vertices = {{0, 0, 0}, {1, 0, 0}, {0.5, height, 0}};
        sliver.triangles = {0, 1, 2};
        const SewResult r = sewSurfaces({&sliver}, 0.01);
        EXPECT_EQ(r.droppedTriangles, dropped) << height;
        EXPECT_EQ(r.mesh.triangles.size(), dropped ? 0u : 3u);
        EXPECT_EQ(r.mesh.vertices.size(), 3u);  // not compacted
    }
}

}  // namespace
