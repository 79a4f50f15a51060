#pragma once

// The fence trim tool ("Recortar con cerca"): the user clicks a fence, an
// open line of points, across the drawing; Enter cuts away every span of a
// curve that the fence crosses and that other curves bound, for all crossed
// curves at once and in one undo step. While the fence is drawn, the views
// show in the warning colour the spans Enter would remove with the pointer
// as the next fence point.

#include <memory>
#include <vector>

#include "model/bulge.h"
#include "model/object.h"
#include "model/vecmath.h"
#include "workspace/tool.h"

// Fence points beyond this many are ignored; curves beyond this many are
// not examined.
inline constexpr size_t kMaxFencePoints = 500;
inline constexpr size_t kMaxFenceCurves = 2000;

// What a fence does to one curve: the pieces that remain (on the curve's
// plane) and the spans that go.
struct FenceTrimItem {
    std::shared_ptr<const Object> curve;
    Plane plane;
    std::vector<Polyline2> pieces;
    std::vector<Polyline2> removed;
};

// The curves of the active document (shown, editable, planar; the first
// kMaxFenceCurves of them) that the fence through the points trims, in
// drawing order. Reads the document, changes nothing. Empty for fewer than
// two points.
// How each curve meets the fence: through an index of the fence's segments
// (what the tool does), or asking the whole fence of every curve (the plain
// search the index must agree with).
enum class FenceSearch { Indexed, Plain };
std::vector<FenceTrimItem> computeFenceTrims(const std::vector<Vec3>& fence,
                                             FenceSearch search = FenceSearch::Indexed);

// A new fence trim tool with an empty fence. Never null.
std::unique_ptr<Tool> newFenceTrimTool();
