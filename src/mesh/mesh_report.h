#pragma once

// The health report of a triangle mesh: its size, its defects (bad
// coordinates, degenerate triangles, open, non-manifold, misoriented and
// very short edges, holes), whether it is a closed solid and which way it
// faces, its volume, and where the defects lie so that a view can mark them.
// Any mesh, however broken, can be examined; it is never changed.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

struct MeshReport {
    int32_t triangleCount = 0;        // complete index triples
    int32_t vertexCount = 0;
    int32_t nonManifoldEdges = 0;     // undirected edges used by more than two triangles
    int32_t openEdges = 0;            // undirected edges used by exactly one triangle
    uint32_t holeCount = 0;           // loops of open edges; 0 without open edges
    int32_t misorientedEdges = 0;     // edges of two triangles that run them the same way
    bool inward = false;              // closedSolid with a negative volume
    int32_t shortEdges = 0;           // shorter than 1e-4 of the mesh's size
    int32_t degenerateTriangles = 0;  // index out of range, repeated index or (near) zero area
    int32_t invalidVertices = 0;      // a coordinate that is NaN or infinite
    bool closedSolid = false;         // usable triangles, no open and no non-manifold edge
    double volume = 0;                // signed; 0 when any vertex is invalid
    std::vector<Vec3> markers;        // finite positions of defects, in no particular order
};

// Examines the mesh. The size that the thresholds are relative to is the
// diagonal of the box around the finite vertices (1 without any). At most
// maxMarkers markers are placed: at the centroids of zero-area triangles,
// the midpoints of non-manifold, misoriented and short edges, and along the
// loops of open edges (every point of a loop of up to 15 points, otherwise
// every (n / 8)-th). Triangles with an index outside the vertex list or a
// repeated corner are counted as degenerate and left out of everything else.
// Never fails.
MeshReport analyzeMesh(const TriMesh& mesh, uint64_t maxMarkers);
