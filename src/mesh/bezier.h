#pragma once

// Point generators for writers and tools: the exact cubic Bezier form of the
// smooth curve through a point list (the curve a free curve object shows),
// and the vertices of a regular polygon inscribed in a circle.
//
// A Bezier control list is P0, A1, B1, P1, A2, B2, P2, …: the first point,
// then per span its two inner control points and its end point; 3k + 1
// points describe k cubic segments.

#include <vector>

#include "model/vecmath.h"

// Appends to out the spans first … end − 1 of the natural cubic spline
// through pts at the strictly increasing parameters params (span i runs from
// point i to point i + 1); the span's start point is written only when out
// is still empty. Spans outside the point list are skipped.
void bezierSpans(const std::vector<Vec3>& pts, const std::vector<double>& params, int first, int end,
                 std::vector<Vec3>& out);

// The Bezier control list of the smooth interpolating curve through the
// points (chord-length parameters; near-duplicates within 1e-9 dropped
// first). Two points give the straight segment as one cubic when open; a
// closed curve runs from its first point round back to it, smooth across
// it. Empty when there is no curve to draw (fewer than two distinct points,
// or two points closed).
std::vector<Vec3> curveBezierPoints(const std::vector<Vec3>& pts, bool closed);

// The count vertices of the regular polygon centred at centre, with its
// first vertex at the given vertex projected onto the plane through the
// centre, running counter-clockwise about the plane's normal. Empty for a
// count of 0 or less; a count above 1,000,000 counts as 1,000,000.
std::vector<Vec3> inscribedPolygonPoints(const Plane& plane, Vec3 centre, Vec3 vertex, int count);
