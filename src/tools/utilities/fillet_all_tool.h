#pragma once

// The multiple fillet tool ("Empalme múltiple"): rounds with arcs, or cuts
// with chamfers, the corners of the selected planar curves in one go, at
// every vertex or only at the vertices clicked (a second click drops one).
// Each curve keeps its id. The fillet or chamfer choice and its value last
// for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new multiple fillet tool taking the selection. Never null.
std::unique_ptr<Tool> newFilletAllTool();
