#pragma once

// The surface-by-points tool of the first tool set ("Superficie por
// puntos"): the corners of a closed outline, straight or smooth, are
// clicked and the outline is filled with a surface "Superficie". With one
// surface or solid selected at start it becomes the parent: the points
// fall on it, and the closed outline is extruded out of it ("Extruir"),
// laid on it as a separate surface ("Superpuesta") or cut into it as a
// hole ("Hueco": through a flat surface at once, or to a depth, or right
// through, into a solid). An edited parent is replaced under its id and its
// linked copies follow. One undo step per result; a refusal says why and
// keeps the step.

#include <memory>

#include "workspace/tool.h"

// A new surface-by-points tool. Never null.
std::unique_ptr<Tool> newPointSrfTool();
