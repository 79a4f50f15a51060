#pragma once

// The exact test of whether the triangles of a mesh cross one another
// (private to src/mesh), the costly part of accepting a solid. Pairs are
// found by their boxes (through a grid of cells about a triangle's size,
// whose cells are shared among a few threads; where a grid does not suit,
// a sorted search in slabs along the axis where the boxes overlap least)
// and decided on the triangles' own double coordinates with exact
// predicates, plain cases first by doubles with a proven bound on their
// rounding.

#include <atomic>
#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// True when a triangle listed in changed has no area (its corners on one
// line), or crosses another listed in changed or one listed in others.
// Triangles over the same corners cross unless they share exactly one edge
// or one corner: two sharing an edge cross only when they fold onto each
// other (lying in one plane on the same side of that edge), two sharing a
// corner when an edge of one facing that corner meets the other. Pairs of
// two triangles of others are not tested. Every index (of a triangle and of
// its corners) must be in range.
bool trianglesCross(const TriMesh& mesh, const std::vector<uint32_t>& changed, const std::vector<uint32_t>& others);

// trianglesCross with every triangle of the mesh in changed.
bool meshCrossesItself(const TriMesh& mesh);

// trianglesCross the plain way, to check it against: every pair compared,
// each pair whose boxes meet decided by the rule above with CGAL's exact
// predicates alone (no grid, no shortcut). Slow: for tests on small meshes.
bool trianglesCrossPlainly(const TriMesh& mesh, const std::vector<uint32_t>& changed,
                           const std::vector<uint32_t>& others);

// While one lives, and while *holds is true (always, when holds is null),
// each pass of the crossing tests the calling thread runs starts at most
// most threads (the calling one included; 0 lifts the bound), so that
// tests run side by side with other work that must not wait leave it its
// processor. The answers do not depend on it. Bounds nest: the last one
// made holds until it goes.
class CrossingThreadBound {
public:
    explicit CrossingThreadBound(unsigned most, const std::atomic<bool>* holds = nullptr);
    ~CrossingThreadBound();
    CrossingThreadBound(const CrossingThreadBound&) = delete;
    CrossingThreadBound& operator=(const CrossingThreadBound&) = delete;

private:
    unsigned previousMost_;
    const std::atomic<bool>* previousHolds_;
};
