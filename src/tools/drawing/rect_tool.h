#pragma once

// The rectangle and plane tools of the first tool set: a rectangle in the
// work plane by two opposite corners ("Rectángulo"), by its centre and a
// corner ("Rectángulo centro"), or by one side and a width ("Rectángulo 3
// puntos"); "Plano" takes two corners too and makes a flat rectangular mesh
// instead of a curve. One object on the current layer after one undo
// checkpoint; the tool then finishes. Degenerate input is ignored without a
// message and the tool waits for another point.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kRectByCorners = 0;
inline constexpr int kRectByCentre = 1;
inline constexpr int kRectBySide = 2;

// A new rectangle tool in the given mode (another value counts as two
// corners); surface makes the "Plano" mesh. Never null.
std::unique_ptr<Tool> newRectTool(int mode, bool surface);
