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
#include <span>
#include <vector>

#include "mesh/sculpt.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// The largest triangle count refinement ever grows a mesh to.
inline constexpr int64_t kMaxRefinedTriangles = 2'000'000;

uint64_t undirectedEdgeKey(int32_t a, int32_t b);

// Undirected edge key → the triangles using that edge, in triangle order.
// Built whole by edgeTriangleMap, as rows of edges per smaller vertex index:
// flat arrays without an allocation per edge, since refinement rebuilds the
// map on every pass over meshes of hundreds of thousands of triangles. Edges
// are numbered 0 … size() − 1 in the order of their keys.
class EdgeTriangleMap {
public:
    size_t size() const { return edgeKeys_.size(); }
    uint64_t key(size_t edge) const { return edgeKeys_[edge]; }
    std::span<const int32_t> triangles(size_t edge) const {
        return {tri_.data() + edgeStart_[edge], edgeStart_[edge + 1] - edgeStart_[edge]};
    }
    // The triangles on the edge; empty when no triangle uses it.
    std::span<const int32_t> find(uint64_t key) const;

private:
    friend void edgeTriangleMap(const TriMesh& mesh, EdgeTriangleMap& map);

    std::vector<size_t> rowStart_;   // vertex count + 1, into hi_ and tri_
    std::vector<int32_t> hi_;        // the larger index of each edge use, ascending within a row
    std::vector<int32_t> tri_;       // its triangle, ascending within an edge
    std::vector<uint64_t> edgeKeys_;
    std::vector<size_t> edgeStart_;  // edge count + 1, into hi_ and tri_
};

struct MeshEdge {
    int32_t a = -1, b = -1;  // in the triangle's corner order
    double length = 0;
};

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
