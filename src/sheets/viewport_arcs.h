#pragma once

// Arcs and circles in a window's linework: a hole drilled in a plate, a
// rounded edge or a cylinder seen along its axis reaches the window as a
// polyline of equal facets on one circle. This file finds those runs, so
// that the sheet can offer their centres as snaps and dimension them as
// circles and arcs, and keeps their centre and radius both in sheet units
// and in the view's model units. The polylines themselves are left as they
// are. Pure geometry on the drawing handed in; nothing is reported.

#include "sheets/viewport_projection.h"

// Fills drawing.arcs from the polylines of every line set (chains that
// follow a circle in at least four equal facets of at most 15° each, as
// fitArcsToPoints finds them, with tol the chaining tolerance in sheet
// units). frame maps view units to the sheet; it must be orthographic.
void findViewportArcs(ViewportDrawing& drawing, const PaperFrame& frame, double tol);

// Whether the sheet point p lies on the arc (within a hair of its circle)
// strictly between its ends; every point of a whole circle on it counts.
bool insideSheetArc(const SheetArc& arc, Vec3 p);
// Whether p lies on the arc's circle within its ends, ends included.
bool onSheetArc(const SheetArc& arc, Vec3 p);

// The point of the arc at the fraction t of its sweep (0 start, 1 end).
Vec3 sheetArcPoint(const SheetArc& arc, double t);
