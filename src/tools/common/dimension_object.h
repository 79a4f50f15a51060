#pragma once

// The dimension object every dimension tool of the sheets makes, and the
// anchoring that ties a new dimension to the model seen through the sheet's
// views and windows. Main thread only.

#include <vector>

#include "model/dimension.h"
#include "model/object.h"
#include "model/vecmath.h"

// A dimension object "Cota" of the given kind with those
// control points, in the style of the current sheet (its text height, the
// annotation scale of its drawing scale, the length factor of the work
// unit); not anchored, not added.
Object newDimensionObject(const std::vector<Vec3>& controlPoints, DimKind kind);

// Ties the measured points of a new dimension to model points seen through
// the sheet's views and windows, and sets its anchors and length factor
// (sheets/dimension_anchors.h); called on every dimension just before it is
// added. Nothing outside the sheets space: the dimension measures plain
// paper.
void anchorNewDimension(Object& dimension);
