#pragma once

// The edge analysis of a mesh (the edges drawn and whether it is a closed
// solid, as Object::recompute finds them) worked out where the mesh is made
// and handed to the recompute that adding its object to a document runs,
// which then takes it instead of working it out again. The maker chooses
// the analysis's threads: an importer knows that it runs once in a process
// whose memory is mostly fresh.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// What the analysis found for one mesh. It names the mesh by its buffers
// (where its vertices and triangles lie and how many there are, and its
// seam count), which a move of the mesh into an Object keeps: facts of
// another mesh, or of this one changed since, do not fit.
struct MeshEdgeFacts {
    std::vector<int32_t> featureEdges;  // as Object::extras->featureEdges
    bool closed = false;                // as Object::solidClosed
    bool analysed = false;              // false: too large for the analysis (none kept)
    const Vec3* vertices = nullptr;
    const int32_t* triangles = nullptr;
    size_t vertexCount = 0, triangleCount = 0, seamCount = 0;

    bool fits(const TriMesh& mesh) const {
        return triangles != nullptr && vertices == mesh.vertices.data() && triangles == mesh.triangles.data() &&
               vertexCount == mesh.vertices.size() && triangleCount == mesh.triangles.size() &&
               seamCount == mesh.seams.size();
    }
};

// The edge analysis of Object::recompute for mesh, on one thread for every
// trianglesPerThread triangles (at least one, no more than the processors):
// the same answer on any number. A mesh without a whole triangle gets facts
// that never fit (recompute has nothing to analyse). Throws std::bad_alloc.
MeshEdgeFacts analyseMeshEdges(const TriMesh& mesh, size_t trianglesPerThread);

// orientOutward(mesh) and then analyseMeshEdges(mesh, trianglesPerThread),
// with the same results, the orientation's volume summed in the analysis's
// own pass over the triangles (for a mesh analysed on one thread). Throws
// std::bad_alloc.
MeshEdgeFacts orientAndAnalyseMeshEdges(TriMesh& mesh, size_t trianglesPerThread);

// orientAndAnalyseMeshEdges in two steps, for a maker that analyses the
// mesh while it is still read elsewhere: the analysis, which leaves the
// mesh as it is and gives in volume what decides the turn, and then the
// turn, given those facts and that volume for the mesh as it still is
// (turning leaves the facts fitting). Together the same results. The first
// throws std::bad_alloc.
MeshEdgeFacts analyseMeshEdgesForOrientation(const TriMesh& mesh, size_t trianglesPerThread, double& volume);
void orientAnalysedMesh(TriMesh& mesh, const MeshEdgeFacts& facts, double volume);

// While one lives, Object::recompute on this thread (the one of
// Document::add included) takes a mesh's edge analysis from facts where
// they fit its mesh, and works it out as ever otherwise. facts must outlive
// it. The latest one made on a thread is the one in force until it ends.
class HandedMeshEdgeFacts {
public:
    explicit HandedMeshEdgeFacts(const MeshEdgeFacts& facts);
    ~HandedMeshEdgeFacts();
    HandedMeshEdgeFacts(const HandedMeshEdgeFacts&) = delete;
    HandedMeshEdgeFacts& operator=(const HandedMeshEdgeFacts&) = delete;

private:
    const MeshEdgeFacts* previous_;
};
