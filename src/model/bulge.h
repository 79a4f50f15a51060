#pragma once

// Planar curves of straight and circular pieces: a Polyline2 holds 2D
// vertices (plane coordinates) with one bulge per segment, as DXF does.
// Bulge = tan(sweep / 4): 0 straight, 1 a counter-clockwise half circle,
// -1 a clockwise one; |bulge| < 1e-12 counts as straight.

#include <cstddef>
#include <vector>

#include "model/vecmath.h"

struct Object;
struct SnapPoint;

struct Polyline2 {
    std::vector<Vec2> points;
    // Bulge i belongs to segment i; missing bulges are straight segments.
    std::vector<double> bulges;
    bool closed = false;

    // Points − 1 when open (0 for an empty polyline), points when closed.
    int segmentCount() const;
};

struct CurveSegment {
    Vec2 start{0, 0};
    Vec2 end{0, 0};
    Vec2 centre{0, 0};  // of an arc
    bool isArc = false;
    double radius = 0;
    double startAngle = 0;  // direction of start seen from the centre, radians from u towards v
    double sweep = 0;       // signed, positive counter-clockwise
};

// Segment i of the polyline; vertex indices wrap (i modulo the number of
// points, negative i included), so the last segment of a closed polyline ends
// at the first vertex. A polyline without points has no segment: the result
// is then a default CurveSegment (straight, every field zero).
CurveSegment polylineSegment(const Polyline2& pl, int i);

// t = 0 is the start, t = 1 the end; t is not clamped.
Vec2 segmentPointAt(const CurveSegment& s, double t);

// Parameter on the arc (startAngle, sweep) at which the direction from the
// centre has the given angle: in [0, 1] on the arc; outside it, the nearer
// end decides: above 1 past the end, negative before the start (a tie gives
// the negative value). 0 for a zero or NaN sweep.
double arcParamOfAngle(double startAngle, double sweep, double angle);

// Makes obj's points follow from its control points, bulges, closed flag and
// frame (bulgePolylinePoints, made when read) and its snap points likewise
// (bulgePolylineSnapPoints); neither list is stored.
void tessellateBulgePolyline(Object& obj);
// The points of the bulge polyline: 72 pieces per full turn of arc; a closed
// polyline does not repeat its first point. Empty without control points.
std::vector<Vec3> bulgePolylinePoints(const Object& obj);
// How many points bulgePolylinePoints makes, without making them.
size_t bulgePolylinePointCount(const Object& obj);
// Its snap points: 'c' arc centres, 'q' quadrants inside arcs, 'm' segment
// midpoints, 'e' vertices.
std::vector<SnapPoint> bulgePolylineSnapPoints(const Object& obj);

// Replaces out with the object's curve sampled so that no arc chord strays
// more than tolerance from the arc (arcSegments). The points inside arcs are
// capped at 4,000,000 in all: beyond that the arcs share the budget in
// proportion to their chord counts and may stray further.
void sampleBulgePolyline(const Object& obj, double tolerance, std::vector<Vec3>& out);
