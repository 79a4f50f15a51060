#pragma once

// The in-between curves tool ("Curvas intermedias"): from two selected
// curves, both open or both closed, makes a chosen number of curves that
// pass evenly from the first to the second, on the current layer or on the
// layer of either curve. The views show them (at most 100) while the count
// is set. The count and the layer choice last for the run of the program.

#include <memory>

#include "workspace/tool.h"

// A new in-between curves tool taking the selection. Never null.
std::unique_ptr<Tool> newTweenTool();
