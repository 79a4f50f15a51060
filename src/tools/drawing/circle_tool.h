#pragma once

// The circle tools of the first tool set: one full circle (a circle
// primitive in the work plane of the first point) by centre and radius
// ("Círculo"), centre and diameter ("Círculo centro-diámetro"), the two
// ends of a diameter ("Círculo 2 puntos") or three points on it ("Círculo 3
// puntos"). One object "Círculo" on the current layer after one undo
// checkpoint; the tool then finishes.

#include <memory>

#include "workspace/tool.h"

inline constexpr int kCircleByRadius = 0;
inline constexpr int kCircleByDiameter = 1;
inline constexpr int kCircleByTwoPoints = 2;
inline constexpr int kCircleByThreePoints = 3;

// A new circle tool in the given mode (another value counts as centre and
// radius). Never null.
std::unique_ptr<Tool> newCircleTool(int mode);
