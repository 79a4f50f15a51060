#pragma once

// The slice tool ("Partir sólido"): splits the selected solid, or several
// solids taken together (the pieces of a group), by a plane into two closed
// pieces that replace them. The plane is the work plane of the view (Enter),
// the plane through a line of two clicks perpendicular to the work plane, or
// the plane of a clicked face; the mode lasts for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new slice tool taking the selection. Never null.
std::unique_ptr<Tool> newSliceTool();
