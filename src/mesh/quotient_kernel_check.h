#pragma once

// A check of the exact tests the cut where two solids meet asks in the
// plane of a face (see cgal_quotient_kernel.h): worked out on integers over
// one denominator per point, they must give what plain rational arithmetic
// gives. For tests; the program itself never calls it.

#include <cstddef>
#include <utility>
#include <vector>

#include "model/trimesh.h"

struct QuotientTestTally {
    size_t tests = 0;         // orientation and side-of-circle tests made
    size_t zeros = 0;         // of them, exactly degenerate (points in one line or circle)
    size_t disagreements = 0; // tests where the two ways differ
};

// The points are the corners of the triangle (a, b, c) and the points where
// each segment crosses the triangle's plane, constructed exactly (segments
// parallel to the plane are skipped), and the two ends of the first
// segment. Every orientation of three of them and
// every side-of-circle test of four, about the triangle's normal, is worked
// out both ways.
// With otherTerms set, the points are handed to the kernel's tests with
// the terms of their coordinates multiplied by small odd factors of either
// sign: the same values over denominators of either sign that no longer
// share their odd part.
QuotientTestTally compareQuotientFaceTests(Vec3 a, Vec3 b, Vec3 c, const std::vector<std::pair<Vec3, Vec3>>& segments,
                                           bool otherTerms = false);

// A point of the exact kernel given by the terms of its coordinates:
// num[k] / den[k], taken as they are (not brought to lowest terms).
struct QuotientPointTerms {
    long num[3];
    long den[3];
};

// Whether the exact kernel takes the two points for the same point.
bool exactPointsEqual(const QuotientPointTerms& p, const QuotientPointTerms& q);
