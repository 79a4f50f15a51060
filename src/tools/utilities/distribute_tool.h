#pragma once

// The distribute tool ("Distribuir"): moves three or more selected objects
// along one axis so that their centres, or the gaps between them, are
// equally spaced, within the span the selection already covers (Enter) or
// between two clicked points. Objects are only translated along the axis.
// The axis (X, Y, or Z in the 3D model) and the mode last for the run of
// the program.

#include <memory>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"
#include "workspace/tool.h"

// A new distribute tool taking the selection. Never null.
std::unique_ptr<Tool> newDistributeTool();

// The translations that distribute the objects along the unit axis, one per
// object in the given order (identity for one that stays). byGaps: equal
// gaps between the objects, else equal distances between their centres.
// With a range, the span runs between the projections of rangeA and rangeB
// (in either order); without one, from the first object's centre to the
// last one's (centres) or from the first's low end to the last's high end
// (gaps). Extents along the axis come from each object's bounding box; an
// object with an empty box stays and takes no part. Fewer than two objects
// with a box stay where they are.
std::vector<Mat4> distributionMatrices(const std::vector<std::shared_ptr<const Object>>& objects, Vec3 axis,
                                       bool byGaps, bool withRange, Vec3 rangeA, Vec3 rangeB);
