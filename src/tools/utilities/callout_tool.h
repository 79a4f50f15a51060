#pragma once

// The detail callout tool of the sheets ("Detalle ampliado"): inside an
// orthographic viewport window the user draws a rectangular or circular
// frame around a detail, gives a label and an enlargement scale, and gets
// the frame with its label (a group) and a new window showing the same view
// centred on the framed part at the larger scale. One undo step. The frame
// shape lasts for the run of the program.

#include <memory>
#include <vector>

#include "model/vecmath.h"
#include "workspace/tool.h"

// A new detail callout tool. Never null.
std::unique_ptr<Tool> newCalloutTool();

// The frame through the two points: the four corners of their rectangle,
// or, for a circle centred on the first point through the second, 48 points
// from +X counter-clockwise (z 0).
std::vector<Vec3> calloutFramePoints(Vec3 first, Vec3 second, bool circle);
