#include "solids/mesh_adjacency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "mesh/mesh_query.h"

bool buildMeshAdjacency(const TriMesh& mesh, MeshAdjacency& adj) {
    const size_t nv = mesh.vertices.size(), nt = mesh.triangles.size() / 3;
    const int32_t* t = mesh.triangles.data();
    adj.start.assign(nv + 1, 0);
    bool all = true;
    std::vector<char> good(nt, 1);
    for (size_t i = 0; i < nt; ++i) {
        const int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv ||
            static_cast<size_t>(c) >= nv) {
            good[i] = 0;
            all = false;
            continue;
        }
        ++adj.start[static_cast<size_t>(a) + 1];
        ++adj.start[static_cast<size_t>(b) + 1];
        ++adj.start[static_cast<size_t>(c) + 1];
    }
    for (size_t v = 0; v < nv; ++v) adj.start[v + 1] += adj.start[v];
    adj.to.resize(adj.start[nv]);
    adj.tri.resize(adj.start[nv]);
    std::vector<uint32_t> fill(adj.start.begin(), adj.start.end() - 1);
    for (size_t i = 0; i < nt; ++i) {
        if (!good[i]) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * i + k], b = t[3 * i + (k + 1) % 3];
            const uint32_t slot = fill[static_cast<size_t>(a)]++;
            adj.to[slot] = b;
            adj.tri[slot] = static_cast<int32_t>(i);
        }
    }
    return all;
}

bool adjacencyIsClosed(const MeshAdjacency& adj) {
    if (adj.to.empty()) return false;
    const size_t nv = adj.start.size() - 1;
    for (size_t v = 0; v < nv; ++v)
        for (uint32_t x = adj.start[v]; x < adj.start[v + 1]; ++x) {
            const int32_t w = adj.to[x];
            for (uint32_t y = x + 1; y < adj.start[v + 1]; ++y)
                if (adj.to[y] == w) return false;
            bool reverse = false;
            for (uint32_t y = adj.start[static_cast<size_t>(w)]; y < adj.start[static_cast<size_t>(w) + 1] && !reverse; ++y)
                reverse = adj.to[y] == static_cast<int32_t>(v);
            if (!reverse) return false;
        }
    return true;
}

void edgeTriangles(const MeshAdjacency& adj, int32_t a, int32_t b, std::vector<int32_t>& out) {
    out.clear();
    const size_t nv = adj.start.empty() ? 0 : adj.start.size() - 1;
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv) return;
    for (int32_t from : {a, b}) {
        const int32_t other = from == a ? b : a;
        for (uint32_t x = adj.start[static_cast<size_t>(from)]; x < adj.start[static_cast<size_t>(from) + 1]; ++x)
            if (adj.to[x] == other) out.push_back(adj.tri[x]);
        if (a == b) break;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<int32_t> flatFaceRegion(const TriMesh& mesh, const MeshAdjacency& adj, int32_t seed, double diagonal) {
    std::vector<int32_t> region;
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    if (seed < 0 || static_cast<size_t>(seed) >= nt) return region;
    const int32_t* t = mesh.triangles.data();
    for (int k = 0; k < 3; ++k)
        if (t[3 * seed + k] < 0 || static_cast<size_t>(t[3 * seed + k]) >= nv) return region;
    const Vec3 n = vecNormalize(triangleNormal(mesh, seed));
    const Vec3 ref = mesh.vertices[static_cast<size_t>(t[3 * seed])];
    const double tol = 1e-7 * (diagonal + 1);
    auto key = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) | static_cast<uint32_t>(std::max(a, b));
    };
    std::vector<uint64_t> seams;
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) seams.push_back(key(mesh.seams[s], mesh.seams[s + 1]));
    std::sort(seams.begin(), seams.end());

    auto joins = [&](int32_t o) {
        const Vec3 on = triangleNormal(mesh, o);
        const double len = vecLength(on);
        if (!(len >= 1e-300)) return false;
        if (vecDot(on / len, n) < 0.999999) return false;
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(vecDot(mesh.vertices[static_cast<size_t>(t[3 * o + k])] - ref, n)) < tol)) return false;
        return true;
    };
    std::vector<int32_t> stack{seed}, others;
    std::vector<char> visited(nt, 0);
    visited[static_cast<size_t>(seed)] = 1;
    while (!stack.empty()) {
        const int32_t cur = stack.back();
        stack.pop_back();
        region.push_back(cur);
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[3 * cur + k], b = t[3 * cur + (k + 1) % 3];
            if (!seams.empty() && std::binary_search(seams.begin(), seams.end(), key(a, b))) continue;
            edgeTriangles(adj, a, b, others);
            for (int32_t o : others) {
                if (visited[static_cast<size_t>(o)] || !joins(o)) continue;
                visited[static_cast<size_t>(o)] = 1;
                stack.push_back(o);
            }
        }
    }
    std::sort(region.begin(), region.end());
    return region;
}
