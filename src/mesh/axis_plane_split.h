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

// The other side of such a cut: where edges of other's marked triangles
// lie in the plane of mesh's marked triangles square to an axis and close
// into loops there (the rings a split wall leaves on that plane), those
// triangles are triangulated again over their own outline with the loops
// added, both the part around the loops and the part each loop encloses,
// so that the cut meets edges it was given instead of constructing where
// the loops cross the face's triangles. The loops' corners are copies of
// other's (appended to the vertices); the outline keeps its vertices and
// edges, so the faces around stay joined. A plane is left as it is unless
// every check passes: the marked triangles there face one way and their
// outline runs through each vertex once, the loops' edges meet only at
// their own corners, two at each, no corner of a loop lies on the outline,
// and the new triangles cover exactly the area of the old ones, with the
// loops inside it. The new triangles take the old ones' places first, then
// follow; outMarked marks them and those marked before. False, leaving out
// and outMarked untouched, when no face is cut.
bool cutFacesAtLoops(const TriMesh& mesh, const std::vector<char>& marked, const TriMesh& other,
                     const std::vector<char>& otherMarked, TriMesh& out, std::vector<char>& outMarked);
