#pragma once

// The offset tool of the second tool set ("Desfase"): after a selection
// phase (curves, at least one), a parallel copy of each curve on the side
// of a click, at a typed distance or, without one, through the clicked
// point. The copies are added as one undo step and the tool ends; a click
// that gives no copy says so and the tool waits for another.

#include <memory>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"
#include "workspace/tool.h"

// The copies of the curves for a click, not yet in any document, in the
// order of the curves. distance > 0 is the offset; otherwise each curve's
// copy passes through the click. A curve that is not planar is offset in
// `fallback` (moved to its first point). Meshes, annotations, curves of
// fewer than two points and offsets that fail or shrink to nothing give no
// copy.
std::vector<Object> offsetCopies(const std::vector<std::shared_ptr<const Object>>& curves, double distance,
                                 const Vec3& click, const Plane& fallback);

// A new offset tool in its selection phase, without a distance. Never null.
std::unique_ptr<Tool> newOffsetTool();
