#pragma once

// The outline of one flat face, offset within the face's plane: the outer
// contour and the contours of the face's holes as closed planar curves,
// runs of points on circles fitted as true arcs. The face-offset tool turns
// them into curve objects.

#include <cstdint>
#include <string>
#include <vector>

#include "model/bulge.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// Offsets the outline of the face around `triangle` by distance (positive
// into the face: the outer contour shrinks, the holes grow). True with
// plane = the face's plane (origin at the triangle's first corner, normal
// its unit normal, axes as facePlane gives them) and contours = closed
// curves in that plane's coordinates, one per contour that survives, in
// the order of the outline loops: the outer contour counter-clockwise, the
// holes clockwise. A hole that closes up is left out. |distance| below
// 1e-12 gives the contours themselves. False with msg replaced by "No hay
// cara." (index out of range), "No se encuentra el contorno de la cara.",
// "El desfase es demasiado grande para esa cara." (the outer contour
// vanishes) or "El desfase no es válido." (distance not finite); plane and
// contours are then not to be used.
bool offsetFaceContour(const TriMesh& mesh, int32_t triangle, double distance, Plane& plane,
                       std::vector<Polyline2>& contours, std::string& msg);

// Whether moved, an offset of the closed curve from by distance, is a true
// one: at least two points, every point at least |distance| − tol from the
// source curve, and an enclosed area above tol². An offset wider than the
// face (or the hole) comes back as a small curve nearer than that.
bool isTrueOffset(const Polyline2& from, const Polyline2& moved, double distance, double tol);
