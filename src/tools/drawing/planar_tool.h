#pragma once

// Two one-shot tools of the first tool set that fill openings.
// "Superficie plana" fills the selected closed curves with one surface
// (nested curves make holes; open curves whose ends touch are chained into
// contours first) and selects it. "Tapar" closes the planar openings of the
// selected meshes, so that open shells become closed solids, replacing
// each changed mesh under its id and carrying it to its linked copies. One
// undo step when something changes, none otherwise; one status sentence.

#include <memory>

#include "workspace/tool.h"

// A new "Superficie plana" tool in its selection phase (curves, at least
// one). Never null.
std::unique_ptr<Tool> newPlanarTool();
// A new "Tapar" tool in its selection phase (meshes, at least one). Never
// null.
std::unique_ptr<Tool> newCapTool();
