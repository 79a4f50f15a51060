#pragma once

// Sewing: separate surface meshes that meet edge to edge joined into one
// mesh, with the answer whether they close a volume. A closed result is
// turned outward; an open one comes with the loops of its open edges, which
// the sew tool marks.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

struct SewResult {
    TriMesh mesh;                         // the joined mesh, without seams
    bool closed = false;                  // closed, and turned outward
    int32_t openEdges = 0;                // edges used by one triangle only; 0 when closed
    std::vector<std::vector<Vec3>> loops; // open-edge loops; empty when closed
    int32_t droppedTriangles = 0;         // degenerate after the weld
};

// Appends the meshes (null entries skipped) in order, merges vertices within
// the tolerance (a negative or non-finite tolerance, or one below 1e-9,
// welds at 1e-9), drops triangles with a repeated corner or a cross product
// not longer than 1e-18, makes the winding consistent, and then either turns
// the closed result outward or counts its open edges and lists their loops. Never fails: an empty
// list gives an open result without triangles.
SewResult sewSurfaces(const std::vector<const TriMesh*>& meshes, double tolerance);
