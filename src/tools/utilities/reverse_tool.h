#pragma once

// The reverse tool ("Invertir"): reverses, in one undo step, the direction
// of the selected curves, the winding (normals) of surfaces and solids and
// the loops of hatches, and warns of solids left inside out.

#include <memory>

#include "workspace/tool.h"

// A new reverse tool taking the selection. Never null.
std::unique_ptr<Tool> newReverseTool();
