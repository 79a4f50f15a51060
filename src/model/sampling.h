#pragma once

// Samplers that turn the parametric curves into point lists (rectangles,
// arcs, circles, ellipses, the smooth interpolating curve) and the small
// point-list utilities around them. All results are new lists.

#include <vector>

#include "model/vecmath.h"

// The corners a, a + du·u, a + du·u + dv·v, a + dv·v with (du, dv) the plane
// components of b − a: the rectangle lies in the plane through a parallel to
// u and v; the plane's origin is not used.
std::vector<Vec3> rectangleCorners(const Plane& plane, Vec3 a, Vec3 b);

// count + 1 points from angle a0 turning by sweep (radians), 64 segments per
// full turn and at least 2. A sweep that is not finite counts as 0; beyond
// ±2π it is clamped to ±2π. Only u and v of the plane are used.
std::vector<Vec3> arcPoints(const Plane& plane, Vec3 centre, double radius, double a0, double sweep);

// n points of a full circle, the first not repeated at the end; empty when
// n <= 0. Only u and v of the plane are used.
std::vector<Vec3> circlePoints(const Plane& plane, Vec3 centre, double radius, int n);

// n points centre + cos a·e1 + sin a·e2, no closing point; empty when n <= 0.
std::vector<Vec3> ellipsePoints(Vec3 centre, Vec3 e1, Vec3 e2, int n);

// Drops every point within tol of the last kept one (a point exactly tol
// away is dropped); when closed, also a last point within tol of the first.
std::vector<Vec3> dedupePoints(const std::vector<Vec3>& pts, bool closed, double tol);

// Best plane of the points (centroid and Newell normal, right-hand rule of
// the point order). False with the plane untouched for fewer than three
// points or collinear or coincident ones. False with the plane set to the
// fitted plane when some point lies farther than tol·D + 1e-9 from it (D the
// diagonal of the points' box). True otherwise.
bool planeOfPoints(const std::vector<Vec3>& pts, Plane& plane, double tol);

// Second derivatives of the natural cubic spline through pts at the
// increasing parameters t (one per point); spacings receives the n − 1
// parameter steps (each at least 1e-12). Empty result for an empty list; a
// parameter list shorter than the points counts as missing and gives zeros.
std::vector<Vec3> splineSecondDerivatives(const std::vector<Vec3>& pts, const std::vector<double>& t,
                                          std::vector<double>& spacings);

// (n − 1)·perSpan + 1 points of the natural spline through pts at parameters
// t; a copy of pts when there are at most two points (or when t does not
// match pts, or perSpan < 1).
std::vector<Vec3> sampleNaturalSpline(const std::vector<Vec3>& pts, const std::vector<double>& t, int perSpan);

// The smooth curve through the points (chord-length parameters), perSpan
// points per span: open, (n − 1)·perSpan + 1 points from the first point to
// the last; closed, n·perSpan points starting at the first, which is not
// repeated. Repeated points are dropped first (1e-9); at most two points left
// are returned as they are. perSpan below 1 counts as 1.
std::vector<Vec3> interpolateCurvePoints(const std::vector<Vec3>& pts, bool closed, int perSpan);

// Number of chords that keep an arc of the given radius and sweep (sign
// ignored) within the chord tolerance: between 16 and 8192 per full turn, at
// least 1. With a radius or tolerance that is not positive, 72 per turn.
int arcSegments(double radius, double sweep, double tolerance);
