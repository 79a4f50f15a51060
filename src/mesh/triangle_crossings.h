#pragma once

// Whether the triangles of a mesh cross each other: the costly part of
// accepting a solid for the booleans. Private to src/mesh.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// True when two triangles of the mesh meet anywhere but where they must:
// two triangles on two common corners (the faces on either side of an
// edge) cross only when they fold onto each other, two on one common corner
// when the far edge of one meets the other, and two without a common corner
// when they touch at all. A triangle whose corners lie on one line counts
// as crossing too, and so does an index out of range. Decided exactly on
// the double coordinates. When only is given, just the pairs of triangles
// both listed in it are looked at. Large meshes are checked on several
// threads; the answer does not depend on it. Never throws (a failure to
// allocate counts as crossing).
bool trianglesCross(const TriMesh& mesh, const std::vector<uint32_t>* only = nullptr);
