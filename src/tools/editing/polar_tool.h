#pragma once

// The polar array tool "Matriz polar": after a selection (any kind, at
// least one object) it takes the centre (the axis is the normal of the work
// plane clicked on), the number of elements, the angle to cover and, with
// the helical advance on, a rise per copy along the axis. Without grouped
// objects and with at most 4000 copies the result is a live array group
// regenerated from its sources; otherwise plain copies are added. One undo
// step either way.

#include <memory>

#include "workspace/tool.h"

// A new polar array tool in its selection phase. Never null.
std::unique_ptr<Tool> newPolarTool();
