#pragma once

// Where the mouse pointer is for tools that pick by themselves instead of
// taking the snapped point: the view under the pointer (or the active view
// when the pointer is over none) and the ray through the pointer in it.
// The views are the frame's records, set up by the frame before the tools
// run. Main thread only.

#include "gfx/types.h"
#include "model/vecmath.h"

struct View;

// The view under the pointer, else the active view; null when neither is a
// valid record.
const View* pointerView();
// The pointer's position in window pixels.
gfx::Vec2 pointerPosition();
// The ray under the pointer in pointerView(); false without a view.
bool pointerRay(Vec3& origin, Vec3& direction);
