#pragma once

// The fillet and chamfer tools of the second tool set ("Empalme" and
// "Chaflán"): two clicks on two segments, neighbours on one curve or the
// ends of two open curves, and the corner between them becomes a tangent
// arc of the run's fillet radius, a straight cut at the run's chamfer
// distance from it, or a sharp corner for 0. Straight segments and arcs of
// planar curves are solved in their plane; curves in space on their point
// lists. Each corner is one undo step; the tool stays for the next corner
// until Enter. A typed number sets the value (tools/common/corner_values.h).

#include <memory>

#include "workspace/tool.h"

// A new fillet (chamfer false) or chamfer tool, no segment held. Never null.
std::unique_ptr<Tool> newFilletTool(bool chamfer);
