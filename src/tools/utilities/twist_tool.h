#pragma once

// The twist tool ("Torsión"): twists the selected solids and surfaces about
// an axis (two points, or Enter for the work plane's normal) by a total
// angle in degrees that grows along the axis, over the whole piece or,
// with "Con límites", over a span given by two points. The twisted pieces
// become free meshes; the views show the axis and a live twisted copy.
// The angle and the span choice last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new twist tool taking the selection. Never null.
std::unique_ptr<Tool> newTwistTool();

// How many twisted copies the previews have made since the program
// started (a copy per piece each time the preview is made again).
long twistPreviewBuilds();
