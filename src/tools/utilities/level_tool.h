#pragma once

// The level mark tool of the sheets ("Cota de nivel"): marks the height
// (level), or the X or the Y coordinate, of a point. Clicked inside a
// viewport window that shows the measured axis it adds a live dimension
// that measures the model through the window (and follows it when the point
// lies on a model vertex); clicked elsewhere it asks for the value as text
// and draws a plain mark (a group of lines and a text). The mode and the
// reference level last for the run of the program.

#include <memory>
#include <string>

#include "workspace/tool.h"

// A new level mark tool. Never null.
std::unique_ptr<Tool> newLevelTool();

// A level or coordinate value in model millimetres as a mark shows it, in
// the model's work unit: "+3,30", "−0,25", "±0,00" near zero.
std::string formatLevel(double millimetres);

// The last viewport window of the active document, in drawing order, that
// is shown and whose frame holds (x, y) of the point, borders included;
// null when there is none.
std::shared_ptr<const Object> findViewportAt(const Vec3& point);
