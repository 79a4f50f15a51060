#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "solids/mesh_adjacency.h"
#include "solids_edit_fixtures.h"

namespace {

// The adjacency gives the same answers as the mesh kernel's own walks.
TEST(MeshAdjacency, AgreesWithTheKernel) {
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    TriMesh open = box, flipped = box, doubled = box, seamed = solids_fixtures::gridBox({0, 0, 0}, {4, 4, 4}, {2, 2, 2});
    open.triangles.resize(33);
    std::swap(flipped.triangles[1], flipped.triangles[2]);
    doubled.triangles.insert(doubled.triangles.end(), box.triangles.begin(), box.triangles.begin() + 3);
    seamed.seams = {seamed.triangles[0], seamed.triangles[1]};
    const std::vector<const TriMesh*> meshes = {&box, &open, &flipped, &doubled, &seamed};
    for (const TriMesh* m : meshes) {
        MeshAdjacency adj;
        EXPECT_TRUE(buildMeshAdjacency(*m, adj));
        EXPECT_EQ(adjacencyIsClosed(adj), isClosedMesh(*m));
        for (int32_t t = 0; 3 * static_cast<size_t>(t) < m->triangles.size(); ++t)
            EXPECT_EQ(flatFaceRegion(*m, adj, t, meshDiagonal(*m)), faceRegion(*m, t)) << "triangle " << t;
    }
    MeshAdjacency empty;
    EXPECT_TRUE(buildMeshAdjacency(TriMesh{}, empty));
    EXPECT_FALSE(adjacencyIsClosed(empty));

    TriMesh bad = box;
    bad.triangles[4] = 99;
    MeshAdjacency adj;
    EXPECT_FALSE(buildMeshAdjacency(bad, adj));
    std::vector<int32_t> uses;
    edgeTriangles(adj, 0, 99, uses);
    EXPECT_TRUE(uses.empty());
    edgeTriangles(adj, -1, 0, uses);
    EXPECT_TRUE(uses.empty());
}

}  // namespace
