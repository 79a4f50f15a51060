#pragma once

// Lofts: a surface or solid through section curves in the order given, ruled
// between neighbours or smooth through all of them, and the helpers that
// bring sections to one point count and line them up, skin rings of points
// with quads, resample a curve by length and measure it. The sweep and the
// in-between curves share these helpers.
//
// Sections are point lists; a closed one does not repeat its first point.

#include <cstddef>
#include <string>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Most vertices a loft or sweep may produce; larger results are refused
// with a message instead of exhausting memory.
inline constexpr size_t kMaxSkinVertices = 20'000'000;

// The surface through the sections (closed[i] tells whether section i is
// closed). The sections are matched in place first (matchSectionCurves).
// smooth with at least three sections runs a natural spline through them,
// with seven rows between two sections; otherwise neighbours are joined by
// straight quads. endCaps on closed sections fills the first and the last
// section when they are planar, unless the surface already closes by itself
// (the last section comes back onto the first). Coincident vertices are
// welded; a closed result faces outward. No seams.
//
// On failure: an empty mesh, the sections as they were given, and msg
// replaced by the reason (fewer than two sections, open and closed mixed, a
// section of zero length or with a coordinate that is not finite or not
// below 1e12, a result too large).
// When the caps were asked for but could not close the surface, the open
// surface is returned and msg is replaced by a sentence that says so.
// Otherwise msg is untouched.
TriMesh loftCurves(std::vector<std::vector<Vec3>>& sections, const std::vector<bool>& closed, bool smooth,
                   bool endCaps, std::string& msg);

// Brings the sections to one point count and lines them up so that
// corresponding points face each other: with unequal counts every section is
// resampled by length to the largest count clamped to 48 … 160; then each
// section is turned to run like the one before it and, when closed, started
// at the point whose place about the centroid best matches the previous
// section's first point. Returns the common count; 0 for an empty list.
// A section that cannot be resampled (no length) is padded with copies of
// its last point, so every non-empty section ends with the common count; an
// empty section stays empty and is not lined up.
int matchSectionCurves(std::vector<std::vector<Vec3>>& sections, bool closed);

// count points evenly spaced along the curve: an open curve keeps both ends,
// a closed one starts at its first point and does not repeat it. The input
// unchanged when it has fewer than two points (counting the closing point)
// or no length; empty for count < 1; the first point for count 1.
std::vector<Vec3> resampleByLength(const std::vector<Vec3>& pts, bool closed, int count);

// Appends the rings' points to mesh (ring r at r·c … r·c + c − 1, c the first
// ring's count) and two triangles per quad between consecutive rings; wrap
// also joins the last ring to the first, ringsClosed the last point of each
// ring to its first. Meant for an empty mesh. Nothing at all is appended
// when the rings differ in point count or their vertices could not be
// numbered in 32 bits; only the points when there is a single ring or a ring
// of fewer than two points.
void skinSections(TriMesh& mesh, const std::vector<std::vector<Vec3>>& rings, bool ringsClosed, bool wrap);

// Sum of the distances between consecutive points, plus the closing one when
// closed; 0 for fewer than two points.
double polylineLength(const std::vector<Vec3>& pts, bool closed);
