#pragma once

// Operations on curves taken as plain 3D point lists (an object's points
// with its closed flag): positions along a list, nearest positions, parts,
// crossings with other curves, splitting and trimming, planar offsets,
// rounded and cut corners, areas and the thickening of surface meshes.
//
// A closed list joins its last point to its first and does not repeat the
// first point. With n points it has n − 1 segments when open and n when
// closed; fewer than two points have none. Segment i runs from point i to
// point (i + 1) mod n.
//
// A position along a list is a double: the integer part is the segment
// index, the fraction the place along that segment (0 its start, 1 its end).
// An open list runs from 0 to n − 1, a closed one from 0 to n (n and 0 are
// the same point).
//
// Nothing here reports an error: degenerate input gives the empty or neutral
// result each function states. Pure functions; no state.

#include <limits>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// A 3D curve as a point list with a closed flag; a closed one does not
// repeat its first point.
struct Polyline3 {
    std::vector<Vec3> points;
    bool closed = false;
};

// Position of the point of the list nearest to p (on equal distances the
// earlier segment wins). Fewer than two points: 0, with distance 1e300.
// The distance is written when dist is given.
double closestPointOnPolyline(const std::vector<Vec3>& pts, bool closed, Vec3 p, double* dist = nullptr);

// The point at a position. Open lists clamp the position to 0 … n − 1;
// closed lists take any position modulo n. No point: (0, 0, 0); one point:
// that point. A position that is not finite counts as 0.
Vec3 polylinePointAt(const std::vector<Vec3>& pts, bool closed, double t);

// The part from one position to another: the point at from, the list points
// in between, the point at to, with points closer than 1e-9 merged. On a
// closed list the part runs forward across the seam when to is not beyond
// from (equal positions give the whole loop); on an open one a to below from
// gives just the two end points. Empty for fewer than two points or a
// position that is not finite.
std::vector<Vec3> polylineSubrange(const std::vector<Vec3>& pts, bool closed, double from, double to);

// Appends to params (and to points, when given) the ascending positions on
// the list where the cutter comes within tol; crossings whose points lie
// within 2·tol of the previous one reported count once.
void polylineCutParams(const std::vector<Vec3>& pts, bool closed, const std::vector<Vec3>& cutter,
                       bool cutterClosed, double tol, std::vector<double>& params,
                       std::vector<Vec3>* points = nullptr);

// Open pieces of the list cut at the positions (not finite ones ignored, the
// ends of an open list ignored, cuts closer than 1e-7 merged). Empty when no
// position cuts: the caller keeps the curve whole. A single cut of a closed
// list gives the whole loop opened there.
std::vector<Polyline3> splitPolylineAt(const std::vector<Vec3>& pts, bool closed, const std::vector<double>& params);

// Removes the span around the picked position between the nearest cuts on
// either side and returns the open pieces left. cuts loses its non-finite
// entries and is sorted ascending in place. trimmed tells whether anything
// was removed; when not, the result is empty (fewer than two points, no cut
// around the pick on an open list, fewer than two distinct cuts on a closed
// one).
std::vector<Polyline3> trimPolylineAt(const std::vector<Vec3>& pts, bool closed, double picked,
                                      std::vector<double>& cuts, bool& trimmed);

// The list moved sideways within the plane by dist (positive to the left of
// the direction of travel, seen against the plane's normal). Corners take the
// mitre point; a turn sharper than about 138.6° gives two points. Empty for
// fewer than two distinct points.
std::vector<Vec3> offsetPolylineOnPlane(const std::vector<Vec3>& pts, bool closed, const Plane& plane, double dist);

// The points that replace a corner: first and second are unit directions
// pointing away from the corner along its two edges. A chamfer gives the two
// points at distance r; a fillet gives the arc of radius r tangent to both
// edges (at least 3 points, its ends exactly on the edges). r not above
// 1e-12 gives the corner alone. False with out empty for a fillet between
// (nearly) parallel or opposite edges, or an r that is not finite.
bool cornerFilletPoints(Vec3 corner, Vec3 first, Vec3 second, double r, bool chamfer, std::vector<Vec3>& out);

// Meeting point of the unbounded lines a0a1 and b0b1: the midpoint of their
// closest points. False (out untouched) when the lines are parallel or
// degenerate or their closest points lie farther apart than tol.
bool closestPointsOfSegments(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3& out, double tol);

// Area of a planar polygon in space (the length of its Newell area vector).
double polygonArea3d(const std::vector<Vec3>& pts);

// Sum of the triangle areas, whatever their orientation; triangles with an
// index out of range are skipped. A finite stopAt ends the sum at the first
// triangle that brings it to stopAt or more (the partial sum is returned
// then): as its terms are never negative, whether the whole sum reaches a
// bound is settled early, unless a later term would be NaN.
double meshArea(const TriMesh& mesh, double stopAt = std::numeric_limits<double>::infinity());

// A closed solid from a surface: the surface moved along its vertex normals
// by dist (centred: by dist/2 to either side; otherwise the bottom stays on
// the surface), with side walls along its open edges; oriented outward.
// Vertices: the V top copies, then the V bottom copies. Triangles with an
// index out of range are skipped.
TriMesh offsetMesh(const TriMesh& mesh, double dist, bool centred);
