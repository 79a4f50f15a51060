#pragma once

// A weld that keeps every edge between at most two triangles. Solids that
// touch themselves along an edge are stored with coincident vertex copies
// there (two boxes united along an edge share no vertex on it), so that the
// edge stays 2-manifold; a plain weld would join those copies and leave an
// edge of four triangles, an open solid for every check. This weld joins
// coincident vertices only where no edge gets more than two triangles.

#include "model/trimesh.h"

// Merges vertices within tol of one another much as weldVertices does (each
// joins an earlier vertex within tol that joined no other; positions are
// never averaged),
// except where that would put more than two triangles on an edge: the
// copies of such a place are joined one by one, each only to copies it
// meets along an edge (a neighbour in common) and only where every edge it
// touches keeps at most two triangles. Then drops
// triangles that collapse, vertices no triangle uses and seams whose ends
// were dropped or merged. Triangles with an index out of range, and an
// incomplete trailing group, are dropped. A tol that is not positive (or
// NaN) merges only vertices with identical coordinates. Returns the number
// of vertices joined to another.
int weldKeepingEdgesManifold(TriMesh& mesh, double tol);
