#pragma once

// Which corners of a mesh belong together: sets of indices joined pair by
// pair (union-find with path halving), and the parts of a mesh whose
// triangles share corners. Boolean results are split, checked and cleaned
// part by part, and each of those passes starts from these sets.

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/trimesh.h"

class DisjointSets {
public:
    explicit DisjointSets(size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), size_t{0});
    }

    // The representative of i's set; the same for every member until the
    // next join. i must be below the count given.
    size_t find(size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }

    // Puts a's and b's sets into one, whose representative is a's.
    void join(size_t a, size_t b) { parent_[find(b)] = find(a); }

private:
    std::vector<size_t> parent_;
};

// The corners of the mesh joined through its triangles: find(v) names the
// part that holds corner v. Triangles with an index out of range are left
// out, as is an incomplete trailing group.
inline DisjointSets cornerParts(const TriMesh& mesh) {
    const size_t nv = mesh.vertices.size();
    DisjointSets sets(nv);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int32_t* c = &mesh.triangles[t];
        if (static_cast<size_t>(c[0]) >= nv || static_cast<size_t>(c[1]) >= nv || static_cast<size_t>(c[2]) >= nv)
            continue;
        sets.join(static_cast<size_t>(c[0]), static_cast<size_t>(c[1]));
        sets.join(static_cast<size_t>(c[0]), static_cast<size_t>(c[2]));
    }
    return sets;
}
