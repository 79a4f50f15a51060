#pragma once

// The box tools of the first tool set: a closed box solid on the work plane,
// its base by two opposite corners ("Caja", mode 0) or by its centre and one
// corner ("Caja centro", mode 1), then its signed height along the plane's
// normal. The box is a mesh object "Caja" on the current layer of the active
// document that keeps its primitive data (plane, both base corners, height),
// added after one undo checkpoint; the tool then finishes. Model space only.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kBoxByCorners = 0;
inline constexpr int kBoxByCentre = 1;

// A new box tool (any mode but 1 counts as 0). Never null.
std::unique_ptr<Tool> newBoxTool(int mode);
