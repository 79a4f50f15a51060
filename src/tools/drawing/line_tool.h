#pragma once

// The line tool of the first tool set: one straight segment, by two points
// ("Línea") or by a start point, an angle in the work plane and a signed
// length ("Línea longitud-ángulo"). The segment becomes an open curve object
// of two points named "Línea" on the current layer of the active document,
// added after one undo checkpoint; the tool then finishes.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kLineByTwoPoints = 0;
inline constexpr int kLineByLengthAngle = 1;

// A new line tool in the given mode (any other value counts as two points).
// Never null.
std::unique_ptr<Tool> newLineTool(int mode);
