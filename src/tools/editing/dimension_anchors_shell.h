#pragma once

// The shell's side of dimension anchors (sheets/dimension_anchors.h): the
// same operations on the active sheets and the model document, done only
// while the sheets are the active space, and the frame loop's step that
// re-attaches the anchored dimensions when the model or a window of the
// current sheet changed. Nothing here takes an undo step or shows a
// message. Main thread only.

#include <memory>
#include <vector>

#include "model/vecmath.h"

struct Object;

// Anchors a new dimension before it is added to the sheets; nothing outside
// the sheets space.
void computeDimensionAnchors(Object& dimension);
// Moves the dimensions anchored through windows of the current sheet onto
// their model vertices, and those drawn on a window's circles onto their
// circles; nothing outside the sheets space.
void resyncSheetDimensions();
// The frame loop's step: resyncSheetDimensions when the watch value (the
// model's change signature with the identity of every window of the current
// sheet) differs from the last one seen; nothing outside the sheets space.
void resyncSheetDimensionsWhenChanged();
// After objects of the sheets were moved: carries the origin of generated
// views moved whole; nothing outside the sheets space.
void moveGeneratedViews(const std::vector<std::shared_ptr<const Object>>& moved, const Mat4& matrix);
