#pragma once

// Closed triangle meshes of the parametric solids (box, sphere, cylinder,
// cone, torus) and the revolution of a profile they are built on. Every
// generator returns a new mesh with no seams; the closed ones face outward.

#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Revolves the profile about the axis through axisPoint with direction
// axisDir (counter-clockwise seen from its tip) by angle radians in segments
// steps. |angle| >= 2π − 1e-9 is a full turn (the last ring is the first).
// Profile points on the axis give one shared vertex at their foot, so the
// ends close into fans. A closed result with negative volume is reversed; a
// partial revolution is open and keeps its orientation. Empty for fewer than
// two profile points, segments < 1, an angle that is not finite, an axis
// without a direction (zero or not finite) or a point that is not finite,
// and for more than 5e7 vertices.
TriMesh revolveProfile(const std::vector<Vec3>& profile, bool closedProfile, Vec3 axisPoint, Vec3 axisDir,
                       double angle, int segments);

// 8 vertices, 12 triangles: the rectangle of corners a and b on the plane
// (rectangleCorners) raised by height along the normal (signed); always
// oriented to a non-negative volume.
TriMesh boxMesh(const Plane& plane, Vec3 a, Vec3 b, double height);

// Sphere of 1,106 vertices and 2,208 triangles (48 meridians, 24 bands).
// For the solids of revolution the plane's normal is the axis and u the
// direction the profile is laid out in; its origin is not used.
TriMesh sphereMesh(const Plane& plane, Vec3 centre, double radius);
// Cylinder with capped ends, 64 sides: 130 vertices, 256 triangles. Height
// is signed along the normal.
TriMesh cylinderMesh(const Plane& plane, Vec3 baseCentre, double radius, double height);
// Cone with its apex at baseCentre + height·normal, 64 sides: 66 vertices,
// 128 triangles.
TriMesh coneMesh(const Plane& plane, Vec3 baseCentre, double radius, double height);
// Torus of 64 × 24 vertices and 3,072 triangles, tube circle in the plane of
// u and the normal.
TriMesh torusMesh(const Plane& plane, Vec3 centre, double majorRadius, double minorRadius);
