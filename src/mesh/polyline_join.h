#pragma once

// Curves taken as plain 3D point lists: joining open polylines end to end
// into chains (closing a chain whose ends meet), gathering the closed loops
// of a set of curves for the planar surface tool, and finding and cutting at
// the sharp corners of a polyline (the explode tool breaks curves there).
//
// Two points meet when their distance is strictly below the tolerance; a
// tolerance that is NaN or not positive makes nothing meet. Pure functions.

#include <vector>

#include "model/polyline3d.h"
#include "model/vecmath.h"

// The distance below which the ends of two curves meet when the user joins
// curves, or extrudes curves that join into one outline.
inline constexpr double kCurveEndTolerance = 1e-4;

// Joins the open polylines of at least two points whose ends meet into
// longer chains; a chain of at least three points whose two ends meet comes
// out closed, without its repeated last point. Closed polylines and those
// with fewer than two points are returned untouched, in input order, ahead
// of the chains; the chains follow in the order of their first pieces. A
// piece may be reversed to fit; the first piece of a chain keeps its
// direction.
std::vector<Polyline3> joinPolylines3d(const std::vector<Polyline3>& lines, double tolerance);

// The closed loops of a set of curves: every closed curve as it is, then the
// loops that its open curves close when chained end to end (tolerance: the
// set's box diagonal × 1e-7, at least 0.001). A flag missing from closed
// counts as open; curves with fewer than two points are ignored. When given,
// *openCount receives how many open curves went into the chaining when at
// least one loop came out of it, and 0 otherwise.
std::vector<std::vector<Vec3>> closeLoopsFromCurves(const std::vector<std::vector<Vec3>>& curves,
                                                    const std::vector<bool>& closed, int* openCount = nullptr);

// Ascending indices of the points where the polyline turns by more than
// angleDegrees (a zero-length segment counts as a turn of 90°). The ends of
// an open polyline are never corners; a closed one is examined all round.
// Empty for fewer than three points (two for a closed one) or a NaN angle.
std::vector<int> cornerIndices(const std::vector<Vec3>& pts, bool closed, double angleDegrees);

// The open pieces between the corners that turn by more than 10°, each
// corner ending one piece and starting the next. A closed polyline with a
// single corner gives one piece running from it all round back to it.
// Empty when there is no corner: the caller keeps the curve whole.
std::vector<Polyline3> splitAtCorners(const std::vector<Vec3>& pts, bool closed);
