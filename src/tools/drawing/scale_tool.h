#pragma once

// The scale tool of the first tool set ("Escalar"): after a selection phase
// (any kind, at least one) and a base point, the selection is scaled by a
// factor (typed, or the ratio of two distances from the base), by
// reference (a known length, measured or typed, and the length it should
// have) or by axes (one to three factors typed as one line, X Y Z). The
// uniform modes go through transformObjects; the axes mode rebuilds each
// object with scaledObject (circles may become ellipses, arcs polylines,
// parametric solids free meshes) and refuses linked copies and component
// members. One undo step for a scaling, none for a refusal.

#include <memory>
#include <string>

#include "workspace/tool.h"

// The factors of one typed line: separated by ";" when the line holds one,
// else by blanks (spaces, tabs) when it holds one, else by ","; a comma in
// a piece is a decimal mark. One factor scales all three axes, two give X
// and Y with Z 1, three give X, Y and Z. On the sheets (sheets true) Z is
// always 1. False (factors untouched) for no piece, more than three, or a
// piece that is not wholly a decimal number.
bool parseFactorList(const std::string& text, bool sheets, double factors[3]);

// A new scale tool in its selection phase. Never null.
std::unique_ptr<Tool> newScaleTool();
