#pragma once

// Geometry of annotations: texts, dimensions, hatches, leaders and reference
// images are stored by their defining data; what is drawn, picked, bounded
// and exported of them is rebuilt here into the derived fields segments,
// textAnchor, textAngle, points, closed, mesh and (for leaders) hatchLoops
// (a text's points, anchor and angle follow from its data when read).

#include <cstdint>
#include <vector>

#include "model/vecmath.h"

struct Object;

// The head of a leader at the point it points to, stored in its p0 as these
// numbers (project files keep the number: never renumber).
enum class LeaderArrow : std::int32_t {
    Filled = 0,
    Open = 1,
    Oblique = 2,
    None = 3,
    Dot = 4,
};

// The head stored in p0, rounded half away from zero; a number that names
// no head (not a number included) reads as Filled.
LeaderArrow leaderArrow(const Object& leader);
// Stores the head in p0 as its number.
void setLeaderArrow(Object& leader, LeaderArrow arrow);

// The width factor a text is drawn with: the stored one when it is finite
// and between 0.01 and 100 in magnitude (negative: mirrored), else 1.
double textWidthFactor(const Object& obj);
// Whether a stored width factor is one textWidthFactor takes.
bool widthFactorHolds(double f);

// The four corners of a text's outline (lower left, lower right, upper
// right, upper left of the box its lines fill at their scaled height); empty
// for other objects and for a text without a control point.
std::vector<Vec3> textOutline(const Object& obj);

// Rebuilds the derived annotation fields of obj by its kind (dimensions
// through buildDimension). Viewport windows and unknown kinds only get their
// segments emptied. Never fails: missing data leaves the geometry empty.
void buildAnnotation(Object& obj);

// Appends hatch lines at the angle (radians) and spacing to out, as pairs of
// points: the parallel lines are clipped by all loops together under the
// even-odd rule (so inner loops are holes), worked in the XY plane at the z
// of the first loop's first point. Never more than 4003 lines, nor more
// than about a million crossings with the loops: a spacing too fine for the
// extent or for the outline's zigzags is widened. Nothing for a spacing not
// above 0.
void hatchLines(const std::vector<std::vector<Vec3>>& loops, double angle, double spacing, std::vector<Vec3>& out);
