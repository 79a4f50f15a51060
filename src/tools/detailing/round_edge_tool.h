#pragma once

// Rounding ("Redondear aristas") and chamfering ("Achaflanar aristas") edges
// of one closed solid of the model. Clicks choose and un-choose edges one
// at a time: straight edges between flat faces, and the curved borders of
// cylinders, holes and the like as whole chains; a box dragged in a view
// chooses straight edges (edge_box_choice.h). A typed value, or Enter for
// the last one used, cuts every chosen edge (the straight ones first, the
// chains on that result) and replaces the solid under its id in one undo
// step. The last radius and the last chamfer distance (3 mm at first) are
// kept for the whole run. Every edge must belong to the same solid.

#include <memory>

#include "workspace/tool.h"

// A new tool, chamfering when `chamfer` is true. Never null.
std::unique_ptr<Tool> newRoundEdgeTool(bool chamfer);

// The value the next tool of that kind offers for Enter, in millimetres.
double lastRoundEdgeValue(bool chamfer);
