#pragma once

// Flat spirals (prim 11: radius changing linearly over the turns) and helices
// (prim 12: constant radius rising by a height), defined in the object's
// frame: origin = centre, normal = axis, u = direction of the start point.
// Invalid parameters are never an error: every call gives its empty or zero
// result. The Object member functions that work on spirals are declared in
// object.h and defined in spiral.cpp.

#include <vector>

#include "model/vecmath.h"

struct SpiralParams {
    double startRadius = 0;
    double endRadius = 0;
    double height = 0;
    // Signed: a negative number turns clockwise about the normal.
    double turns = 0;

    // All finite; radii in [0, 1e12) with the larger above 1e-9; |height|
    // below 1e12; |turns| from 0.01 to 500 (with a hair of slack for rounding).
    bool isValid() const;
};

// Total signed angle, 2π·turns; a spiral with equal radii and no height is a
// circle and turns at most once.
double spiralSweep(const SpiralParams& p);
// The point at fraction t (0..1) along the spiral.
Vec3 spiralPoint(const Plane& frame, const SpiralParams& p, double t);
// 0.0012 × the larger radius: the chord tolerance of the tessellation.
double spiralTolerance(const SpiralParams& p);
// Arc length by Simpson's rule (128 intervals per turn, 64..400000); 0 when invalid.
double spiralLength(const SpiralParams& p);
// Increasing angle offsets from 0 to |sweep| whose chords keep within the
// tolerance; stops once it holds more than maxCount values. Empty for a zero sweep.
std::vector<double> spiralSteps(const SpiralParams& p, double tolerance, int maxCount);
// Points along the spiral within the tolerance (not positive: the
// spiralTolerance), at most max(count, 32) of them: the tolerance is widened
// when needed, and as a last resort the points are evenly spaced. The last
// point is exactly the end. Empty when invalid.
std::vector<Vec3> spiralPoints(const Plane& frame, const SpiralParams& p, double tolerance, int count);
// A start point followed by triples (control 1, control 2, end) of cubic
// Bézier pieces of at most π/8 of turn and 2% of the larger radius of radius
// change each. Empty when invalid.
std::vector<Vec3> spiralToBeziers(const Plane& frame, const SpiralParams& p);

// Makes u unit, v unit and perpendicular to u, normal = u × v; the origin is
// kept. False with the frame unchanged when u is not longer than 1e-12 or v
// is (nearly) parallel to u; false with the frame rewritten when the normal
// is not finite.
bool orthonormalizeFrame(Plane& frame);
// The direction start angles are measured from: the world X axis projected
// onto the plane of the normal, or the projected Y axis when X is (nearly)
// along the normal. (1, 0, 0) for a zero normal.
Vec3 referenceAxis(Vec3 normal);
