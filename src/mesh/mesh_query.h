#pragma once

// Read-only questions about a triangle mesh: triangle normals, the size of a
// mesh, pick rays, the flat face around a triangle, outline loops of a set of
// triangles, loops of open edges, and the position along a path closest to a
// point. One repair, unifyWinding, changes its mesh in place.
//
// Triangles with a vertex index outside the vertex list are skipped by every
// walk below (a mesh from a damaged file must not make us read out of range).

#include <cstdint>
#include <vector>

#include "model/object.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// (P1 − P0) × (P2 − P0) of triangle t, not normalised; zero when t or one of
// its indices is out of range.
Vec3 triangleNormal(const TriMesh& mesh, int32_t t);

// Diagonal of the box around all vertices; 0 without vertices.
double meshDiagonal(const TriMesh& mesh);

// First triangle in front of origin (t > 0) along dir. On a hit: true, dist
// = t in units of |dir|, normal = the hit triangle's unit normal following its
// winding (zero for a degenerate one). On a miss: false, dist = 1e300,
// normal untouched. An earlier triangle wins a tie.
bool rayHitMesh(const TriMesh& mesh, Vec3 origin, Vec3 dir, double& dist, Vec3& normal);

// Picking: true when the object's mesh is met anywhere along the line (also
// behind origin); param = the smallest line parameter of a hit. False
// without touching param when the object's bounds are empty or missed by the
// line; false with param = 1e300 when the mesh is missed.
bool rayHitsObject(const Object& obj, Vec3 origin, Vec3 dir, double& param);

// Ascending indices of the triangles of the flat face around seed: reached
// across shared edges that are not seams, with normals within about 0.08°
// of the seed's and vertices on its plane (tolerance 1e-7 × (diagonal + 1)).
// Empty for a seed out of range.
std::vector<int32_t> faceRegion(const TriMesh& mesh, int32_t seed);

// Closed outline loops of the listed triangles (edges used once among them),
// following the triangles' winding; near-duplicate, collinear and spike
// points removed; loops with fewer than three points dropped. Listed
// triangles with a repeated corner are left out.
std::vector<std::vector<Vec3>> regionBoundaryLoops(const TriMesh& mesh, const std::vector<int32_t>& tris);

// Loops of the edges used by one triangle only, in walk order; open chains
// are included, walks shorter than three points dropped. Triangles with a
// repeated corner are left out. Empty for a mesh without triangles.
std::vector<std::vector<Vec3>> openEdgeLoops(const TriMesh& mesh);

// Makes the winding of every edge-connected piece consistent by flipping
// triangles; the lowest-numbered triangle of a piece keeps its winding.
// Edges shared by three or more triangles connect nothing; triangles with a
// repeated corner take no part and are left as they are.
void unifyWinding(TriMesh& mesh);

// Fraction (0 to 1) of the path length at the point of the path nearest to p.
// The path is the open chain of pts after removing near-duplicates (a closed
// path does not get its closing segment). NaN with fewer than two distinct
// points, or when p or the path is not finite.
double fractionAtClosestPoint(const std::vector<Vec3>& pts, bool closed, Vec3 p);
