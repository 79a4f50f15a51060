#pragma once

// The flatten tool ("Aplanar"): projects the selected curves, surfaces and
// solids onto the work plane of the view, the plane Z = 0 or a plane through
// three clicked points, as new copies or in place of the objects (linked
// copies of a component follow a piece flattened in place), optionally only
// what lies within a tolerance of the plane. The views show the flattened
// result before Enter. The target, the tolerance and the copies-or-replace
// switch last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new flatten tool taking the selection. Never null.
std::unique_ptr<Tool> newFlattenTool();
