#pragma once

// The clip plane tool of the second tool set ("Plano de corte"): a line on
// the work plane and a click on the side to keep; the 3D views then cut
// away what lies on the other side of the plane through the line
// perpendicular to the work plane. While a clip plane is active the tool
// offers "Quitar plano de corte". View state only: no undo step. An end of
// the line on its start, or straight along the work plane's normal (typed
// coordinates), is refused: such a line gives no plane.

#include <memory>

#include "workspace/tool.h"

// A new clip plane tool. Never null.
std::unique_ptr<Tool> newClipPlaneTool();
