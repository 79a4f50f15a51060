#pragma once

// Small operations on whole meshes and the simplest surface: filling the
// planar openings of a mesh, splitting a mesh object into its faces,
// reversing a mesh and the flat rectangle.

#include <vector>

#include "model/object.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

// Fills every planar opening of the mesh (a loop of edges that no other
// triangle runs backwards) with triangles over the opening's own vertices,
// wound against the edges they close, so that a consistently oriented open
// mesh becomes closed and keeps its facing. Openings on one plane nested
// inside one another are filled as one face with holes and count once.
// Non-planar openings stay open, and so do the openings that bound no face:
// those whose cap would lie back on the triangles along their rim (the rim
// of a loose flat wall or sheet) or would make an edge that more than two
// triangles run; *refused (when given) receives how many regions were left
// open so. No vertex is added or moved and the seams are untouched. Returns
// the number of faces added; 0 for a mesh without a complete triangle or
// without openings. Triangles with an index outside
// the vertex list are ignored; a stray incomplete index group at the end is
// dropped when a face is added.
int capPlanarHoles(TriMesh& mesh, int* refused = nullptr);

// The faces of a mesh object: the pieces of obj.mesh that stay connected
// across shared edges that are not among obj.extras->featureEdges. Pieces come in
// the order of their first triangles, each with its own vertices (copied at
// first use) and the triangles' corner order; no seams. Triangles touching
// only at a vertex, or at coincident but distinct vertices, fall apart.
// Empty for an object without triangles. Triangles with an index outside
// the vertex list are left out.
std::vector<TriMesh> explodeMesh(const Object& obj);

// Reverses the facing of every complete triangle; vertices and seams stay.
void flipTriangles(TriMesh& mesh);

// Two triangles over rectangleCorners(plane, a, b): (0, 1, 2) and (0, 2, 3).
// They face along the plane's normal when the offsets of b from a along u
// and v have the same sign, against it otherwise. Equal corners give four
// equal vertices and two degenerate triangles.
TriMesh rectangleSurface(const Plane& plane, Vec3 a, Vec3 b);
