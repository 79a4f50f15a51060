#pragma once

// The mirror tool of the first tool set ("Simetría"): after a selection
// phase (any kind, at least one), the two ends of an axis; mirrored copies
// of the selection are added, reflected in the plane through the axis that
// holds the work plane's normal. The sources stay. The copies are made by
// transformObjects (one undo step, new ids and groups, outward meshes).

#include <memory>

#include "workspace/tool.h"

// A new mirror tool in its selection phase. Never null.
std::unique_ptr<Tool> newMirrorTool();
