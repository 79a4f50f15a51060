#pragma once

// What the curve-editing tools (fillet and chamfer, trim, split) share: the
// curve at the point given with the place on it, and the writing of the
// pieces an edit left of a curve in its place. Main thread only.

#include <memory>
#include <vector>

#include "model/bulge.h"
#include "model/polyline3d.h"
#include "model/vecmath.h"

#include "model/object.h"

// A picked curve: the object, the place along its point list (segment
// index plus the fraction along it) and the point of that segment nearest
// the ray through the place picked.
struct CurvePick {
    std::shared_ptr<const Object> curve;
    double param = 0;
    Vec3 point{0, 0, 0};
};

// True when o holds a curve a curve tool can edit or cut with: not a mesh,
// not an annotation, at least two points.
bool isCurveObject(const std::shared_ptr<const Object>& o);

// The pickable curve (no mesh, no annotation, at least two points) at the
// point a tool was given, a click's or typed coordinates, wherever the
// pointer rests: the point is seen in the view under the pointer (or in the
// active view when the pointer is over none) and the curve is the one shown
// there, with its nearest segment on screen; the curve under the pointer
// when the point shows on it too (a click snapped to where two curves cross
// keeps the one the pointer is on). False when the point lies behind that
// view's eye, or no such curve shows there.
bool pickCurveAt(const Vec3& point, CurvePick& out);

// pickCurveAt; without a curve there, says "Haz clic sobre una curva." in
// the status line and gives false.
bool pickCurveAtOrSay(const Vec3& point, CurvePick& out);

// A new open curve of plain points named "Curva" with the layer and own
// colour of `like`, not yet in any document: what an edit of curves in
// space leaves.
Object plainCurveLike(const Object& like, std::vector<Vec3> points);

// Writes in the active document what an edit left of the curve `old`: each
// piece (a polyline in plane) becomes a curve with old's layer and own
// colour, line weight, line type and group, named by its shape ("Arco",
// "Línea" or "Polilínea"). One piece takes old's place under its id (with
// its hidden flag, link id and link transform) and its linked copies follow; several pieces are added in
// order and old is erased; no piece erases old. Takes no undo step.
void replaceWithPieces(const Object& old, const Plane& plane, const std::vector<Polyline2>& pieces);

// The same for pieces of a curve in space: each becomes a plainCurveLike
// old, added in order, and old is erased. Takes no undo step.
void replaceWithSpacePieces(const Object& old, const std::vector<Polyline3>& pieces);
