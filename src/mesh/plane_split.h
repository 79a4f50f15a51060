#pragma once

// A quick cut of a closed solid by a plane in double precision: triangles
// across the plane are split at the crossing points of their edges and each
// half is closed by a flat cap over its cut outline. The boolean engine does
// the same cut exactly but spends most of its time triangulating the cut
// faces; this one leaves the awkward cases to it.

#include "model/trimesh.h"
#include "model/vecmath.h"

// Splits solid (welded, closed, a 2-manifold, outward) by the plane of the
// points p with p · unitNormal = offset. front gets the part where
// p · unitNormal >= offset, back the rest, each closed and outward; a part
// the plane leaves nothing in is empty. Vertices within 1e-10 × the solid's
// size of the plane count as lying on it.
//
// Returns false, with front and back untouched, when it cannot do so
// soundly: a triangle lying in the plane, a cut outline that touches itself,
// a cap the triangulator refuses, a half that does not come out closed, or
// coordinates that are not finite. The caller then cuts with the engine.
bool splitByPlane(const TriMesh& solid, Vec3 unitNormal, double offset, TriMesh& front, TriMesh& back);
