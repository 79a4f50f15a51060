#pragma once

// Stretching objects through a window: an object whose defining points all
// lie in the window moves whole; with a crossing window an object partly
// inside is deformed (its points inside move, the rest stay), arcs are
// rebuilt through their moved ends and unmoved midpoint so that they stay
// arcs (losing the measure bindings of their old parameters), and the kinds
// that cannot deform are refused with a reason. Pure: nothing here touches a
// document.

#include <cstdint>
#include <functional>
#include <string>

#include "model/object.h"
#include "model/vecmath.h"

struct StretchResult {
    int32_t status = 0;  // 0 untouched, 1 moved whole, 2 stretched, 3 refused (see message)
    std::string message;
    bool lostPrimitive = false;  // a stretched mesh lost its parametric definition
    bool arcRefitted = false;    // an arc was rebuilt through three points and is still an arc
    int32_t newDegenerateTriangles = 0;  // only with the mesh analysis
    bool turnedInward = false;           // only with the mesh analysis
};

// Stretches obj by displacement d for the window test inside (a point in
// the window gives true). out is overwritten only when the status is 1 or
// 2; its bounds and edges are left for the caller to rebuild. Without a
// window test (an empty callable) nothing is inside: the result is
// untouched. analyseMesh compares the health of a stretched mesh before and
// after.
StretchResult stretchObject(const Object& obj, const std::function<bool(Vec3)>& inside, Vec3 d, bool crossing,
                            Object& out, bool analyseMesh);

// Whether direction lies in the plane of the object's frame (a zero
// direction always does).
bool isInObjectPlane(const Object& obj, Vec3 direction);
