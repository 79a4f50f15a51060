#pragma once

// The short-lived tool a press on a handle of the selection gizmo starts
// (selection_gizmo.h): it moves the selection along one axis, turns it
// about an axis through the gizmo's centre, or scales it about that centre.
// The amount is the value under the mouse where the button comes up after
// a drag, or a number typed when the press was released in place; either
// makes one edit with one undo step and ends the tool. A value that
// changes nothing (a move or turn of 0, a scale of 1, 0 or below) ends it
// silently. The objects are those selected at the press, as they were
// then. Not in the tool registry.

#include <memory>

#include "gfx/types.h"
#include "model/vecmath.h"
#include "workspace/tool.h"

// A new drag tool for the handle (1 to 7) pressed in the view record of
// that index, the press at the frame's mouse position; null when the
// handle is 0 or the gizmo does not stand in that view.
std::unique_ptr<Tool> gizmoToolAt(int handle, int viewIndex);

// What the drag tool computes, for its tests: the value for a mouse
// position (millimetres, degrees or a factor by the handle) and the
// transform of a value. Both need a tool made by gizmoToolAt.
double gizmoDragValue(Tool& tool, gfx::Vec2 mouse);
Mat4 gizmoMatrix(Tool& tool, double value);
