#pragma once

// Two solids whose faces lie in one plane in exact terms can miss it by a
// rounding step in doubles: a small sphere inside a larger one of the same
// segments, touching it at a shared corner, has the faces around that
// corner inside the larger sphere's faces, its corners a rounding step off
// the larger sphere's edges and faces. The exact cut then makes slivers
// over the whole shared area, which rounding its result folds over each
// other. Splitting each solid's edges and faces at the corners of the other
// that lie a rounding step from them makes such faces share their corners,
// so the cut meets faces that coincide exactly instead.

#include <cstddef>

#include "model/trimesh.h"

// Splits the triangles of mesh at every corner of other that lies within
// tol of one of them and farther than tol from its corners: on an edge
// (within tol of the segment, between its ends), the edge and the
// triangles on both sides are split there; inside a face (within tol of
// its plane, inside it and farther than tol from its edges), the triangle
// becomes three around the corner. The new vertices take the other's
// coordinates exactly, so the surface moves by at most tol. Then each edge
// of other between two corners mesh holds (taken piece by piece between
// the corners of mesh it runs through, within tol) that crosses edges of
// mesh inside a flat face is made an edge of mesh by turning those edges
// one after the other from its first end (each while the two triangles on
// it lie within tol of one plane and the turn keeps them facing the same
// way; at most 32 for one edge). More than 4096 corners to add leave mesh
// as it was. mesh must have its indices in range. Returns the number of corners added and edges turned (0 leaves
// mesh as it was).
size_t imprintNearCorners(TriMesh& mesh, const TriMesh& other, double tol);
