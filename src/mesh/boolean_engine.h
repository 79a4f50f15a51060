#pragma once

// The engine behind boolean.h: CGAL's corefinement with a fallback on Nef
// polyhedra. Private to src/mesh; the heavy library code lives in the
// cgal_*.cpp files so that only they pay its compile time. No function here
// throws.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// True when the mesh (welded, outward, indices in range) is a closed
// 2-manifold without degenerate or self-intersecting faces that bounds a
// volume.
bool engineAcceptsSolid(const TriMesh& mesh);

enum class EngineStatus {
    Done,         // out holds the result (possibly empty), oriented outward
    NotManifold,  // corefinement refused: the result would not be a 2-manifold
    Failed,       // the engine raised an error
};

// Combines accepted solids: op 0 union of all of a and b, 1 the union of a
// minus the union of b, anything else the intersection of all. Lists of
// solids are reduced pairwise as a balanced tree, exactly between steps;
// out gets the result rounded to doubles, not welded.
EngineStatus engineCorefine(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                            TriMesh& out);

// The same operation on Nef polyhedra, which also accept results that are
// not 2-manifolds (solids touching along an edge); slower. The result is
// regularised.
EngineStatus engineNef(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                       TriMesh& out);
