#pragma once

// Keeping the numbers of a solid's vertices across an edit that builds the
// mesh anew (a boolean numbers its result in its own order). Sheet
// dimensions name the model vertices they measure by number, so a vertex
// that is still there after the edit must keep its number for them to
// follow the part.

#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Renumbers the vertices of `after`, the edited form of `before`, so that
// vertex i of `before` is vertex i of `after` wherever `after` holds it:
// at its old place, or moved by `shift` when moved[i] is set (the vertices
// of a pushed face). A vertex is found within tol of where it is looked
// for, the nearest one first; each vertex of `after` answers for one
// vertex of `before` at most. The number of a vertex of `before` that is
// gone goes to the vertex of `after` left without one nearest where it was
// looked for (in the order of the old numbers; skipped, when gone × left
// exceeds 4e6, for the order below). The others take the numbers left
// free, in their order. Triangles and seams keep their corners; positions, the
// count and the shape do not change. A `moved` shorter than the vertex
// list counts as false beyond its end.
void keepVertexNumbers(const TriMesh& before, TriMesh& after, const std::vector<bool>& moved, Vec3 shift, double tol);
