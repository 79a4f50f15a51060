#pragma once

// The ellipse tool of the first tool set: centre, end of the first axis and
// the other semi-axis ("Elipse", mode 0), or both ends of the first axis and
// the other semi-axis ("Elipse por eje", mode 1). The ellipse becomes a
// closed "Elipse" curve (primitive ellipse) on the current layer of the
// active document after one undo checkpoint; the tool then finishes.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kEllipseByCentre = 0;
inline constexpr int kEllipseByAxis = 1;

// A new ellipse tool (any mode but 1 counts as 0). Never null.
std::unique_ptr<Tool> newEllipseTool(int mode);
