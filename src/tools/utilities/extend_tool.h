#pragma once

// The extend tool ("Extender"): each click near an end of a planar open
// curve lengthens that end, up to the nearest other curve or by a fixed
// length (straight ends straight, arc ends around their circle); the curve
// keeps its id. The tool stays for more clicks until Enter. The mode and the
// length last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new extend tool. Never null.
std::unique_ptr<Tool> newExtendTool();
