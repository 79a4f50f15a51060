#pragma once

// The angle tool of the second tool set ("Ángulo"): a vertex and a point on
// each side; the status line shows the angle between the sides in space,
// from 0° to 180°. A point on the vertex is ignored. Changes nothing in the
// document; ends after the third point.

#include <memory>

#include "workspace/tool.h"

// A new angle tool. Never null.
std::unique_ptr<Tool> newAngleTool();
