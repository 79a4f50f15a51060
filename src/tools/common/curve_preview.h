#pragma once

// The preview line of a curve made by a tool but not yet in the document
// (a flattened copy, an in-between curve): what the views draw for it.

#include "model/object.h"

struct ToolPreview;

// Appends the curve as one plain preview line with its closed flag: its
// points, or, for a curve with a primitive, the primitive sampled within
// (diagonal of its bounds + 1) × 0.001, its points again when it cannot be
// sampled. Nothing for meshes, annotations and curves without points.
void pushCurvePreview(ToolPreview& preview, const Object& curve);
