#pragma once

// The regular polygon tool of the first tool set: by its centre and one
// vertex ("Polígono", mode 0), by its centre and the midpoint of one side
// ("Polígono circunscrito", mode 1) or by the two ends of one side
// ("Polígono por arista", mode 2, the polygon to the left of the side). The
// number of sides (3 to 64, 6 at first) is typed before the first point. The
// polygon becomes a closed "Polígono" curve on the current layer of the
// active document after one undo checkpoint; the tool then finishes.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kPolygonByVertex = 0;
inline constexpr int kPolygonByApothem = 1;
inline constexpr int kPolygonByEdge = 2;

// A new polygon tool (a mode outside 0…2 counts as 0). Never null.
std::unique_ptr<Tool> newPolygonTool(int mode);
