#pragma once

// Circular arcs on a work plane from the data the arc tool collects (three
// points; start, centre and end; a typed angle, radius or chord; a tangent).
//
// Only the origin and the u and v axes of the plane are read, as stored (not
// re-normalised): a point p has plane coordinates ((p - origin)·u,
// (p - origin)·v), so every input point is in effect projected onto the plane.
// Angles are radians, measured from u towards v; a positive sweep turns from
// u towards v.
//
// Every construction returns true with `out` filled, or false with one
// Spanish sentence written over `msg` (which is left untouched on success);
// `out` is then not to be used. The plane is checked first, then that every
// input is finite, then the construction's own conditions.

#include <string>

#include "model/vecmath.h"

struct PlaneArc {
    Vec3 centre{0, 0, 0};  // world coordinates, in the plane
    double radius = 0;     // in (1e-12, 1e12]
    double startAngle = 0;
    double sweep = 0;      // signed; magnitude in [1e-9, 2π]
};

// The finishing step of every construction: the centre (cx, cy) in plane
// coordinates, the radius, start angle and sweep as they are (the sweep
// clamped to ±2π). Refuses values that are not finite, a radius outside
// (1e-12, 1e12] and a sweep shorter than 1e-9.
bool arcOnPlane(const Plane& plane, double cx, double cy, double radius, double startAngle, double sweep,
                PlaneArc& out, std::string& msg);

// Origin, u and v finite, and u and v at least 1e-9 long. Orthogonality and
// unit length are not required.
bool checkPlane(const Plane& plane, std::string& msg);

// From p1 through p2 to p3 (clockwise in the plane gives a negative sweep).
bool arcThreePoints(const Plane& plane, Vec3 p1, Vec3 p2, Vec3 p3, PlaneArc& out, std::string& msg);

// From start around centre up to the ray centre -> endPoint, counter-clockwise
// when ccw is set and clockwise otherwise. endPoint only gives a direction.
bool arcStartCenterEnd(const Plane& plane, Vec3 start, Vec3 centre, Vec3 endPoint, bool ccw, PlaneArc& out,
                       std::string& msg);

// From start around centre by the signed sweep (beyond ±2π: a full turn).
bool arcCenterStartAngle(const Plane& plane, Vec3 start, Vec3 centre, double sweep, PlaneArc& out,
                         std::string& msg);

// Counter-clockwise from start to end with radius |radius|: the arc shorter
// than half a turn, or the longer one when otherSolution is set.
bool arcStartEndRadius(const Plane& plane, Vec3 start, Vec3 end, double radius, bool otherSolution,
                       PlaneArc& out, std::string& msg);

// Counter-clockwise from start around centre until the chord is |chord|
// long; largeArc takes the rest of the circle instead.
bool arcCenterStartChord(const Plane& plane, Vec3 start, Vec3 centre, double chord, bool largeArc, PlaneArc& out,
                         std::string& msg);

// From start to end sweeping the signed included angle (0 < |angle| < 2π);
// a negative angle runs clockwise.
bool arcStartEndAngle(const Plane& plane, Vec3 start, Vec3 end, double angle, PlaneArc& out, std::string& msg);

// From start to end, leaving start along direction (a vector, taken in the
// plane): an end to the left of it turns counter-clockwise.
bool arcStartEndTangent(const Plane& plane, Vec3 start, Vec3 end, Vec3 direction, PlaneArc& out,
                        std::string& msg);
