#pragma once

// Triangles over one closed ring of 3D points: the plain triangulation of a
// polygon (faces of imported meshes, caps, repairs) and the surface spanned
// across a ring that need not be flat (the surface-by-points tool and the
// filling of non-planar closed curves).

#include <cstdint>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Triangles of the closed polygon, three indices into points per triangle.
// None for fewer than three points; (0, 1, 2) for three. Four points are cut
// along the shorter diagonal, unless only the longer one lies inside the
// quadrilateral. From five points on, the polygon is triangulated in its best
// plane, the triangles turning like the points (right-hand rule about the
// Newell normal); a polygon that cannot be triangulated there (crossing
// edges, no area) gets the fan (0, i − 1, i).
std::vector<int32_t> triangulatePolygon3d(const std::vector<Vec3>& points);

// The surface across the closed ring of points (the first need not be
// repeated): flat when the points lie in a plane, otherwise a smooth
// membrane through them, refined up to 12,000 triangles. Its triangles face
// the side given by the right-hand rule of the point order; it has no seams.
// On failure the mesh is empty and error is replaced by the reason (fewer
// than three distinct points, or all of them on one line); on success error
// is left as it is.
TriMesh surfaceFromPoints(const std::vector<Vec3>& points, std::string& error);
