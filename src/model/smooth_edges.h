#pragma once

// The slight folds of a mesh, found on demand: Object::recompute keeps only
// the edges that are drawn (featureEdges) and the closedness, as nothing in
// the program reads the slight folds on every change of a mesh.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// The mesh's smooth edges as pairs (lower vertex index, higher vertex
// index) in ascending order: the edges shared by exactly two triangles of
// opposite senses whose unit normals meet at a dot product of at least
// cos 25° and below cos 0.5°, that are no seam, and that are not the
// longest edge of both triangles. The same edge analysis as
// Object::recompute, so an edge is never both a feature and a smooth edge.
// Empty for a mesh without a whole triangle, or one too large for the
// analysis (as recompute leaves it unanalysed). Throws std::bad_alloc.
std::vector<int32_t> meshSmoothEdges(const TriMesh& mesh);
