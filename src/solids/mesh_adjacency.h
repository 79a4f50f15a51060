#pragma once

// Which triangles meet at which edges, for the solid operations that look
// at the neighbourhood of a picked edge or face of a large mesh many times a
// second (the rounding tools' preview): the directed edges of the triangles
// bucketed by their start vertex, built in two linear passes instead of
// sorting or hashing every edge of the mesh.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

struct MeshAdjacency {
    // The directed edges leaving vertex v are entries start[v] to
    // start[v + 1] − 1 of `to` (their end vertex) and `tri` (the triangle
    // that runs through them).
    std::vector<uint32_t> start;
    std::vector<int32_t> to;
    std::vector<int32_t> tri;
};

// Fills adj from the mesh's complete triangles; a triangle with an index
// outside the vertex list is left out. Returns false (adj then holds the
// triangles in range) when there was such a triangle.
bool buildMeshAdjacency(const TriMesh& mesh, MeshAdjacency& adj);

// The same answer as isClosedMesh (model/trimesh.h) for the mesh adj was
// built from, when every triangle of it was in range: at least one
// triangle, no directed edge twice, and the reverse of every directed edge.
bool adjacencyIsClosed(const MeshAdjacency& adj);

// The triangles that use the undirected edge (a, b), in ascending order, in
// out (replacing what it held). Nothing for vertices outside the mesh.
void edgeTriangles(const MeshAdjacency& adj, int32_t a, int32_t b, std::vector<int32_t>& out);

// The same ascending list of the flat face around seed as faceRegion
// (mesh/mesh_query.h) gives, found over the adjacency: triangles reached
// across edges that are not seams, whose unit normals are within a dot
// product of 0.999999 of the seed's and whose corners lie within 1e-7 ×
// (diagonal + 1) of its plane. Empty for a seed out of range; the seed alone
// when it has no normal. diagonal is meshDiagonal of the mesh.
std::vector<int32_t> flatFaceRegion(const TriMesh& mesh, const MeshAdjacency& adj, int32_t seed, double diagonal);
