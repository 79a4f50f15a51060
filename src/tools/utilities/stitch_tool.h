#pragma once

// The stitch tool ("Coser"): sews the selected loose faces and surfaces
// into one mesh with a welding tolerance and says whether they close a
// solid. Enter after a closing check puts that solid, named "Sólido", in
// place of the pieces in one undo step; pieces that do not close create
// nothing, and their open edges are drawn in the views. The tolerance lasts
// for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new stitch tool taking the selection. Never null.
std::unique_ptr<Tool> newStitchTool();
