#pragma once

// Objects and small helpers shared by the viewport tests.

#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/primitives.h"

namespace viewfix {

// A welded closed box mesh from (0,0,0) to (sx,sy,sz), recomputed.
inline Object boxObject(double sx = 10, double sy = 20, double sz = 30, const std::string& name = "Caja") {
    Object o;
    o.name = name;
    o.isMesh = true;
    o.mesh = boxMesh(Plane{}, {0, 0, 0}, {sx, sy, 0}, sz);
    o.recompute();
    return o;
}

// A curve through the points, recomputed.
inline Object curveObject(std::vector<Vec3> pts, bool closed = false) {
    Object o;
    o.name = "Polilínea";
    o.points = std::move(pts);
    o.closed = closed;
    o.recompute();
    return o;
}

inline std::shared_ptr<const Object> shared(Object o) { return std::make_shared<const Object>(std::move(o)); }

}  // namespace viewfix
