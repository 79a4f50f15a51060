#pragma once

// The angle dimension tool "Cota angular": the vertex, a point on each
// side and the position of the dimension arc give one angle dimension
// (type 4) on the sheet, tied to the model where its points lie on it, as
// one undo step; then the tool ends. A side point on the vertex is ignored.

#include <memory>

#include "workspace/tool.h"

// A new angle dimension tool. Never null.
std::unique_ptr<Tool> newAngleDimTool();
