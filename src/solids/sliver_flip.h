#pragma once

// Clean-up of a boolean result before it is judged: the engine leaves flat
// slivers where a tool's vertex falls on an edge of the solid (three corners
// on one line). Flipping the sliver's longest edge with the neighbouring
// triangle removes it without moving any vertex.

#include <cstddef>

#include "model/trimesh.h"

// Flips the longest edge of every triangle whose area vector is not longer
// than tol (a sliver) with the triangle across that edge, when the two new
// triangles face the way the neighbour did and their new edge does not
// exist yet. Repeats while something changed (at most 8 rounds). The mesh
// must have its indices in range. Returns the number of flips.
size_t flipSlivers(TriMesh& mesh, double tol);
