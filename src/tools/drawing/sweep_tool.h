#pragma once

// The sweep tool of the first tool set ("Barrido"): a rail curve is picked
// first, then the profiles; Enter sweeps each profile along the rail into
// one surface or solid "Barrido" (one undo step). With two or more curves
// selected at start, the first is the rail and the others are swept at
// once. The option "Tapar" closes the ends of closed profiles.

#include <memory>

#include "workspace/tool.h"

// A new sweep tool waiting for its rail. Never null.
std::unique_ptr<Tool> newSweepTool();
