#pragma once

// The polygon triangulator of the program: plane polygons with holes into
// triangles over their own vertices. Every fill, cap and imported face goes
// through it.

#include <cstdint>
#include <vector>

#include "model/vecmath.h"

// Triangulates the region the polygons enclose under the even-odd rule: a
// polygon inside another is a hole, one inside that hole an island again, so
// the orientation of the polygons does not matter. The vertices are numbered
// consecutively across the whole list (the second polygon's first vertex
// follows the first polygon's last one). No vertex is added: coincident
// vertices share one of their numbers. Every triangle lies inside the region
// and runs counter-clockwise in the plane; their areas add up to the region's.
// Triangles are appended to triangles as index triples.
//
// Returns false, with nothing appended, when a coordinate is not finite,
// when edges cross or overlap, when there are more than 2^31 − 1 vertices or
// when the triangulation fails for any other reason; it never throws. A
// region without area appends nothing (and is false when its edges run back
// over one another, as three points on a line do).
bool triangulatePolygons(const std::vector<std::vector<Vec2>>& polygons, std::vector<int32_t>& triangles);

// Triangles of one planar polygon given by its 3D points in order, as index
// triples into points appended to triangles: the polygon is laid into the
// plane of its Newell normal and triangulated there, the triangles turning
// like the points (right-hand rule about that normal). Unlike
// triangulatePolygon3d it never falls back to a fan: returns false, with
// nothing appended, for fewer than three points, a coordinate that is not
// finite, a polygon without area (its Newell area not above 1e-12 of the
// squared diagonal of its points), or one that cannot be triangulated in
// its plane (crossing or overlapping edges, triangles that do not cover its
// area).
bool tryTriangulatePolygon3d(const std::vector<Vec3>& points, std::vector<int32_t>& triangles);
