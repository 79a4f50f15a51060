#pragma once

// The engine behind boolean.h: CGAL's corefinement with a fallback on Nef
// polyhedra. Private to src/mesh; the heavy library code lives in the
// cgal_*.cpp files so that only they pay its compile time. No function here
// throws.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// Signed volume of the mesh summed about one of its own corners instead of
// the origin: for a small solid far from the origin the products of large
// coordinates cancel, and the sign of meshVolume there is rounding noise.
// Positive for a closed mesh oriented outward; triangles with an index out
// of range are skipped.
double localVolume(const TriMesh& mesh);

// Reverses every triangle when localVolume is negative.
void orientByLocalVolume(TriMesh& mesh);

// True when the mesh (welded, outward, indices in range) is a closed
// 2-manifold without degenerate or self-intersecting faces that bounds a
// volume.
bool engineAcceptsSolid(const TriMesh& mesh);

// engineAcceptsSolid for a mesh that isClosedManifoldMesh (boolean_tidy.h)
// has accepted already: its faces must not cross and it must bound a
// volume.
bool engineAcceptsManifoldSolid(const TriMesh& mesh);

// The check of a solid stored with split edges or corners (coincident
// vertex copies where parts of it touch each other or themselves): a closed
// 2-manifold whose faces meet only where they share a corner position. Such
// a solid can only go through the Nef engine.
bool engineAcceptsTouchingSolid(const TriMesh& mesh);

// Where rounding an exact result laid a ridge edge (c, d) of the solid onto
// a flat face, the face runs over the ridge: two of its triangles (a, b, c)
// and (b, a, d) then span, in one plane, the two ends of an edge the mesh
// already holds. Each such pair is turned over its diagonal into (c, a, d)
// and (d, b, c), so that the face meets the ridge along the edge, where
// splitNonManifold can part them (the solid then touches itself along that
// edge, as the rounded result does). Decided with exact predicates on the
// doubles; returns the number of pairs turned.
size_t flipFacesOntoRidges(TriMesh& mesh);

// Where rounding laid a corner of the solid exactly inside another part's
// face or edge (distinct in the exact result), the face or the two faces
// along the edge are split at that corner, over the corner's own index, so
// that the parts meet at one vertex, which splitNonManifold then parts into
// copies. At most `most` corners are laid in. Decided with exact predicates
// on the doubles; returns the number of corners laid in.
size_t splitFacesAtTouchingCorners(TriMesh& mesh, size_t most = 16);

// For tests of the failure paths: the next `count` boolean combinations
// (combineSolids and booleanSolids) fail as an engine error would. Not for
// use by the program itself.
void engineFailNextCombinations(int count);

// For tests of the retries: how many combinations (one engine run each,
// injected failures included) the booleans have asked for since the
// program started. Not for use by the program itself.
uint64_t engineCombinationsAsked();

// For tests of the retries: how many of those combinations went to the Nef
// engine (the slow one) since the program started. Not for use by the
// program itself.
uint64_t engineNefCombinationsAsked();

enum class EngineStatus {
    Done,         // out holds the result (possibly empty), oriented outward
    NotManifold,  // corefinement refused: the result would not be a 2-manifold
    Failed,       // the engine raised an error
    TooMuchWork,  // the engine reached its bound of work and was stopped
    Coplanar,     // corefinement gave up before cutting: too many faces lie on each other
};

// How many pairs of triangles, one of each solid, may lie in one plane and
// overlap before a corefinement (engineCorefine with a limit, the local cut
// of engineLocalCorefine) gives up on a step: each such pair makes it
// search every face around the points it finds in an ever larger list, and
// far beyond this (solids drawn on a grid, a finely divided cylinder's cap
// on another's face) that search takes seconds where the Nef engine takes
// a fraction of one. Far above what a drill through a plate makes.
constexpr uint64_t kCoplanarPairs = 2000;

// For tests of the work bound: the corefinement stops after this many
// steps (intersections found, faces cut, output steps) instead of the bound
// that follows the solids' size (a few hundred steps per face); 0 restores
// that bound. Not for use by the program itself.
void engineLimitWork(uint64_t steps);

// Combines accepted solids: op 0 union of all of a and b, 1 the union of a
// minus the union of b, anything else the intersection of all. Lists of
// solids are reduced pairwise as a balanced tree, exactly between steps;
// out gets the result rounded to doubles (each coordinate to its nearest
// double), not welded, its vertices and triangles ordered by position
// (position_order.h) so that it depends on the operands alone. Each step is bounded
// in work: TooMuchWork when a step reaches the bound. With coplanarLimit
// above 0, Coplanar when the two solids of a step hold more than that many
// pairs of triangles that lie on each other (see kCoplanarPairs), found
// before any cut is made.
EngineStatus engineCorefine(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                            TriMesh& out, uint64_t coplanarLimit = 0);

// The union (op 0), x minus y (op 1) or intersection (op 2) of two
// accepted solids that touch nothing of their own, done only where they
// meet: the triangles of each that can meet the other's are cut out as
// open patches and corefined exactly with each other (walls running across
// the planes of the other's axis-square faces are split there first, at
// exact points), and every other triangle comes through as it was with the
// region it belongs to (kept, dropped, or turned over for y's part of a
// difference), by the side of the other solid that region lies on. True
// with out = the triangles that came through far from the other solid, x's
// first and then y's, in their order (over x's vertices, then y's, in their
// order), then from triangle number firstChanged on those that came
// through near it (their boxes meet the other's triangles) and the new
// triangles (rounded to doubles, not welded, not checked; vertices no
// triangle uses are dropped) and border = the vertices where the cut part
// meets the part that came through. False, with out unspecified, whenever
// the shortcut cannot decide without doubt (faces or edges lying on each
// other, solids touching at a point, patches that would be most of both
// solids) or on an engine error: the caller then does the whole operation.
// With uncheckedX (uncheckedY) set, x (y) may not have been accepted yet:
// its triangles handed to the exact engine are first tested for crossings
// among themselves (false when they cross or one has no area), since the
// engine cannot take such triangles. With lean unset, no wall is split and
// every triangle whose box meets a triangle box of the other solid goes to
// the exact engine: slower on a drill through a plate, but it is the form to
// fall back on when the lean cut's result does not pass its checks. exact
// (when given) is set when the solids met only along edges both held (a
// face cut at the rings of a tool's split walls, see axis_plane_split.h)
// and no point was constructed: the new triangles are then the solids' own,
// and they cross nothing (their crossings with the other's were ruled out).
bool engineLocalCorefine(const TriMesh& x, const TriMesh& y, int32_t op, TriMesh& out, size_t& firstChanged,
                         std::vector<int32_t>& border, bool uncheckedX = false, bool uncheckedY = false,
                         bool lean = true, bool* exact = nullptr);

// The same operation on Nef polyhedra, which also accept results that are
// not 2-manifolds (solids touching along an edge). Slower on large smooth
// meshes, but much quicker than corefinement on many small operands that
// share coplanar faces (each shared plane sends corefinement into exact
// arithmetic). The pairs of each round run on up to 8 threads. The result is
// regularised, rounded and ordered as engineCorefine's, and not welded; where a part of it touches
// a face of another inside that face, at a point or along a segment, that
// point is a corner and that segment an edge of the face's triangles. A solid may hold parts that touch each other or themselves
// (coincident vertex copies); a part that touches itself is built exactly
// from its copies moved apart and the thin lenses the moves swept; where its
// faces fold onto each other a rounding step apart, copies are moved one at a
// time by larger steps and the small tetrahedra each move swept are added or
// taken back. Failed (never a crash) on faces without area, doubled faces, a
// part touching itself whose copies cannot be moved apart, or an
// overlay the Nef structure cannot complete (it fails its own consistency
// check on some inputs a rounding step from a degeneracy).
EngineStatus engineNef(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                       TriMesh& out);

// The volume after each step of a chain computed exactly throughout on Nef
// polyhedra, never rounded between steps: ops[k] combines the result so far
// with operands[k] (0 union, 1 difference, 2 intersection), and −1 starts
// afresh from operands[k]. The first op must be −1. Empty when the lists
// differ in length or on an engine error (as engineNef's, never a crash).
// Slow; meant to check chains.
std::vector<double> engineExactChainVolumes(const std::vector<const TriMesh*>& operands,
                                            const std::vector<int32_t>& ops);

// Keeps the part of an accepted solid where p · normal >= offset, closed
// over the cut (the normal need not be of unit length). Done with out empty
// when the plane leaves nothing on that side; Failed on an engine error or a
// cut that would not leave a 2-manifold. out is oriented outward, not welded.
EngineStatus engineTrimByPlane(const TriMesh& solid, Vec3 normal, double offset, TriMesh& out);

// The convex polytope {p : p · normals[i] <= offsets[i] for every i}, which
// must be bounded. True with out = its closed outward surface (faces fanned,
// so a corner where more than three planes meet may repeat a vertex); false
// when the set is empty or flat, on mismatched lists, an unbounded set or an
// engine error. Fastest when the origin lies inside (every offset above 0).
bool engineHalfspaceIntersection(const std::vector<Vec3>& normals, const std::vector<double>& offsets, TriMesh& out);

// The convex hull of the points as a closed outward triangle mesh over a
// subset of them. False when the points span no volume or on an error.
bool engineConvexHull(const std::vector<Vec3>& points, TriMesh& out);
