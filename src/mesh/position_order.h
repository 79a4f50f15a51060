#pragma once

// Orders of vertices and triangles that follow their positions alone. The
// exact engines hand their results out in the order in which they found the
// cuts, and that order follows where in memory their working copies lie: the
// same operation on the same solids could come out numbered differently from
// one run to the next, and every later step (the weld keeps the first of
// near corners, flat regions are redone from their first triangle) would
// then give another result. Put in these orders, a result depends only on
// the operands.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// Sorts vertices[first...] by position (x, then y, then z) and returns, for
// every vertex index before the call, its index after (the indices before
// first keep theirs). Vertices at one position stay next to each other.
std::vector<int32_t> sortVerticesByPosition(std::vector<Vec3>& vertices, size_t first = 0);

// Sorts the triangles from number first on by their corners' positions,
// each turned (not flipped) to start at its lowest corner; the vertex list
// is left as it is. Two triangles at the same positions keep no particular
// order between them. Triangles with an index out of range and an
// incomplete trailing group stay where they are, unsorted.
void sortTrianglesByPosition(TriMesh& mesh, size_t first = 0);

// Both: the vertices sorted by position, then the triangles; vertices no
// triangle uses come last. Seams are renumbered with their vertices.
void orderByPosition(TriMesh& mesh);
