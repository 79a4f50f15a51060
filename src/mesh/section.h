#pragma once

// Cuts of triangle meshes by a plane and the chaining of loose segments into
// polylines. Every cut of the model (section curves, section lines of
// projected views, the clip plane's cut lines) goes through these two.

#include <cstdint>
#include <vector>

#include "model/polyline3d.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct Segment3 {
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
};


// Grid cell of a point for end-point matching: each coordinate divided by the
// tolerance and rounded (halves away from zero); NaN gives 0 and the values
// are limited to ±4e18.
struct PointKey {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const PointKey&) const = default;
};
PointKey pointKey(Vec3 p, double tolerance);

// Appends (never clears) one segment per triangle that the plane through
// planePoint with the given normal (any length) cuts across. A vertex on the
// plane counts as lying on the positive side, so a triangle touching it at one
// vertex gives nothing and an edge in the plane is reported once. The two
// triangles at a cut edge produce bit-identical points, and a corner on the
// plane is reported at its exact coordinates. Triangles with an index out of
// range are skipped, and so are cuts with a point that is not finite.
void meshSectionSegments(const TriMesh& mesh, Vec3 planePoint, Vec3 planeNormal, std::vector<Segment3>& segments);

// Joins segments whose end points share a key (pointKey at the tolerance)
// into polylines, in the order of each chain's first segment. A chain of at
// least four points whose last point matches its first is closed (the copy
// dropped). Points keep their own coordinates. Empty for a tolerance that is
// not a positive finite number.
std::vector<Polyline3> chainSegments(const std::vector<Segment3>& segments, double tolerance);
