#pragma once

// The polyline and curve tool of the first tool set. "Polilínea" chains
// straight segments, and, with its "Arco" option on, circular arcs tangent
// to the segment before; "Curva" makes the smooth curve through the points.
// Enter (or a right click) ends the chain open, "Cerrar" or a click on the
// first point closes it; the curve becomes one object on the current layer
// after one undo checkpoint, and the tool finishes.

#include <memory>

#include "workspace/tool.h"

// A new "Polilínea" (smooth false) or "Curva" (smooth true) tool. Never null.
std::unique_ptr<Tool> newPolyTool(bool smooth);
