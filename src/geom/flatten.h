#pragma once

// Flattening of one curve or mesh object onto a plane (the flatten tool):
// an orthogonal projection, optionally of only the parts already within a
// given distance of the plane.

#include <memory>
#include <string>

#include "model/object.h"
#include "model/vecmath.h"

// p moved along the unit normal onto the plane through o: p − ((p − o)·n̂) n̂.
// p itself when the normal is zero.
Vec3 projectPointToPlane(Vec3 p, Vec3 o, Vec3 n);

// The source flattened onto the plane through planePoint with the given
// normal (any length). Only points within limit of the plane move, unless
// limit is not above 0 (no limit).
//   - A mesh keeps its triangles and has its vertices projected; it becomes a
//     plain mesh (no primitive, control points, bindings or snap points).
//   - A circle, arc, ellipse, bulge polyline or spiral lying parallel to the
//     plane slides onto it keeping its kind (or, beyond the limit, comes out
//     unchanged).
//   - Any other curve becomes a plain polyline of projected sample points;
//     *converted (when given) tells that a parametric curve was converted.
// On success writes out (derived data recomputed) and returns true, leaving
// msg alone. On failure returns false with one Spanish sentence in msg
// (replacing its text); out must then not be used. The source is never
// changed. Refused: a zero, non-finite or oversized plane, a limit that is
// not a number, annotations, and results that collapse to no area (meshes)
// or to a point (curves).
//
// edges (optional) is a slot for the edge records of a mesh source's
// result (Object::recompute): records left there by an earlier call on the
// same source spare sorting the edges again (the result is the same), and a
// call they do not serve leaves the new result's there.
bool flattenToPlane(const Object& source, Vec3 planePoint, Vec3 normal, double limit, Object& out, bool* converted,
                    std::string& msg, std::shared_ptr<const MeshEdgeRecords>* edges = nullptr);

// Whether flattenToPlane of this mesh source onto this plane, with this
// limit, gives `previous` again, where previous is the result of an earlier
// successful call on the same source (with another plane or limit): the
// same triangles and seams, and every vertex projected to the very same
// bits. False for a curve, a plane or limit refused, or any difference. A
// preview made again after a setting changed keeps such results rather
// than working their edges out anew.
bool flattenGivesAgain(const Object& source, Vec3 planePoint, Vec3 normal, double limit, const Object& previous);
