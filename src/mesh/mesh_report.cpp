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

// One use of an undirected edge packed into a sortable word: the smaller
// index, the larger, and a bit set when the triangle runs the edge from the
// smaller to the larger (indices are non-negative 31-bit numbers).
uint64_t edgeUse(int32_t from, int32_t to) {
    uint64_t a = static_cast<uint32_t>(from), b = static_cast<uint32_t>(to);
    return a < b ? (a << 33) | (b << 1) | 1 : (b << 33) | (a << 1);
}

// The ends of the undirected edge of a packed use.
Vec3 edgeStart(const TriMesh& mesh, uint64_t use) { return mesh.vertices[use >> 33]; }
Vec3 edgeEnd(const TriMesh& mesh, uint64_t use) { return mesh.vertices[(use >> 1) & 0x7fffffffu]; }
Vec3 midpoint(const TriMesh& mesh, uint64_t use) { return (edgeStart(mesh, use) + edgeEnd(mesh, use)) * 0.5; }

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
    bool unusable = false;  // a triangle with a bad index or a repeated corner
    size_t usable = 0;  // triangles with three distinct valid indices
    std::vector<uint64_t> uses;
    uses.reserve(3 * nt);
    for (size_t t = 0; t < nt; ++t) {
        const int32_t* c = &mesh.triangles[3 * t];
        if (c[0] < 0 || c[0] >= nv || c[1] < 0 || c[1] >= nv || c[2] < 0 || c[2] >= nv) {
            ++r.degenerateTriangles;
            unusable = true;
            continue;
        }
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
            ++r.degenerateTriangles;
            unusable = true;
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
            uses.push_back(edgeUse(from, to));
        }
    }

    std::sort(uses.begin(), uses.end());
    const double shortLength = 1e-4 * scale;
    for (size_t i = 0; i < uses.size();) {
        const uint64_t edge = uses[i] >> 1;
        size_t j = i, forward = 0;
        for (; j < uses.size() && uses[j] >> 1 == edge; ++j) forward += uses[j] & 1;
        const size_t count = j - i;
        if (count == 1) {
            ++r.openEdges;
        } else if (count > 2) {
            ++r.nonManifoldEdges;
            markers.add(midpoint(mesh, uses[i]));
        } else if (forward != 1) {
            ++r.misorientedEdges;
            markers.add(midpoint(mesh, uses[i]));
        }
        if (vecDistance(edgeStart(mesh, uses[i]), edgeEnd(mesh, uses[i])) < shortLength) {
            ++r.shortEdges;
            markers.add(midpoint(mesh, uses[i]));
        }
        i = j;
    }

    // The loops and the volume only look at the triangles whose edges were
    // counted above: one with a bad index cannot be read, and the edges of one
    // with a repeated corner would hide open edges from the loop walk (such a
    // triangle adds nothing to the volume).
    TriMesh valid;
    const TriMesh* walk = &mesh;
    if (unusable) {
        valid.vertices = mesh.vertices;
        valid.triangles.reserve(3 * usable);
        for (size_t t = 0; t < nt; ++t) {
            const int32_t* c = &mesh.triangles[3 * t];
            if (c[0] >= 0 && c[0] < nv && c[1] >= 0 && c[1] < nv && c[2] >= 0 && c[2] < nv && c[0] != c[1] &&
                c[1] != c[2] && c[0] != c[2])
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
