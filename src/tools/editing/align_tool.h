#pragma once

// The align tool "Alinear": after a selection of at least two objects of
// any kind, six option buttons line them up along the horizontal (u) or
// vertical (v) axis of the active view's work plane, to their common
// lowest extent, middle or highest extent. Every button is one undo step
// and the tool stays for more until Enter.

#include <memory>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"
#include "workspace/tool.h"

// A new align tool in its selection phase. Never null.
std::unique_ptr<Tool> newAlignTool();

// The shift along the unit direction d that each object needs so that its
// box's extent along d meets the common extent of all of them: mode 0 the
// lowest, 1 the middle, 2 the highest. Objects with an empty box get 0.
std::vector<double> alignShifts(const std::vector<std::shared_ptr<const Object>>& objects, Vec3 d, int mode);
