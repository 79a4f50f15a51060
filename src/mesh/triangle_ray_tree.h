#pragma once

// A bounding-volume tree over the triangles of one mesh, for the ray picks
// that run every frame (the face under the mouse of push and pull): a ray
// visits only the boxes it passes through, nearest first, instead of every
// triangle. The tree keeps no pointer to the mesh; ask it with the same
// mesh it was built from.

#include <cstdint>
#include <vector>

#include "model/trimesh.h"
#include "model/vecmath.h"

// A ray's hit on a triangle: the distance along the ray (in units of the
// direction's length) and the triangle's index.
struct RayTriangleHit {
    double distance = 0;
    int32_t triangle = -1;
};

// The ray's hit on triangle t of mesh, as the face picks take it: the
// barycentric test of the ray (origin + s·direction) against corners a, b,
// c: a determinant below 1e-18 in magnitude misses; both barycentric
// coordinates at least 0 and their sum at most 1 (edges included); s
// strictly positive. False for an index or corner out of range.
bool rayHitsTriangle(const TriMesh& mesh, int32_t t, Vec3 origin, Vec3 direction, double& distance);

class TriangleRayTree {
public:
    explicit TriangleRayTree(const TriMesh& mesh);

    // The nearest hit of rayHitsTriangle among all triangles (on equal
    // distances the lower index); false when the ray meets none.
    bool nearest(const TriMesh& mesh, Vec3 origin, Vec3 direction, RayTriangleHit& hit) const;

    size_t triangleCount() const { return items_.size(); }

private:
    struct Node {
        Box3 box;
        uint32_t first = 0, count = 0;  // leaf: items_[first, first + count)
        int32_t left = -1, right = -1;
    };
    // The node over the triangles items_[first, first + count); returns
    // its index.
    int32_t build(const TriMesh& mesh, uint32_t first, uint32_t count);

    std::vector<int32_t> items_;
    std::vector<Node> nodes_;
    double pad_ = 0;  // added to every box on each side
};
