#pragma once

// The curve at a constant distance from a planar polyline of lines and arcs,
// in its own plane: lines move sideways, arcs change radius about the same
// centre, corners are trimmed, extended or rounded, and the loops that appear
// where the curve turns back on itself are cut out.

#include "model/bulge.h"

// Offsets P by the signed distance d: a positive d moves the curve to the left
// of its direction of travel, so a counter-clockwise closed curve shrinks.
// Round joins have radius |d|; zero-length segments (repeated vertices) are
// skipped. Q receives the cleaned result, with P's closed
// flag; the result is true when Q has at least two points. False with Q
// untouched when no segment survives (every arc shrank to nothing, or P has
// no segment) or d is not finite. A collapsed offset may still come back as
// a short curve; judging it is the caller's business.
bool offsetPolyline(const Polyline2& P, double d, Polyline2& Q);
