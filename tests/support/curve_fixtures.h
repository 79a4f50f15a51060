#pragma once

// Curve objects that several tests build.

#include "model/object.h"
#include "model/vecmath.h"

namespace fixtures {

// An arc primitive of radius r from angle start through sweep (radians) in
// frame, tessellated and recomputed as the document would hold it.
inline Object arc(double r, double start, double sweep, Plane frame = {}) {
    Object o;
    o.prim = PrimArc;
    o.frame = frame;
    o.p0 = r;
    o.p1 = start;
    o.p2 = sweep;
    o.tessellate();
    o.recompute();
    return o;
}

}  // namespace fixtures
