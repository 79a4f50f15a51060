#pragma once

// The dimension object every dimension tool of the sheets makes, and the
// anchoring that ties a new dimension to the model seen through the sheet's
// views and windows. Main thread only.

#include <functional>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"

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
