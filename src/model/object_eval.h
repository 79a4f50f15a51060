#pragma once

// Evaluation of objects: Object::tessellate, Object::recompute and
// Object::sampleCurve are declared in object.h; these are the small helpers
// around them.

#include <vector>

#include "model/vecmath.h"

// Whether angle lies on the arc that starts at start and turns by the signed
// sweep (radians), with the given tolerance. False when anything is NaN.
bool isAngleInArc(double angle, double start, double sweep, double tolerance);

// 0 for fewer than two points; the number of points when closed, one less
// when open.
int polylineSegmentCount(const std::vector<Vec3>& points, bool closed);
