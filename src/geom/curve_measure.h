#pragma once

// Arc-length measures along planar curves: the length of a Polyline2, the
// parameter and the point with its direction of travel at a distance from
// the start, and the distances of equal divisions. Arrays along a curve, the
// divide tool and the arc that continues the last curve drawn use them.
// Pure functions; nothing here throws.

#include <string>
#include <vector>

#include "model/bulge.h"
#include "model/object.h"
#include "model/vecmath.h"

// Sum of the segment lengths (a closed polyline includes its closing
// segment); 0 for fewer than two points.
double polyline2Length(const Polyline2& P);

// Parameter (segment index + fraction) at distance d from the start along
// P. 0 without segments or for a d that is not positive or not finite; the
// segment count for a d at or beyond the end.
double polyline2ParamAtLength(const Polyline2& P, double d);

// Point at distance d from the start (clamped to the curve) and the unit
// tangent there in the direction of travel. A repeated vertex at either end
// takes the direction of the nearest segment with a length; a curve without
// any length has the tangent (1, 0). Without segments: the first vertex
// ((0, 0) for an empty polyline) and the tangent (1, 0).
void polyline2PointAtLength(const Polyline2& P, double d, Vec2& point, Vec2& tangent);

// Distances from the start of a curve of length L of the points that divide
// it into n equal parts (bySpacing false) or at every spacing s (bySpacing
// true). A closed curve includes the start and stops before the end; an open
// one leaves out the start and includes the end only when the spacing fits a
// whole number of times. Empty for a length that is not positive and finite,
// a count outside 1 … max + 1, a spacing that is not positive and finite, or
// more than max points by spacing.
std::vector<double> divisionDistances(double L, bool closed, bool bySpacing, int n, double s, int max);

// End point, unit direction of travel there and plane of the open curve o,
// to continue drawing from it. False with one Spanish sentence written over
// msg for meshes, annotations, closed curves, curves that are not planar and
// curves without length; false without a message when the result would not
// be finite. point, tangent and plane are written only when o is usable.
bool lastObjectEndTangent(const Object& o, Vec3& point, Vec3& tangent, Plane& plane, std::string& msg);

// All three coordinates finite.
bool isFiniteVec3(Vec3 p);
