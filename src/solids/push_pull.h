#pragma once

// Push and pull of a flat face: the coplanar region around a picked
// triangle moves along its normal. Three constructions, in this order of
// preference: the face's vertices are moved and the perpendicular faces
// around it stretch (kind 0; a flat face beside it whose triangles would
// turn over is laid anew over its moved outline, keeping its vertices); on
// a closed solid where that cannot be done, a prism swept from the face's
// outline is united with the solid or cut from it (kind 1); a loose flat
// surface becomes a closed slab (kind 2).
// The input mesh is never changed; the result is written only on success.

#include <cstdint>
#include <string>

#include "model/trimesh.h"
#include "model/vecmath.h"
#include "solids/solid_edit_status.h"

// How pushPullFace made its result.
enum PushPullKind : int32_t { PushPullMoved = 0, PushPullBoolean = 1, PushPullSlab = 2 };

// Moves the flat face around triangle `triangle` by `distance` along the
// triangle's normal (outward for a positive distance). True with out = the
// whole result (vertices, triangles, seams) and *kind (when given) = how it
// was made. False with out and *kind untouched and outcome replaced by one
// of: NoFaceThere (index out of range), ZeroDistance (|distance| below
// 1e-9 × (1 + size of the mesh)), BadDistance (not finite),
// DegenerateFace, FaceNotMovable (neighbours not perpendicular on a mesh
// that is not a closed solid), FaceThroughSolid (a side face would fold or
// vanish while pushing and cannot be laid anew; a closed solid whose side
// face's moved outline crosses itself takes the prism instead),
// FaceCrossesSolid (the same while pulling), FaceCrossesSurface or
// SurfaceTooDense (open surface), NoFaceOutline,
// NoFacePrism (with the extrusion's own sentence when it left one), Boolean
// (the boolean's outcome; when the engine failed for every overlap tried,
// the first), SurfaceNotClosable or NoMemoryForFace.
//
// The moved face is tested against every other triangle of the mesh,
// whatever the mesh's size, so that a face pulled through another part of
// the solid never comes back crossing it; a closed solid then takes the
// prism and the boolean.
bool pushPullFace(const TriMesh& mesh, int32_t triangle, double distance, TriMesh& out, SolidEditOutcome& outcome,
                  int32_t* kind = nullptr);

// The same for a caller that only shows the outcome: false with msg
// replaced by statusText of the outcome.
bool pushPullFace(const TriMesh& mesh, int32_t triangle, double distance, TriMesh& out, std::string& msg,
                  int32_t* kind = nullptr);

// True when segment p–q crosses the inside of triangle t1 t2 t3 properly:
// its ends lie on opposite sides of the triangle's plane, each at least e
// from it, and the crossing point lies inside the triangle farther than e
// from each edge's line. False for a triangle without area.
bool segmentCrossesTriangle(Vec3 p, Vec3 q, Vec3 t1, Vec3 t2, Vec3 t3, double e);
