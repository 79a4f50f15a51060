#pragma once

// Where a solid's straight walls run across the planes of another solid's
// faces square to an axis (a drill through a plate, a boss standing through
// a slab), the exact cut would have to construct every point where the
// walls' diagonals cross those planes. Splitting the walls first, in
// doubles, at points that are exact (on edges that run along the axis),
// lays their edges into those planes, so the cut meets vertices it was
// given instead of points it must construct. The split changes no point of
// the surface: each wall is cut into bands that tile it exactly.

#include <array>
#include <vector>

#include "model/trimesh.h"

// The values of the planes square to each axis on which a marked triangle
// of mesh lies (its three corners share that coordinate), sorted and
// distinct. marked holds one entry per triangle.
std::array<std::vector<double>, 3> axisPlanesOf(const TriMesh& mesh, const std::vector<char>& marked);

// Splits the walls among mesh's marked triangles at the planes: a wall is
// two coplanar marked triangles forming a four-sided face whose two
// opposite sides (its rails) run along one axis, the same way, and cross
// planes of that axis strictly inside the span both rails share. Each such
// face becomes bands between consecutive planes, two triangles a band; the
// new corners on a rail are shared with the wall on its other side, which
// must be split alike (a rail another triangle holds is never split). The
// result keeps the vertices and the triangles of mesh in their places (a
// split face's first two bands take its triangles' places) and appends the
// new ones; outMarked marks the new triangles and those marked before.
// False, leaving out and outMarked untouched, when no wall is split.
bool splitWallsAtAxisPlanes(const TriMesh& mesh, const std::vector<char>& marked,
                            const std::array<std::vector<double>, 3>& planes, TriMesh& out,
                            std::vector<char>& outMarked);
