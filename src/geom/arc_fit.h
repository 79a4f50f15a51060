#pragma once

// Fitting true arcs to chains of short straight pieces: where a chain that
// came out of a mesh (a plane section, a face outline, projected linework)
// runs along a circle in equal steps, the run becomes one bulge arc, so that
// offsets, fillets, dimensions and exports see circles instead of facets.

#include <vector>

#include "model/bulge.h"
#include "model/vecmath.h"

struct CircleFit {
    Vec2 centre{0, 0};
    double radius = 0;
    bool valid = false;
};

// The circle through three points; invalid when they are (nearly) collinear
// or the radius is not finite.
CircleFit circleThroughPoints(Vec2 p1, Vec2 p2, Vec2 p3);

// The chain with every run of at least four equal chords on one circle,
// turning one way and each spanning at most limitDeg degrees, replaced by
// one arc (a full circle by two half arcs). tol is the model tolerance:
// chords not longer than 10·tol stay straight. Vertices are input points
// (arc ends moved radially onto their circle) plus, for a full circle, the
// point opposite its start; a closed chain starts at its sharpest corner.
// A run never covers more than one turn. Chains too short to fit (open with
// fewer than two points, closed with fewer than three) come back unchanged
// with straight segments.
Polyline2 fitArcsToPoints(const std::vector<Vec2>& pts, bool closed, double tol, double limitDeg);
