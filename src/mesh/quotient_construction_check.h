#pragma once

// A check of the constructions the cut asks of its exact kernel on integers
// (see cgal_quotient_constructions.h): the point where a line meets a
// triangle's plane, and the triangle's normal, must be the values plain
// rational arithmetic gives. For tests; the program itself never calls it.

#include <cstddef>

#include "model/trimesh.h"

struct QuotientConstructionTally {
    size_t points = 0;         // crossing points constructed (lines parallel to the plane skipped)
    size_t disagreements = 0;  // points or normals whose values differ
};

// The point where the line through from, to meets the plane through a, b,
// c, and the normal of a, b, c, both ways. With thirds set, every input
// coordinate is divided by 3 first (exactly, as a quotient), so that the
// kernel must take its own way for points that are not doubles.
QuotientConstructionTally compareQuotientConstructions(Vec3 a, Vec3 b, Vec3 c, Vec3 from, Vec3 to, bool thirds);
