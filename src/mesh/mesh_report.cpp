#include "mesh/mesh_report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "mesh/mesh_query.h"

namespace {

bool finitePoint(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct Markers {
    std::vector<Vec3>& out;
    uint64_t limit;
    void add(Vec3 p) {
        if (out.size() < limit && finitePoint(p)) out.push_back(p);
    }
};

double meshScale(const TriMesh& mesh) {
    Box3 box;
    bool any = false;
    for (Vec3 p : mesh.vertices)
        if (finitePoint(p)) {
            expandBox(box, p);
            any = true;
        }
    if (!any) return 1;
    double d = boxDiagonal(box);
    if (!std::isfinite(d)) return std::numeric_limits<double>::max();
    return std::max(d, 1e-12);
}

// One use of an undirected edge; forward when the triangle runs it from the
// smaller index to the larger.
struct EdgeUse {
    uint64_t key;
    bool forward;
    bool operator<(const EdgeUse& o) const { return key < o.key || (key == o.key && forward < o.forward); }
};

uint64_t undirectedKey(int32_t a, int32_t b) {
    uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

Vec3 midpoint(const TriMesh& mesh, uint64_t key) {
    return (mesh.vertices[key >> 32] + mesh.vertices[key & 0xffffffffu]) * 0.5;
}

}  // namespace

MeshReport analyzeMesh(const TriMesh& mesh, uint64_t maxMarkers) {
    MeshReport r;
    Markers markers{r.markers, maxMarkers};
    const size_t nt = mesh.triangles.size() / 3;
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    r.triangleCount = static_cast<int32_t>(std::min<size_t>(nt, INT32_MAX));
    r.vertexCount = static_cast<int32_t>(std::min<size_t>(mesh.vertices.size(), INT32_MAX));
    for (Vec3 p : mesh.vertices)
        if (!finitePoint(p)) ++r.invalidVertices;

    const double scale = meshScale(mesh);
    bool badIndices = false;
    size_t usable = 0;  // triangles with three distinct valid indices
    std::vector<EdgeUse> uses;
    uses.reserve(3 * nt);
    for (size_t t = 0; t < nt; ++t) {
        const int32_t* c = &mesh.triangles[3 * t];
        if (c[0] < 0 || c[0] >= nv || c[1] < 0 || c[1] >= nv || c[2] < 0 || c[2] >= nv) {
            ++r.degenerateTriangles;
            badIndices = true;
            continue;
        }
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
            ++r.degenerateTriangles;
            continue;
        }
        Vec3 a = mesh.vertices[c[0]], b = mesh.vertices[c[1]], d = mesh.vertices[c[2]];
        // Divided twice rather than compared with scale², which may overflow.
        if (!(vecLength(vecCross(b - a, d - a)) / scale / scale > 1e-12)) {
            ++r.degenerateTriangles;
            markers.add((a + b + d) / 3.0);
        }
        ++usable;
        for (int k = 0; k < 3; ++k) {
            int32_t from = c[k], to = c[(k + 1) % 3];
            uses.push_back({undirectedKey(from, to), from < to});
        }
    }

    std::sort(uses.begin(), uses.end());
    const double shortLength = 1e-4 * scale;
    for (size_t i = 0; i < uses.size();) {
        size_t j = i;
        size_t forward = 0;
        for (; j < uses.size() && uses[j].key == uses[i].key; ++j) forward += uses[j].forward;
        const size_t count = j - i;
        const uint64_t key = uses[i].key;
        if (count == 1) {
            ++r.openEdges;
        } else if (count > 2) {
            ++r.nonManifoldEdges;
            markers.add(midpoint(mesh, key));
        } else if (forward != 1) {
            ++r.misorientedEdges;
            markers.add(midpoint(mesh, key));
        }
        if (vecDistance(mesh.vertices[key >> 32], mesh.vertices[key & 0xffffffffu]) < shortLength) {
            ++r.shortEdges;
            markers.add(midpoint(mesh, key));
        }
        i = j;
    }

    // The loops and the volume only look at triangles we can index.
    TriMesh valid;
    const TriMesh* walk = &mesh;
    if (badIndices) {
        valid.vertices = mesh.vertices;
        for (size_t t = 0; t < nt; ++t) {
            const int32_t* c = &mesh.triangles[3 * t];
            if (c[0] >= 0 && c[0] < nv && c[1] >= 0 && c[1] < nv && c[2] >= 0 && c[2] < nv)
                valid.triangles.insert(valid.triangles.end(), c, c + 3);
        }
        walk = &valid;
    }

    if (r.openEdges > 0) {
        std::vector<std::vector<Vec3>> loops = openEdgeLoops(*walk);
        r.holeCount = static_cast<uint32_t>(loops.size());
        for (const auto& loop : loops) {
            const size_t n = loop.size();
            const size_t step = n <= 15 ? 1 : n / 8;
            for (size_t i = 0; i < n; i += step) markers.add(loop[i]);
        }
    }

    // A mesh of nothing but unusable triangles has no edges at all; it is
    // not a closed solid.
    r.closedSolid = r.nonManifoldEdges == 0 && r.openEdges == 0 && usable > 0;
    if (r.invalidVertices == 0) r.volume = meshVolume(*walk);
    r.inward = r.closedSolid && r.volume < 0;
    return r;
}
