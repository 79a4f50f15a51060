#pragma once

// Tidying of boolean results before they are handed on (private to
// src/mesh). A result rounded from exact arithmetic keeps every cut the
// engine made: flat faces come back as fans of long slivers that grow with
// every further operation, and solids that touch along an edge come back
// with that edge shared by four triangles. These calls turn such a mesh back
// into a lean, closed 2-manifold that the next operation can take.

#include <cstddef>

#include "model/trimesh.h"

// Removes every pair of triangles over the same three vertices with
// opposite windings, and the vertices no triangle uses any more. Such a pair
// encloses nothing: it is a fin that a weld leaves where rounding brought two
// faces of a result onto each other, and no engine takes it (the Nef
// construction breaks on it). Triangles repeated with the same winding are
// left for the checks to refuse. Returns the number of triangles removed.
size_t removeDoubledFaces(TriMesh& mesh);

// True when two triangles use the same three vertices, in either winding.
// Triangles with an index out of range are skipped.
bool hasDoubledFaces(const TriMesh& mesh);

// Parts a solid stored with coincident vertex copies (parts touching each
// other or themselves along an edge or at a corner) for an engine that
// takes only solids whose faces meet nowhere else than at shared corners:
// every copy moves by at most `reach` (far below the bridge's weld, which
// joins the copies again in the result), behind its triangles where the
// solid's wedges meet (two boxes along an edge) or in front of them where
// empty wedges meet (a cavity touching the surface from inside). The mesh
// must be a closed, outward 2-manifold with indices in range. True with
// the copies moved when the parted mesh has no coincident vertices and
// engineAcceptsSolid takes it; false with the mesh unchanged otherwise.
bool partTouchingSheets(TriMesh& mesh, double reach);

// Splits every edge shared by more than two triangles, and every vertex
// whose triangles form more than one fan, into coincident copies, pairing
// the faces around an edge across the solid's inside (two boxes touching
// along an edge become two boxes that share no vertex there). The mesh must
// be oriented outward with indices in range. Returns the number of vertex
// copies added (0 when the mesh was a 2-manifold already, or when the faces
// around an edge do not alternate in orientation, in which case the mesh is
// left as it was).
size_t splitNonManifold(TriMesh& mesh);

// Mends the caps that rounding leaves: a triangle whose corner lies within
// tol of its longest edge (between that edge's ends) has the edge flipped
// with the neighbouring triangle, so that the corner joins the far corner
// of the neighbour instead (the cap, of no area worth the name, goes). The
// mesh must be a closed, outward 2-manifold with indices in range; an edge
// whose new triangles would fold is left, and so is one whose flip would
// repeat an existing edge unless ontoExistingEdges is set: such a flip is
// then the last one made, and the caller removes the fin it leaves (a new
// triangle that lies on an existing one, turned the other way) with
// removeDoubledFaces. Returns the number of flips made.
size_t flipRoundingCaps(TriMesh& mesh, double tol, bool ontoExistingEdges = false);

// Flips every edge whose two triangles fold back onto each other (they face
// apart and lie in one plane to within `fold`, the sine of the angle
// between them): a wedge that thin is a sliver rounding left, of no volume
// worth the name, and an operation cutting through it makes points on its
// two sides that round to the same doubles. The far corner of one triangle
// lies inside the other (else the edge is left), so the flipped pair covers
// the larger triangle but for the wedge, which goes. The mesh must be a
// closed, outward 2-manifold with indices in range; an edge whose flip
// would repeat an existing edge is left. Returns the number of flips made.
size_t flipFoldedEdges(TriMesh& mesh, double fold);

// Merges every connected flat region of the mesh (neighbouring triangles
// whose corners lie within 1e-9 of the mesh's size from one plane) and
// triangulates it once over its own boundary, dropping the vertices inside
// it. The mesh must be a closed, outward 2-manifold; a region whose boundary
// cannot be triangulated (it touches itself, or its outline crosses once
// flattened) keeps its triangles. Returns the number of regions redone.
size_t retriangulateFlatRegions(TriMesh& mesh);

// True when the triangles form closed, consistently oriented 2-manifolds:
// every directed edge occurs once and its reverse occurs too, on a triangle
// that is not the same one turned over, and the triangles around every
// vertex form one single fan. False for an empty mesh
// or an index out of range.
bool isClosedManifoldMesh(const TriMesh& mesh);

// True when some vertices of the mesh share their coordinates exactly (the
// copies splitNonManifold makes).
bool hasCoincidentVertices(const TriMesh& mesh);

// True when every connected part of the mesh has vertices of its own
// positions: the coincident copies a split made lie in different parts. A
// part that touches itself cannot be handed to the exact engine.
bool partsTouchOnlyEachOther(const TriMesh& mesh);
