#pragma once

// Two edits of a planar curve (a Polyline2 in the coordinates of a Plane):
// lengthening one end of an open curve, by a length or up to the nearest
// boundary object, and replacing corners by fillets or chamfers of one size.
// Both report failure by a false result and one Spanish sentence written
// over msg; the input curve is never changed.

#include <string>
#include <vector>

#include "model/bulge.h"
#include "model/object.h"
#include "model/vecmath.h"

// Extends the last point (atEnd) or the first point of the open curve P: a
// straight end along itself, an arc end around its circle. With a length
// above 0 the end grows by that length; otherwise it grows up to the first
// crossing with one of the boundaries (null entries are skipped), searched
// along a probe of a reach that depends on the boundaries' bounds (a straight
// end) or along the rest of the arc's circle. out keeps the curve's
// direction and is open. False, out untouched, for a closed curve, fewer than
// two points, a zero-length end segment, no crossing, a length not finite or
// above 1e9, or an arc that would close on itself.
bool extendCurve(const Polyline2& P, const Plane& plane, bool atEnd, double length,
                 const std::vector<const Object*>& boundaries, Polyline2& out, std::string& msg);

// Rounds (or, with chamfer, cuts) the corners of P at the given vertex
// indices by radius or distance r, one after the other. An empty list means
// every corner and is filled with those indices (every vertex of a closed P,
// the inner ones of an open P); indices that are not corners are ignored.
// True with out written when at least one corner was done; undone, when
// given, receives the number of corners that could not be done. False, out
// untouched, for an r that is not positive and finite, fewer than two
// segments, or when no corner could be done (the message of the last failed
// fillet, or one saying that nothing fits).
bool roundCorners(const Polyline2& P, std::vector<int>& corners, double r, bool chamfer, Polyline2& out,
                  int* undone, std::string& msg);
