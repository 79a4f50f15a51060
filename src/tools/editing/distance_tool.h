#pragma once

// The distance tool of the second tool set ("Distancia"): two points, and
// the status line shows the distance between them in the work unit with its
// components along X, Y and Z. Changes nothing in the document and takes no
// undo step; ends after the second point.

#include <memory>

#include "workspace/tool.h"

// A new distance tool. Never null.
std::unique_ptr<Tool> newDistanceTool();
