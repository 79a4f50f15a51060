#pragma once

// The one triangle mesh of the program (solids, surfaces, imported meshes)
// and its basic operations: volume, appending, welding, closedness and
// outward orientation.

#include <cstdint>
#include <vector>

#include "model/vecmath.h"

struct TriMesh {
    std::vector<Vec3> vertices;
    // Three vertex indices per triangle, counter-clockwise seen from outside.
    // Operations that walk triangles ignore an incomplete trailing group.
    std::vector<int32_t> triangles;
    // Pairs of vertex indices of edges always drawn hard and where picked face
    // regions stop.
    std::vector<int32_t> seams;
};

// Signed enclosed volume, positive for a closed mesh oriented outward.
// 0 for fewer than three indices. Triangles with an index out of range are
// skipped.
double meshVolume(const TriMesh& mesh);

// Appends other's vertices and triangles (indices shifted by mesh's former
// vertex count). Seams of other are not copied.
void appendMesh(TriMesh& mesh, const TriMesh& other);

// Merges vertices within tol of one another (each joins the first earlier
// vertex found within tol; positions are never averaged, so merging is not
// transitive), drops triangles that collapse, vertices no triangle uses and
// seams whose ends were dropped or merged. A tol that is not positive (or
// NaN) merges only vertices with identical coordinates. Triangles with an
// index out of range, and an incomplete trailing group, are dropped.
void weldVertices(TriMesh& mesh, double tol);

// True when the mesh has a triangle, no directed edge occurs twice and every
// directed edge a->b has its reverse b->a. False for an empty mesh.
bool isClosedMesh(const TriMesh& mesh);

// Reverses every triangle of a closed mesh with negative volume; open meshes
// and seams are left as they are.
void orientOutward(TriMesh& mesh);
