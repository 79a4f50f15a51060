#pragma once

// Fillets, chamfers and plain corners between two segments picked on planar
// polylines, either two neighbouring segments of one curve or one segment on
// each of two open curves (which become one curve).

#include <string>

#include "geom/polyline_ops.h"
#include "model/bulge.h"

// Joins the segment of A nearest pA and the segment of B nearest pB (both
// curves in the coordinates of one plane): by a tangent arc of radius r, by a
// straight cut r from their corner when chamfer is set, or by trimming or
// extending both to their corner when r is 0.
//
// With sameCurve, B is A, the two segments must be neighbours and the result
// is A with their corner replaced (closed when A is). That corner is the
// vertex the two segments share, never a second crossing of their lines or
// circles (the two segments of a closed curve share two vertices: the picks
// choose), and a fillet that touches both segments within them is preferred
// to one nearer the picks that would not.
//
// Otherwise A and B must be open and the result runs along the kept part of
// A, the connection and the kept part of B; the kept parts are those on the
// side of the picks.
//
// The result is cleaned (cleanPolyline2). False with one Spanish sentence
// written over msg, out then being unusable, when the segments cannot be
// joined so (a curve without segments included) or nothing would be left.
bool filletPolyline2(const Polyline2& A, Vec2 pA, const Polyline2& B, Vec2 pB, bool sameCurve, double r, bool chamfer,
                     Polyline2& out, std::string& msg);

// The point at distance s from the corner along the carrier G, on the side
// of the pick: along a line towards the foot of the pick, on a circle at the
// crossing with the circle of radius s about the corner nearest to the pick's
// point of the circle. False when the pick is at the corner or s does not fit
// (s at least the circle's diameter, no crossing).
bool chamferPoint(Vec2 corner, double s, const CurveCarrier& G, Vec2 pick, Vec2& out);

// Appends the connection from L (P's last point) to N: straight, or the
// shorter arc about centre. Nothing when L and N are less than 1e-12 apart.
void appendJoinSegment(Vec2 from, Vec2 to, bool isArc, Vec2 centre, Polyline2& P);

// The part of the open curve P kept on the side of the pick, for a tangency
// or cut point at parameter x of segment i (b: the pick's parameter there):
// the piece of the first curve ends at the point, that of the second curve
// starts there. The end segments may be extended to reach a point past them.
// False when the point lies outside the curve on the kept side.
bool filletSidePiece(const Polyline2& P, int i, double x, double b, int count, bool isFirstCurve, Polyline2& out);
