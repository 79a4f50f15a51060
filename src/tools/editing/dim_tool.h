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
#include "workspace/tool.h"

// A new dimension tool; aligned selects "Cota alineada". Never null.
std::unique_ptr<Tool> newDimTool(bool aligned);

// The chain mode shared by every dimension tool for the whole run (off at
// start, never saved); the option button shows and toggles it.
bool& dimChainMode();

// A dimension object "Cota" of the given type (first parameter) with those
// control points, in the style of the current sheet (its text height, the
// annotation scale of its drawing scale, the length factor of the work
// unit); not anchored, not added.
Object newDimensionObject(const std::vector<Vec3>& controlPoints, int type);

// Runs the anchoring of a new dimension (below); nothing until the shell
// connects it.
void anchorNewDimension(Object& dimension);

// Ties the measured points of a new dimension to model points seen through
// the sheet's views and windows, and sets its anchors and length factor;
// called on every dimension just before it is added. Empty until the shell
// connects it: dimensions then measure plain paper.
void setDimensionAnchorHook(std::function<void(Object&)> hook);
