#pragma once

// Flat faces beside a moved face, laid anew over their moved outline. When
// push and pull moves a face's vertices, the flat faces around it stretch
// with them; a triangle of such a face can turn over although the face's
// outline stays a proper polygon: a fan from a moved corner to the rim of a
// hole through that face folds once the corner passes the rim's tangent.
// The face's triangles are then made again from its outline, over the same
// vertices (none added, none left out).

#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// What relayFlatFace found.
enum class FaceRelay {
    Done,       // the face's new triangles were appended
    Inverted,   // a loop of its outline turned over or shrank to nothing
    Crossing,   // its outline's loops cross or overlap, or a hole left its outer loop
    NotSimple,  // a vertex inside the face or an outline that touches itself
};

// The flat face `face` (triangle indices of `before`, one plane, turning
// one way) with the vertex positions of `moved` (the same vertex list,
// some vertices moved within the face's plane): on Done its new triangles,
// index triples into the same vertex list turning as the face did, are
// appended to out; otherwise nothing is appended. size is the mesh's
// diagonal, for the tolerances.
FaceRelay relayFlatFace(const TriMesh& before, const TriMesh& moved, const std::vector<int32_t>& face, double size,
                        std::vector<int32_t>& out);
