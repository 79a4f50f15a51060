#pragma once

// Which triangles meet at which edges, for the solid operations that look
// at the neighbourhood of a picked edge or face of a large mesh many times a
// second (the rounding tools' preview): the directed edges of the triangles
// bucketed by their start vertex, built in two linear passes instead of
// sorting or hashing every edge of the mesh.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// An allocator whose resize leaves new numbers unset, for lists that are
// filled entry by entry right after (a large list then costs no clearing
// pass of its own).
template <class T>
struct UnsetOnResize : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetOnResize<U>;
    };
    UnsetOnResize() = default;
    template <class U>
    UnsetOnResize(const UnsetOnResize<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

struct MeshAdjacency {
    // The directed edges leaving vertex v are entries start[v] to
    // start[v + 1] − 1 of `to` (their end vertex) and `tri` (the triangle
    // that runs through them).
    std::vector<uint32_t> start;
    std::vector<int32_t> to;
    std::vector<int32_t> tri;
};

// Fills adj from the mesh's complete triangles; a triangle with an index
// outside the vertex list is left out. Returns false (adj then holds the
// triangles in range) when there was such a triangle.
bool buildMeshAdjacency(const TriMesh& mesh, MeshAdjacency& adj);

// The same answer as isClosedMesh (model/trimesh.h) for the mesh adj was
// built from, when every triangle of it was in range: at least one
// triangle, no directed edge twice, and the reverse of every directed edge.
bool adjacencyIsClosed(const MeshAdjacency& adj);

// The triangles that use the undirected edge (a, b), in ascending order, in
// out (replacing what it held). Nothing for vertices outside the mesh.
void edgeTriangles(const MeshAdjacency& adj, int32_t a, int32_t b, std::vector<int32_t>& out);

// The triangle across the undirected edge (a, b) from triangle t: the
// other one when edgeTriangles gives exactly t and one other; -1 otherwise
// (no other, more than one, t not among them, or a vertex outside the
// mesh), where edgeTriangles tells them. Looks at the two vertices' edges
// only.
int32_t triangleAcross(const MeshAdjacency& adj, int32_t a, int32_t b, int32_t t);

// The same ascending list of the flat face around seed as faceRegion
// (mesh/mesh_query.h) gives, found over the adjacency: triangles reached
// across edges that are not seams, whose unit normals are within a dot
// product of 0.999999 of the seed's and whose corners lie within 1e-7 ×
// (diagonal + 1) of its plane. Empty for a seed out of range; the seed alone
// when it has no normal. diagonal is meshDiagonal of the mesh.
std::vector<int32_t> flatFaceRegion(const TriMesh& mesh, const MeshAdjacency& adj, int32_t seed, double diagonal);

struct MeshFacts;
// Hands the memory of facts no longer used on to new ones.
struct MeshFactsMemory {
    static void take(MeshFacts& from, MeshFacts& to);
};

// What the solid operations know of one mesh that does not depend on the
// edge or face asked about: its adjacency, its validity, its closedness, its
// size and, for each triangle edge, the triangle across it. Asked many times
// a second of the same large mesh (a hover over a solid), these are built
// once and kept; see meshFacts.
struct MeshFacts {
    MeshAdjacency adj;
    bool allInRange = true;   // every complete triangle's corners are in the vertex list
    bool finite = true;       // every vertex coordinate is finite
    bool closed = false;      // isClosedMesh (model/trimesh.h)
    Box3 box;                 // of all vertices
    double diagonal = 0;      // meshDiagonal (mesh/mesh_query.h)
    // Whether these facts are kept for later calls; only kept facts keep
    // the face regions below, which pay only when asked again.
    bool kept = false;
    // The seams as sorted keys (smaller index in the high half).
    std::vector<uint64_t> seamKeys;
    // For a closed mesh whose corners are all in range (empty otherwise):
    // entry 3t + k is the triangle across the edge from corner k of t to
    // corner k + 1 (mod 3), as triangleAcross gives it, or −1 where that
    // is t itself (a degenerate triangle). Made on the first call (a
    // hover over a curved border never needs it); mesh is the one these
    // facts were built from. Throws std::bad_alloc.
    const std::vector<int32_t, UnsetOnResize<int32_t>>& across(const TriMesh& mesh) const;

    // A flat face region found before: the seed it was grown from, its
    // triangles in ascending order and again in the order the search met
    // them, and the triangles next to it (across an edge that is no seam)
    // that did not join it, those met and those of the rim each with its
    // unit normal as flatFaceRegion computes it (and, for the rim, whether
    // it has one).
    struct KeptRegion {
        int32_t seed = -1;
        std::vector<int32_t> triangles;
        std::vector<int32_t> met;
        std::vector<Vec3> normals;
        std::vector<int32_t> rim;
        std::vector<Vec3> rimNormals;
        std::vector<char> rimValid;
    };
    // The kept region that holds triangle t, or null; the region asked
    // about last first.
    std::shared_ptr<const KeptRegion> regionHolding(int32_t t) const;
    void keepRegion(std::shared_ptr<const KeptRegion> region) const;

private:
    friend struct MeshFactsMemory;
    mutable std::once_flag acrossOnce_;
    mutable std::vector<int32_t, UnsetOnResize<int32_t>> across_;
    mutable std::mutex regionsMutex_;
    mutable std::vector<std::shared_ptr<const KeptRegion>> regions_;
};

// The facts of mesh. Large meshes are kept, the few asked about last, and
// found again only when vertices, triangles and seams are identical to the
// ones they were built from, so a changed mesh (even changed in place)
// never meets the facts of its former self. Safe to call from several
// threads. Throws std::bad_alloc.
std::shared_ptr<const MeshFacts> meshFacts(const TriMesh& mesh);

// flatFaceRegion over facts (meshFacts of this very mesh): the same list,
// without scanning the adjacency per triangle; a region found before is
// given again when it is provably the seed's own.
std::vector<int32_t> flatFaceRegion(const TriMesh& mesh, const MeshFacts& facts, int32_t seed);
