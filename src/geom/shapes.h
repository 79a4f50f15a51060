#pragma once

// Circles, rectangles and regular polygons on a work plane, for the drawing
// tools' previews and final objects. As for arcs, only the plane's origin and
// its u and v axes are read, as stored.

#include <string>
#include <vector>

#include "model/vecmath.h"

// The circle through three points (projected onto the plane). False, with
// one Spanish sentence written over msg and centre and radius untouched,
// for any input that does not define an arc through the three points.
bool circleThreePoints(const Plane& plane, Vec3 p1, Vec3 p2, Vec3 p3, Vec3& centre, double& radius,
                       std::string& msg);

// Corners p1, p2, p2 + w, p1 + w, where w runs |width| along the plane's left
// normal of the side p1 -> p2 (to its right for a negative width). p1 and p2
// keep their height above the plane. Empty when the side, seen in the plane,
// is not longer than 1e-12, or the width is below 1e-12 or not finite.
std::vector<Vec3> rectangleFromSide(const Plane& plane, Vec3 p1, Vec3 p2, double width);

// The n vertices, counter-clockwise, of the regular polygon about centre
// whose side 0 -> 1 has its midpoint at sideMidpoint. Empty unless
// 3 <= n <= 1000 and the apothem is finite and longer than 1e-12.
std::vector<Vec3> regularPolygonCircumscribed(const Plane& plane, Vec3 centre, Vec3 sideMidpoint, int n);

// The n vertices, counter-clockwise, of the regular polygon with its first
// edge p1 -> p2 (both projected onto the plane), lying to the left of that
// edge. Empty unless 3 <= n <= 1000 and the edge is finite and longer than
// 1e-12 in the plane.
std::vector<Vec3> regularPolygonByEdge(const Plane& plane, Vec3 p1, Vec3 p2, int n);
