#pragma once

// Twist: a mesh turned about an axis by an angle that grows linearly along
// the axis. Nothing turns at the start of the twisted stretch, the whole
// angle is reached at its end, and what lies beyond keeps those turns as
// rigid blocks. The copy is refined first so that no triangle spans too
// much of the turn. The twist tool applies it with a limit of 300,000
// triangles and a 10° step, and previews it with 20,000 and 30°.

#include <cstdint>
#include <string>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Twists a copy of `in` about the line through `origin` along `direction`
// (any length) by `angle` radians (positive: counter-clockwise seen from the
// direction's tip). With `hasRange` and rangeStart < rangeEnd the turn grows
// from rangeStart to rangeEnd (distances along the direction from the
// origin); otherwise over the mesh's whole extent along the axis. The copy is
// welded at 1e-9 and refined up to `maxTriangles`; *limitReached (when given,
// set false first, also on failure) tells whether that limit was reached, in
// which case the twist is still applied to the mesh refined so far.
// True with out = the twisted mesh. False with out untouched and msg one of
// "La malla está vacía.", "Eje no válido.", "Ángulo no válido." (not finite
// or beyond 36000°), "Con un ángulo de 0° no cambia nada." or "La pieza no
// tiene longitud a lo largo del eje.".
bool twistMesh(const TriMesh& in, Vec3 origin, Vec3 direction, double angle, bool hasRange, double rangeStart,
               double rangeEnd, int64_t maxTriangles, TriMesh& out, std::string& msg, bool* limitReached = nullptr,
               double stepDegrees = 10);

// The number of steps the turn is sampled in along the axis: |angle| in
// degrees, divided by the step when the step is above 1, rounded up.
int64_t twistStepCount(double angle, double stepDegrees);

// Splits the whole mesh's edges longer than `length` (when it is positive and
// finite) while below maxTriangles; *limitReached (when given) is set when
// the triangle count ends at or above the limit. Returns the edges split.
int refineLongEdges(TriMesh& mesh, double length, int64_t maxTriangles, bool* limitReached);

// Turns each vertex about the line through origin along the unit `axis`:
// by 0 before `start`, by the whole angle beyond `end`, linearly between.
// end must exceed start. Triangles and seams are untouched.
void twistVertices(TriMesh& mesh, Vec3 origin, Vec3 axis, double angle, double start, double end);
