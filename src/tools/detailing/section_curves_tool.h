#pragma once

// "Sección como curvas": the selected solids and surfaces cut by a plane,
// the cut outlines added as closed curves "Sección" on the current layer;
// the meshes stay as they are. Two clicks give a line of the plane, which
// stands perpendicular to the work plane; a typed height cuts with the
// horizontal plane at that height instead.

#include <memory>

#include "workspace/tool.h"

// A new tool. Never null.
std::unique_ptr<Tool> newSectionCurvesTool();
