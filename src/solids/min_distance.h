#pragma once

// The minimum distance between two objects and the two points where it is
// reached. Each object is first reduced to a set of straight segments and
// triangles; the search then compares them pair by pair, nearest boxes
// first, and prunes every pair whose boxes lie farther apart than the best
// distance found so far. The exact closest-point routines it is built on
// (segment–segment, point–triangle, segment–triangle) are usable by
// themselves. Nothing here keeps state or changes its input.

#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// The geometry of one object as the search sees it. A point is a segment
// whose two ends are equal. Filled by the add calls below, which never let a
// coordinate that is not finite in.
struct DistanceSet {
    std::vector<Vec3> segmentPoints;   // two ends per segment
    std::vector<Vec3> trianglePoints;  // three corners per triangle
};

// The limit of element pairs the measuring tool passes to minDistance.
constexpr double kMinDistancePairLimit = 30000000.0;

// Appends the segments of a polyline: (P0, P1) … (Pn−2, Pn−1), and (Pn−1,
// P0) when closed with more than two points; one point gives a segment from
// the point to itself. A segment with an end that is not finite is skipped.
void addPolylineToDistanceSet(const std::vector<Vec3>& points, bool closed, DistanceSet& set);

// Appends every triangle of the mesh whose indices are in range and whose
// corners are finite; the others are skipped.
void addMeshToDistanceSet(const TriMesh& mesh, DistanceSet& set);

// The shortest distance between set a and set b. True with distance, onA
// and onB written (the closest point of each set; among pairs at the same
// distance the first pair of the search wins). False, with those three left
// as they were and msg replaced, when a set has no usable element ("Uno de
// los dos fendros no tiene geometría.") or when the product of the element
// counts exceeds pairLimit ("Demasiados elementos para medir (nA × nB):
// elige piezas más pequeñas o curvas en lugar de mallas densas."). Elements
// with a coordinate that is not finite are left out.
bool minDistance(const DistanceSet& a, const DistanceSet& b, double pairLimit, double& distance, Vec3& onA,
                 Vec3& onB, std::string& msg);

// The closest points c1 on segment p1–q1 and c2 on segment p2–q2 (either
// may be a point); returns their distance. Parallel segments give the pair
// that starts from p1's side.
double closestPointsSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);

// The point of triangle t0 t1 t2 (its inside, edges or corners) nearest to
// p. A degenerate triangle whose corners are not told apart gives t0.
Vec3 closestPointOnTriangle(Vec3 p, Vec3 t0, Vec3 t1, Vec3 t2);

// The closest points of segment s0–s1 and triangle t0 t1 t2; returns their
// distance (0, both points at the crossing, when the segment passes
// through the triangle).
double closestPointsSegmentTriangle(Vec3 s0, Vec3 s1, Vec3 t0, Vec3 t1, Vec3 t2, Vec3& onSegment, Vec3& onTriangle);

// The distance between two axis-aligned boxes: 0 when they overlap or touch.
double boxGapDistance(const Box3& e, const Box3& r);
