#pragma once

// Refinement of a triangle mesh by longest-edge bisection, ahead of the mold
// tool's presses and pulls and of twisting a solid: marked triangles are
// split along the longest edge of their longest-edge path, so no thin
// slivers appear and the mesh stays conforming (an edge is split in every
// triangle that shares it). The mesh and its sculpt weights are changed in
// place: new vertices and triangle halves are appended, a split triangle
// keeps its slot, and each new vertex gets weights interpolated from the two
// ends of its edge.
//
// Triangles with an index out of range are never marked or split, and a
// loose trailing index (an incomplete triangle) is dropped before the first
// triangle half is appended. Every
// triangle limit is also capped at kMaxRefinedTriangles, so no count can
// make refinement allocate without bound.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mesh/sculpt.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// The largest triangle count refinement ever grows a mesh to.
inline constexpr int64_t kMaxRefinedTriangles = 4'000'000;

// Undirected edge (smaller index × 2^32 + larger) → the triangles using it,
// in triangle order.
using EdgeTriangleMap = std::unordered_map<uint64_t, std::vector<int32_t>>;

struct MeshEdge {
    int32_t a = -1, b = -1;  // in the triangle's corner order
    double length = 0;
};

uint64_t undirectedEdgeKey(int32_t a, int32_t b);

// Clears map and fills it from the mesh's triangles.
void edgeTriangleMap(const TriMesh& mesh, EdgeTriangleMap& map);

// The longest edge of triangle t (near-equal lengths, within 1e-12 relative,
// go to the smaller undirected key, so both neighbours agree); a = b = −1
// when t or one of its indices is out of range.
MeshEdge longestEdge(const TriMesh& mesh, int32_t t);

// One pass: every marked triangle (marks shorter than the triangle list
// leave the rest unmarked) walks to the end of its longest-edge path; those
// edges are split at their midpoints, longest first, while the triangle
// count is below triangleLimit, skipping an edge whose triangles were split
// already in this pass. map must describe the mesh as it is. The weight
// arrays are first brought to the vertex count. Returns the edges split.
int subdivideMarked(TriMesh& mesh, SculptWeights& weights, const std::vector<uint8_t>& marks,
                    const EdgeTriangleMap& map, int64_t triangleLimit);

// Splits the triangles whose longest edge exceeds targetLength and which
// have an edge within reach of point (every such triangle when reach is
// negative), pass after pass (at most 40) until none is left, a pass splits
// nothing or the triangle count reaches triangleLimit. Returns the edges
// split; 0 without change for a target length that is not positive or a
// reach or point that is not a number.
int refineMeshNear(TriMesh& mesh, SculptWeights& weights, Vec3 point, double reach, double targetLength,
                   int64_t triangleLimit);

// Refines where displacing the weighted vertices by amount (along dir, or
// along the vertex normals with alongNormals; see displaceByWeights) would
// bend a smooth region (neighbours within 25°) by 9° or more across an edge,
// never across an existing crease, and never triangles whose longest edge is
// below 1e-5 of the mesh diagonal. At most 14 passes. Returns the edges
// split; 0 without change for |amount| below 1e-12.
int refineForDisplacement(TriMesh& mesh, SculptWeights& weights, Vec3 dir, double amount, bool alongNormals,
                          int64_t triangleLimit);
