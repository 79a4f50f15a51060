#pragma once

// Which plane typed coordinates "x,y" and polar input go to: the work plane
// of the view under the pointer, else of the active view. The command line
// names it beside the typed text, so that the user sees where a point will
// land before it is sent. Main thread only.

#include <string>

// The view record whose work plane typed coordinates refer to: the view
// under the mouse, else the active view (the perspective when neither is
// one).
int typedInputView();

// What the command line shows beside typed coordinates or polar input while
// a tool runs: "plano de «Planta»" (the view's label); empty for other text
// (a number, "x,y,z" in world coordinates, a scale) or without an active
// tool.
std::string typedPlaneNote(const std::string& typed);
