#pragma once

// What the curve-editing tools (fillet and chamfer, trim, split) share: the
// curve under the mouse pointer with the place on it, and the writing of the
// pieces an edit left of a curve in its place. Main thread only.

#include <memory>
#include <vector>

#include "model/bulge.h"
#include "model/vecmath.h"

struct Object;

// A curve under the pointer: the object, the place along its point list
// (segment index plus the fraction along it) and the point of that segment
// nearest the ray through the pointer.
struct CurvePick {
    std::shared_ptr<const Object> curve;
    double param = 0;
    Vec3 point{0, 0, 0};
};

// The pickable curve (no mesh, no annotation, at least two points) under
// the pointer in the view under it, or in the active view when the pointer
// is over none, with its nearest segment on screen. False when there is no
// such curve or no segment of it shows.
bool pickCurveUnderCursor(CurvePick& out);

// Writes in the active document what an edit left of the curve `old`: each
// piece (a polyline in plane) becomes a curve with old's layer and own
// colour, named by its shape ("Arco", "Línea" or "Polilínea"). One piece
// takes old's place under its id (with its group, hidden flag, link id and
// link transform) and its linked copies follow; several pieces are added in
// order and old is erased; no piece erases old. Takes no undo step.
void replaceWithPieces(const Object& old, const Plane& plane, const std::vector<Polyline2>& pieces);
