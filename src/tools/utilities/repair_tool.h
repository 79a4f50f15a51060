#pragma once

// The mesh repair tool ("Reparar malla"): for the selected meshes it says
// at once what a repair with the current options would change (status
// line) and draws the open edges they have now; the option buttons change
// what is repaired and the report follows. Enter replaces every piece that
// would change by its repaired mesh in one undo step. The options last for
// the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new mesh repair tool taking the selection. Never null.
std::unique_ptr<Tool> newRepairTool();
