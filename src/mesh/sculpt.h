#pragma once

// Mesh machinery of the mold and point-editing tools: vertex normals,
// picking a triangle, a graded zone of per-vertex weights grown along the
// surface from a picked point, the displacement by those weights, the centre
// of the zone, and the grips and vertex moves of point editing.
//
// Triangles with a vertex index outside the vertex list are skipped
// everywhere (a mesh from a damaged file must not make us read out of
// range). Operations that give a mesh return a changed copy.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// Per-vertex state of a graded zone, kept by the mold tool alongside its
// mesh. The three arrays always have the same length.
//   reach:  straight distance to the nearest influence pick over that pick's
//           radius; 4 means none.
//   shield: the same for the nearest protecting pick; 4 means none.
//   weight: falloff(reach) × (1 − falloff(shield)), the displacement weight.
struct SculptWeights {
    std::vector<float> reach;
    std::vector<float> shield;
    std::vector<float> weight;
};

// Vertex adjacency in compressed rows: the neighbours of v are
// neighbours[offsets[v]] up to neighbours[offsets[v + 1]]. Every triangle
// gives each corner its two other corners, so an edge inside a closed surface
// lists each neighbour twice.
struct VertexAdjacency {
    std::vector<int32_t> offsets;  // vertex count + 1 entries, the first 0
    std::vector<int32_t> neighbours;
};

// (cos(π·d) + 1) / 2 below 1, 0 from 1 on (also for NaN).
double sculptFalloff(double d);
// The weight of a vertex with these reach and shield values; the shield
// counts only below 1.
float sculptWeight(float reach, float shield);

// Unit normal of triangle t; zero when degenerate (length not above 1e-300)
// or when t or one of its indices is out of range.
Vec3 triangleUnitNormal(const TriMesh& mesh, int32_t t);
// Distance from p to the segment ab; for a zero-length segment, to a.
double pointSegmentDistance(Vec3 p, Vec3 a, Vec3 b);

// One unit normal per vertex: the area-weighted sum of the normals of its
// triangles, (0, 0, 1) where that sum vanishes (or the vertex has none).
std::vector<Vec3> vertexNormals(const TriMesh& mesh);
// The same into out, which keeps its memory when large enough.
void vertexNormals(const TriMesh& mesh, std::vector<Vec3>& out);

// Index of the nearest triangle hit in front of origin along dir, with dist
// in units of |dir|; −1 with dist = 1e300 when nothing is hit.
int32_t pickTriangle(const TriMesh& mesh, Vec3 origin, Vec3 dir, double& dist);

// reach and shield all 4, weight all 0; sizes kept.
void resetSculptBuffers(SculptWeights& w);
// All three arrays to n entries, new ones with no influence (4, 4, 0).
void resizeWeightArrays(SculptWeights& w, std::size_t n);
// weight to the size of reach, recomputed for every vertex (a missing shield
// entry counts as 4).
void updateSculptWeights(SculptWeights& w);

// Fills adj from the mesh's triangles.
void vertexAdjacencyCsr(const TriMesh& mesh, VertexAdjacency& adj);

// One press of the mold tool on triangle tri at point, with the given
// radius: the vertices reachable along edges within 1.5 × radius get their
// reach (or, with protect, their shield) lowered to their straight distance
// from the point over the radius; a new influence clears earlier protection
// where it is below 1. The arrays are first resized to the vertex count;
// nothing else happens for a radius that is not positive, a triangle that
// does not exist or an adjacency built for another vertex count.
//
// With a search record, a call at the same triangle and point of a mesh of
// the same vertex count, with a radius not smaller than the last one's,
// carries on the last search from its edge instead of starting again (a
// held press grows its radius frame by frame). The caller clears the record
// (`GeodesicSearch{}`, or
// only `tri = -1`, which keeps its memory) whenever the mesh or its adjacency
// changes.
struct GeodesicSearch {
    std::vector<double> dist;     // path length per vertex; infinity where not reached
    std::vector<int32_t> reached;  // the vertices reached, in the order found
    int32_t tri = -1;
    Vec3 point{0, 0, 0};
    double cutoff = 0;
};
void geodesicRegion(const TriMesh& mesh, const VertexAdjacency& adj, SculptWeights& w, int32_t tri, Vec3 point,
                    double radius, bool protect, GeodesicSearch* search = nullptr);

// Centre and unit normal of the strongest part of the zone (the vertices
// within 98 % of the largest weight). False when the largest weight is below
// 0.001 (centre untouched) or when no normal can be found (centre written).
bool weightedRegionCenter(const TriMesh& mesh, const std::vector<Vec3>& normals, const std::vector<float>& weights,
                          Vec3& centre, Vec3& normal);

// The mesh with each weighted vertex moved by weight × amount: along its own
// vertex normal when alongNormals is set and it has one, otherwise along dir
// (taken as given, so pass a unit vector for amount to be a length).
TriMesh displaceByWeights(const TriMesh& mesh, const std::vector<Vec3>& normals, const std::vector<float>& weights,
                          Vec3 dir, double amount, bool alongNormals);
// The same into out (not mesh itself), which keeps its memory when large
// enough.
void displaceByWeights(const TriMesh& mesh, const std::vector<Vec3>& normals, const std::vector<float>& weights,
                       Vec3 dir, double amount, bool alongNormals, TriMesh& out);

// One position per occupied grid cell among the vertices that triangles use,
// the first such vertex of each cell. The cell is cellSize, times the mesh
// diagonal when that exceeds 1, and at least 1e-12; 1e-9 yields the distinct
// vertex positions.
std::vector<Vec3> gripPositions(const TriMesh& mesh, double cellSize);

// Copy with every vertex within radius of point (distance not above it)
// placed exactly on target. The radius is multiplied by the mesh diagonal
// when that exceeds 1; a radius that is negative or NaN moves nothing.
TriMesh moveVerticesNear(const TriMesh& mesh, Vec3 point, Vec3 target, double radius);

// Copy with every vertex within radius of at least one of the points moved
// once by offset; the radius scales as in moveVerticesNear.
TriMesh translateVerticesNear(const TriMesh& mesh, const std::vector<Vec3>& points, Vec3 offset, double radius);
