#pragma once

// The bridge between curve objects and the planar curve kernel. Every 2D
// curve operation (offset, fillet, join, split, trim, extend …) reads a
// picked curve as a plane plus a Polyline2 and turns its result back into a
// new curve object; circles, arcs and bulge polylines keep their true arcs
// both ways. Also the length and area of a curve object and the segment
// queries of bulge polylines. Pure functions; nothing here throws.

#include "model/bulge.h"
#include "model/object.h"
#include "model/vecmath.h"

// One segment of a bulge polyline object in space. A straight segment has
// centre, radius and angles zero. Angles are in the object's frame.
struct BulgeSegment3d {
    bool isArc = false;
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    Vec3 centre{0, 0, 0};
    double radius = 0;
    double startAngle = 0;
    double sweep = 0;
    Plane plane;
};

// Reads the curve object o as a polyline in its own plane: the object's
// frame (made orthonormal) for circles, arcs and bulge polylines; for point
// curves the world XY plane at their height when they are horizontal, the
// vertical plane of a sloping two-point line (or of points in a row), or the
// fitted plane of three or more points. False for meshes, annotations, point curves with fewer
// than two points or off their fitted plane, a circle or arc whose radius is
// not positive, and anything not finite. plane and out are only meaningful
// when the result is true.
bool curveToPolyline2(const Object& o, Plane& plane, Polyline2& out);

// Reads o as a polyline in the coordinates of the given frame. A circle or
// arc keeps its sense of turning: seen from the other side of its plane its
// bulges change sign. False (out then unusable) for meshes, annotations,
// points or a stored plane off the frame's plane by more than a small
// tolerance (relative to the object's bounds and their distance from the
// frame's origin), a stored plane not parallel to the frame, fewer than two
// points, a radius that is not positive and coordinates that are not finite.
bool polyline2InFrame(const Object& o, const Plane& frame, Polyline2& out);

// A new curve object (not in any document) from a polyline in plane: the
// polyline is cleaned first; a single open arc becomes an "Arco" primitive,
// other curves with arcs a bulge polyline "Polilínea", straight ones a point
// curve ("Línea" for one open segment, "Polilínea" otherwise). Layer and own
// colour come from tmpl; every other attribute is the default. Points and
// snap points are built; bounds and edges are left to the document.
Object objectFromPolyline2(const Object& tmpl, const Plane& plane, const Polyline2& pl);

// Length of a curve object: exact for circles, arcs and bulge polylines,
// Ramanujan's approximation for ellipses, the sampled curve for free curves,
// spirals and helices by integration, the point list for everything else.
double curveLength(const Object& o);

// Area enclosed by a curve object (never negative): exact for circles,
// ellipses and closed bulge polylines; the polygon of the points (or of the
// sampled free curve) otherwise, which is 0 for a straight line.
double curveArea(const Object& o);

// Segment i of a bulge polyline object in space. False for other kinds and
// an index out of range.
bool bulgeSegment3d(const Object& o, int i, BulgeSegment3d& out);

// Index of the segment of the object's control polyline nearest to q (q's
// distance from the plane does not matter); −1 without segments.
int nearestBulgeSegment(const Object& o, Vec3 q);
