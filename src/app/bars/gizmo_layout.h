#pragma once

// The selection gizmo's handles in the layout file that window checks read
// (toolbar_frame.cpp writes it): for each pane that shows the gizmo,
// "manipulador <view>" is its scale square and "manipulador <view> <handle
// name>" a small square on the middle of each arrow.

#include <string>

// The lines, "" when the gizmo shows in no pane.
std::string gizmoLayoutText();
