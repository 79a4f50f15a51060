#pragma once

// The circles and arcs of the viewport windows of a sheet under the cursor:
// a hole, a rounded edge or a cylinder that a window shows end-on can be
// picked like a circle drawn on the sheet (for the radius and diameter
// dimensions). Works in screen pixels on the sheet view, which must have
// been set up this frame. Main thread only; a miss is false.

#include <cstdint>

#include "gfx/types.h"
#include "sheets/viewport_projection.h"

struct Document;
struct View;

// An arc of a window's linework: the window and its scale (paper mm per
// model mm), and the arc as the window's drawing holds it.
struct WindowArcHit {
    int32_t windowId = 0;
    double windowScale = 0;
    SheetArc arc;
};

// The arc or circle of a shown window of sheets (its linework against model)
// whose curve passes nearest the cursor, strictly within pickTolerance. Only
// windows whose frame, widened by that tolerance, holds the cursor take part.
// False in a view that is not the sheet view, or when none is near.
bool pickViewportArc(const Document& sheets, const Document& model, const View& view, gfx::Vec2 cursor,
                     WindowArcHit& hit);
// The same over the active sheets and the model as displayed.
bool pickViewportArc(const View& view, gfx::Vec2 cursor, WindowArcHit& hit);
