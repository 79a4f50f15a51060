#pragma once

// "Desfase de cara": one flat face of a solid, clicked, and an offset of
// its outline (a click or a typed distance; positive into the face,
// negative out of it). The result, chosen with an option button before the
// offset is taken, is the offset outline as curves, a recess of the centre
// cut inside the offset outline, or a frame raised along the border; the
// last two ask for a depth and replace the solid under its id in one undo
// step. The last distance (20 mm at first) and depth (5 mm) are kept for
// the whole run.

#include <memory>

#include "workspace/tool.h"

// A new tool. Never null.
std::unique_ptr<Tool> newFaceOffsetTool();

// The distance and the depth, in millimetres, that the next tool offers
// for Enter.
double lastFaceOffsetDistance();
double lastFaceOffsetDepth();
