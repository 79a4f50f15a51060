#pragma once

// The extent of an object's bounding box along a direction, shared by the
// tools that line objects up (align, distribute).

#include "model/vecmath.h"

// Smallest (lo) and largest (hi) projection on d of the eight corners of the
// box. False, with lo and hi untouched, for an empty box: such an object has
// no place along d and is left out.
bool boxExtentAlong(const Box3& b, Vec3 d, double& lo, double& hi);
