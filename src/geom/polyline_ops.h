#pragma once

// Small queries and pieces of planar curves (Polyline2 of lines and arcs):
// segment lengths and parameters, the full line or circle that carries a
// segment and where two of those meet, the closest parameter to a point,
// sub-curves, reversal and the clean-up of degenerate segments.
//
// A polyline parameter is a double: its integer part is a segment index, its
// fraction the position within that segment (0 at the start, 1 at the end).
// All functions are pure and never throw.

#include <vector>

#include "model/bulge.h"
#include "model/vecmath.h"

// The full line or full circle on which one CurveSegment lies. A line leaves
// centre and radius zero; a circle leaves point and direction zero.
struct CurveCarrier {
    bool isCircle = false;
    Vec2 point{0, 0};      // a point of the line (the segment's start)
    Vec2 direction{0, 0};  // unit; zero for a segment not longer than 1e-300
    Vec2 centre{0, 0};
    double radius = 0;
};

// |sweep|·radius for an arc, the chord length for a line.
double segmentLength(const CurveSegment& s);

// Parameter of q on the segment, not clamped: for an arc from the direction
// of q seen from the centre (see arcParamOfAngle), for a line the projection
// fraction. 0 for a line of zero length.
double segmentParamOfPoint(const CurveSegment& s, Vec2 q);

CurveCarrier segmentCarrier(const CurveSegment& s);

// An axis-aligned box of plane points; the default box is empty.
struct Box2 {
    Vec2 lo{1e300, 1e300};
    Vec2 hi{-1e300, -1e300};
};
// The box of a segment: its two ends for a line, the whole circle for an
// arc (so it holds every point the segment's carrier can meet it at).
Box2 segmentBox(const CurveSegment& s);
// The box grown by pad on every side.
Box2 grownBox(const Box2& b, double pad);
// Whether two boxes overlap (touching counts); false when either holds NaN.
bool boxesMeet(const Box2& a, const Box2& b);

// Foot of q on the line, or the point of the circle in the direction of q
// from its centre ((1, 0) when q is at the centre or not finite).
Vec2 carrierNearestPoint(const CurveCarrier& c, Vec2 q);

// 0, 1 or 2 points. Parallel lines, concentric circles and a line of zero
// direction meet nowhere. A tangency gives one point. For a line and a
// circle the points come in the order of the line's direction.
std::vector<Vec2> intersectCarriers(const CurveCarrier& a, const CurveCarrier& b);

// Parameter of the point of P nearest to q (the earlier segment wins a tie).
// dist, when given, receives that distance. A polyline without segments
// gives 0 and the distance 1e300.
double polyline2ClosestParam(const Polyline2& P, Vec2 q, double* dist = nullptr);

// Point at parameter x. The segment index is limited to the existing ones
// but the fraction is not, so parameters before 0 or past the end extend the
// first or last segment (along the line or around the arc's circle). Without
// segments: the first point, or (0, 0) for an empty polyline.
Vec2 polyline2PointAt(const Polyline2& P, double x);

// Appends the part of s between its parameters a and b to P: the point at a
// first when P has no points, then the bulge of that part and the point at b.
// Parameters outside 0…1 extend the segment.
void appendSubSegment(Polyline2& P, const CurveSegment& s, double a, double b);

// The open piece of P from parameter a to b. On a closed P the piece runs
// forward across the seam when b is not after a (a = b gives the whole loop
// starting at a). On an open P the parameters are limited to 0…segment
// count and the piece is empty unless a < b. Empty for a polyline without
// segments or parameters that are not finite.
Polyline2 subCurve(const Polyline2& P, double a, double b);

// The same curve run the other way, with P's closed flag. A closed polyline
// keeps its first point first. Missing bulges count as straight.
Polyline2 reversedPolyline2(const Polyline2& P);

// Drops segments shorter than (1 + largest coordinate)·1e-8 and merges
// consecutive arcs of one circle and one sense whose total sweep stays below
// a full turn (the closing pair of a closed polyline is left alone). The
// bulge list ends up with one bulge per segment; the closed flag stays.
void cleanPolyline2(Polyline2& P);
