#pragma once

// Joining, splitting and trimming of planar curves (Polyline2 in one plane):
// what the join, split and trim tools compute before they turn the pieces
// back into objects. Parameters are polyline parameters (segment index +
// fraction). Pure functions; nothing here throws.

#include <vector>

#include "model/bulge.h"
#include "model/object.h"
#include "model/vecmath.h"

// Chains curves whose end points meet within x into longer curves, turning
// a candidate round when needed, and closes a chain of at least three points
// whose ends meet. Closed input curves come first, unchanged; then one chain
// per group of open curves, in input order. Curves without points are left
// out. Every curve in the result has one bulge per segment.
std::vector<Polyline2> joinPolylines2(const std::vector<Polyline2>& curves, double x);

// Parameters on P (P lying in plane F) where the cutter object crosses it,
// in the order found, possibly repeated. A cutter in the same plane is
// intersected exactly, segment by segment; any other cutter is compared in
// space through its points, with P sampled (72 pieces per turn of arc).
// Empty for a P without segments.
std::vector<double> curveCutParams(const Polyline2& P, const Plane& F, const Object& cutter);

// The cut parameters clamped into 0 … m (written back into params; on a
// closed curve a value at the end is the seam 0), sorted, and with values
// within 1e-7 of the previous one dropped; on a closed curve a last value
// that meets the first across the seam is dropped too. NaN values are left
// out of the result.
std::vector<double> normalizeCutParams(std::vector<double>& params, double m, bool closed);

// The open pieces of P cut at the parameters. A closed P without any cut
// gives nothing, one cut gives the whole loop opened there. An open P
// without interior cuts gives one piece, the whole curve. Nothing for a P
// without segments.
std::vector<Polyline2> splitPolyline2At(const Polyline2& P, const std::vector<double>& params);

// Removes the span of P around the picked parameter x between the nearest
// cuts on either side, and returns the open pieces that remain (one on a
// closed P, one or two on an open one). On a closed P a pick outside 0 …
// segment count is first brought into that lap. cuts is replaced by its normalised
// form. changed tells whether anything was removed; when it is false the
// result is empty (fewer than two cuts on a closed P, no interior cut on an
// open one, or an x that is not finite).
std::vector<Polyline2> trimPolyline2At(const Polyline2& P, double x, std::vector<double>& cuts, bool& changed);
