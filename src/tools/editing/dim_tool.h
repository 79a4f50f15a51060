#pragma once

// The linear dimension tools "Cota" (horizontal or vertical, chosen by where
// the dimension line is placed) and "Cota alineada" (parallel to the two
// points): two measured points and the position of the dimension line give
// one dimension object "Cota" on the current layer of the active document,
// one undo checkpoint each. In chain mode ("En cadena") the tool goes on
// from the last point with the first dimension's type and line position
// until Enter. Repeated points are ignored silently; nothing is reported.

#include <functional>
#include <memory>
#include <vector>

#include "model/object.h"
#include "tools/common/dimension_object.h"
#include "workspace/tool.h"

// A new dimension tool; aligned selects "Cota alineada". Never null.
std::unique_ptr<Tool> newDimTool(bool aligned);

// The chain mode shared by every dimension tool for the whole run (off at
// start, never saved); the option button shows and toggles it.
bool& dimChainMode();
