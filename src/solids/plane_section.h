#pragma once

// Plane sections into curves: where a plane cuts one or more meshes, the cut
// segments are chained into polylines in the plane's own 2D coordinates,
// cleaned of points where the line does not turn, and fitted with arcs where
// the points follow a circle. The section-curves tool makes one curve object
// of each result.

#include <vector>

#include "model/bulge.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// The curves where the plane cuts the meshes (null entries skipped), in
// plane coordinates (map back with planePoint), mesh by mesh in list order.
// Empty when the plane misses them all. Never fails.
std::vector<Polyline2> sectionCurves(const std::vector<const TriMesh*>& meshes, const Plane& plane);
