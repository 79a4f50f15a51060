#pragma once

// The bridge between our triangle meshes and the solid-boolean engine, and
// the union, difference and intersection of lists of solids built on it.
// Every failure of the engine (a refusal, an error, an exception) becomes a
// false result and, where the user must be told, one Spanish sentence; no
// exception leaves these functions. Inputs are never changed; results carry
// no seam pairs.
//
// How an operation goes, try by try. A solid's triangles are judged for
// crossings on the triangle list itself (mesh/triangle_crossings.h), only
// changed triangles against their neighbours for a result, and the last
// results checked are remembered. Two solids are cut where they meet, on the
// meshes as given, while their pieces are prepared and checked on other
// threads; that cut stands only when both pass and preparing left them as
// given. Before that cut, the straight walls of a tool are split at the
// other solid's axis-square planes (exact points on edges along an axis,
// mesh/axis_plane_split.h), the other solid's faces on those planes are cut
// at the rings the split leaves in them, and only triangles that can meet
// the other solid go to the exact engine; where the two then meet only along
// edges both hold (a drill through a plate), those edges are the cut,
// nothing is constructed, and the result's crossings need no test. A new
// operand a rounding step off the result so far is moved onto it before the
// cut; a rounded result whose parts rounding laid onto each other is cut
// there into a solid that touches itself (cgal_repair.cpp). Otherwise the
// whole operation goes to corefinement, and to the Nef engine when
// corefinement refuses (a result that would not be a 2-manifold, too many
// faces lying on each other) or rounding spoils its result. What the engines
// hand back is rounded from its exact value (toward zero) and put in an
// order that follows positions (mesh/position_order.h), so a boolean's
// result depends on its operands only, never on where memory lies; the Nef
// engine's result is read from its volumes' marks rather than regularised.
// A result keeps no rounding slivers: parts thinner than the weld reach are
// dropped, flat three-triangle corners become one triangle, and a result
// whose volume is within the weld reach of nothing is empty. Solids that
// hold wedges rounding folded flat (a triangle lying over its neighbour but
// for a rounding step) are tried first with those wedges flipped away,
// since a cut through such a wedge rounds its two sides onto each other and
// spoils every other try alike (unless the cut where the solids meet gave a
// result already). A spoiled
// result is tried again with the operands' near values made equal, and so
// is a valid result that touches itself where no operand does (faces flush
// but for a rounding step, such as a cap a rounding step below the face it
// meets, leave slivers that rounding folds onto the surface): that result
// wins when it is valid and does not touch itself; when
// every try has failed, two last ones, bounded, follow: near values made
// equal on the roundest of them even where the result so far holds another,
// then each solid split at the other's corners that lie a rounding step from
// its edges or faces (mesh/corner_imprint.h), so faces that coincide but for
// rounding share their corners. A try on the very solids an earlier try of
// the operation was given is not made again. An operation that reached an
// engine's bound of work is not tried again.

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/boolean_status.h"
#include "model/trimesh.h"

// One solid as the engine takes it: the piece welded at 1e-8 and turned
// outward, with no seams. `valid` is false when the engine refused the mesh
// (not closed, not a 2-manifold, degenerate or self-intersecting faces, or
// not bounding a volume) or could not compute it.
// A solid whose parts touch each other or themselves along an edge or at a
// corner is kept as a 2-manifold with that edge or corner split into
// coincident vertices (`touching`); the engines take it with those copies
// moved apart by far less than the weld.
// `lean` marks a result of this bridge, checked and with its flat regions
// triangulated afresh: the next operation redoes and checks only what it
// changes of it.
struct Solid {
    TriMesh mesh;
    bool valid = false;
    bool touching = false;
    bool lean = false;
};

// A solid without a triangle.
bool solidIsEmpty(const Solid& solid);

// Fills solid (replacing what it held) from a copy of mesh, welded at 1e-8
// (only where corners coincide when that weld spoils a valid solid), freed
// of fins that enclose nothing, turned outward when its volume is negative
// and split where parts of it touch along an edge or at a corner. A mesh this bridge itself produced
// and checked is not checked again. True when the engine
// accepts it as a non-empty solid; otherwise false, and solid keeps the
// welded copy with `valid` false (when memory runs out, solid is only
// marked not valid).
bool manifoldFromMesh(const TriMesh& mesh, Solid& solid);

// The solid's mesh welded at 1e-9, without seams.
TriMesh meshFromManifold(const Solid& solid);

// Converts every piece in order and appends its solid to solids. An empty
// list passes (Done). At the first piece the engine refuses, returns why
// (PieceEmpty, PieceOpen or PieceInvalid), naming the piece by role and by
// its 1-based number when the list holds more than one piece; solids of the
// earlier pieces stay appended. Should the conversion itself fail (memory),
// Failed.
BooleanOutcome checkBooleanPieces(const std::vector<const TriMesh*>& pieces, std::vector<Solid>& solids,
                                  PieceRole role);

// Operation codes of booleanSolids and combineSolids.
enum BooleanOp : int32_t { BoolUnion = 0, BoolDifference = 1, BoolIntersection = 2 };

// Union (op 0) of all solids of a and b; difference (op 1) of the union of a
// minus the union of b; intersection (op 2 and any other value) of all solids
// of a and b. True on success with out = the result welded at 1e-8 (or,
// when that spoils it, only where corners coincide), freed of fins that
// enclose nothing, turned outward, split where parts touch and its flat
// regions triangulated afresh over their outlines. Where rounding to
// doubles made faces cross, caps are flipped, and failing that the
// operation is done again on exact Nef polyhedra; a result still spoiled
// (or an engine failure) is done again with the values of one operand
// within 1e-11 of the scene's size of another's (on one axis) made equal. out.valid tells whether the engine accepts it for a further
// operation (an empty result is valid; one whose faces still cross is not).
// False with out untouched when an input is not valid, the engine fails or
// reaches its bound of work. Never throws.
bool combineSolids(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, Solid& out);

// The boolean tool's operation on two lists of pieces (see combineSolids for
// op). Done with result replaced by the result mesh, prepared as for
// combineSolids (seamless, ready for a further boolean). Otherwise result
// is untouched and the outcome says why: a refused piece (role Minuend /
// Subtrahend for the two sides of a difference, Operand otherwise; the B
// pieces are only checked when the A pieces pass), Failed when the engine
// fails or the result cannot be made a valid solid, TooMuchWork when an
// engine reached its bound of work (the exact engine takes at most 60,000
// triangles), or EmptyResult when nothing is left. A piece or a result
// whose parts touch each other or themselves along an edge or at a corner
// (a ring of solids closing on an edge, a cavity touching the surface) is a
// valid solid: such pieces are combined by the exact engine.
BooleanOutcome booleanSolids(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                             TriMesh& result);

// The same for a caller that only shows the outcome: true when Done, else
// false with msg replaced by statusText of the outcome.
bool booleanSolids(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                   TriMesh& result, std::string& msg);
