#include "mesh/caps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "model/planar_fill.h"
#include "model/sampling.h"

namespace {

size_t completeTriangles(const TriMesh& mesh) { return mesh.triangles.size() / 3; }

bool validTriangle(const TriMesh& mesh, size_t t) {
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (int k = 0; k < 3; ++k) {
        int32_t i = mesh.triangles[3 * t + k];
        if (i < 0 || i >= nv) return false;
    }
    return true;
}

uint64_t directedKey(int32_t from, int32_t to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

uint64_t undirectedKey(int32_t a, int32_t b) { return directedKey(std::min(a, b), std::max(a, b)); }

int32_t keyFrom(uint64_t key) { return static_cast<int32_t>(key >> 32); }
int32_t keyTo(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }

// Open edges grouped by start vertex, ascending; each start's end vertices
// are consumed from the back of its range.
struct OpenEdges {
    std::vector<int32_t> starts;
    std::vector<size_t> begin;
    std::vector<size_t> end;
    std::vector<int32_t> targets;

    // Index into starts of vertex v, or -1 when v starts no open edge.
    std::ptrdiff_t find(int32_t v) const {
        auto it = std::lower_bound(starts.begin(), starts.end(), v);
        if (it == starts.end() || *it != v) return -1;
        return it - starts.begin();
    }
};

// Edges run by the triangles in one direction only, each as often as it is
// run. Indices are non-negative 31-bit numbers, so an undirected edge and the
// direction of one use pack into one sortable word: smaller index, larger
// index, and a bit set when the use runs from the larger to the smaller. An
// edge from a vertex to itself is its own reverse and never open.
OpenEdges collectOpenEdges(const TriMesh& mesh) {
    std::vector<uint64_t> uses;
    uses.reserve(mesh.triangles.size());
    for (size_t t = 0; t < completeTriangles(mesh); ++t) {
        if (!validTriangle(mesh, t)) continue;
        const int32_t* c = &mesh.triangles[3 * t];
        for (int k = 0; k < 3; ++k) {
            uint64_t a = static_cast<uint32_t>(c[k]), b = static_cast<uint32_t>(c[(k + 1) % 3]);
            uses.push_back(a < b ? (a << 33) | (b << 1) : (b << 33) | (a << 1) | 1);
        }
    }
    std::sort(uses.begin(), uses.end());
    std::vector<uint64_t> open;
    for (size_t i = 0; i < uses.size();) {
        const uint64_t edge = uses[i] >> 1;
        size_t j = i, backward = 0;
        for (; j < uses.size() && uses[j] >> 1 == edge; ++j) backward += uses[j] & 1;
        const size_t forward = j - i - backward;
        const int32_t lo = static_cast<int32_t>(edge >> 32), hi = static_cast<int32_t>(edge & 0x7fffffffu);
        if (lo != hi && backward == 0) open.insert(open.end(), forward, directedKey(lo, hi));
        if (lo != hi && forward == 0) open.insert(open.end(), backward, directedKey(hi, lo));
        i = j;
    }
    // In the order of the directed keys, so every start's ends ascend.
    std::sort(open.begin(), open.end());
    OpenEdges result;
    for (uint64_t key : open) {
        int32_t a = keyFrom(key), b = keyTo(key);
        if (result.starts.empty() || result.starts.back() != a) {
            result.starts.push_back(a);
            result.begin.push_back(result.targets.size());
            result.end.push_back(result.targets.size());
        }
        result.targets.push_back(b);
        ++result.end.back();
    }
    return result;
}

// Walks the open edges into loops of vertex indices. A walk that runs into a
// dead end or goes on too long is dropped, its edges used up.
std::vector<std::vector<int32_t>> traceLoops(OpenEdges& open, size_t vertexCount) {
    std::vector<std::vector<int32_t>> loops;
    const size_t maxSteps = vertexCount + 2;
    for (size_t s = 0; s < open.starts.size(); ++s) {
        while (open.end[s] > open.begin[s]) {
            const int32_t w = open.starts[s];
            int32_t g = w;
            std::vector<int32_t> loop;
            bool complete = false;
            for (size_t step = 0; step < maxSteps; ++step) {
                std::ptrdiff_t i = open.find(g);
                if (i < 0 || open.end[i] == open.begin[i]) break;
                int32_t next = open.targets[--open.end[i]];
                loop.push_back(g);
                if (next == w) {
                    complete = true;
                    break;
                }
                g = next;
            }
            if (complete && loop.size() >= 3) loops.push_back(std::move(loop));
        }
    }
    return loops;
}

int32_t findRoot(std::vector<int32_t>& parent, int32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

}  // namespace

int capPlanarHoles(TriMesh& mesh, int* refused) {
    if (refused) *refused = 0;
    if (completeTriangles(mesh) == 0) return 0;
    OpenEdges open = collectOpenEdges(mesh);
    std::vector<std::vector<int32_t>> loops = traceLoops(open, mesh.vertices.size());
    if (loops.empty()) return 0;

    std::vector<std::vector<Vec3>> positions(loops.size());
    for (size_t l = 0; l < loops.size(); ++l)
        for (int32_t v : loops[l]) positions[l].push_back(mesh.vertices[v]);

    // How many triangles run each edge, and which triangle runs each edge
    // of an opening (the loops follow the direction the triangles run).
    std::unordered_map<uint64_t, int32_t> edgeUses;
    std::unordered_map<uint64_t, size_t> rimTriangle;
    for (const std::vector<int32_t>& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i)
            rimTriangle.emplace(directedKey(loop[i], loop[(i + 1) % loop.size()]), 0);
    for (size_t t = 0; t < completeTriangles(mesh); ++t) {
        if (!validTriangle(mesh, t)) continue;
        const int32_t* c = &mesh.triangles[3 * t];
        for (int k = 0; k < 3; ++k) {
            ++edgeUses[undirectedKey(c[k], c[(k + 1) % 3])];
            auto rim = rimTriangle.find(directedKey(c[k], c[(k + 1) % 3]));
            if (rim != rimTriangle.end()) rim->second = t;
        }
    }
    auto unitNormal = [&mesh](int32_t a, int32_t b, int32_t c) {
        const Vec3 pa = mesh.vertices[static_cast<size_t>(a)];
        return vecNormalize(
            vecCross(mesh.vertices[static_cast<size_t>(b)] - pa, mesh.vertices[static_cast<size_t>(c)] - pa));
    };

    int filled = 0;
    for (const PlanarRegion& region : findPlanarRegions(positions, 1e-6)) {
        std::vector<LoopVertexRef> refs;
        std::vector<int> starts, tris;
        if (!triangulatePlanarRegion(region, positions, refs, starts, tris)) continue;
        // The triangulator winds counter-clockwise in the region's plane; an
        // outer loop that already runs that way must be closed the other way.
        const bool keepOrder = !region.reversed.empty() && region.reversed[0];
        std::vector<int32_t> cap;
        Vec3 capNormal{0, 0, 0};
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            int32_t c[3];
            for (int k = 0; k < 3; ++k) {
                const LoopVertexRef& r = refs[tris[t + k]];
                c[k] = loops[r.first][r.second];
            }
            if (!keepOrder) std::swap(c[1], c[2]);
            cap.insert(cap.end(), {c[0], c[1], c[2]});
            const Vec3 a = mesh.vertices[static_cast<size_t>(c[0])];
            capNormal +=
                vecCross(mesh.vertices[static_cast<size_t>(c[1])] - a, mesh.vertices[static_cast<size_t>(c[2])] - a);
        }
        capNormal = vecNormalize(capNormal);
        // An opening that rims a flat piece of the mesh itself (a loose wall,
        // a flat sheet) bounds no face: its cap would lie back on the
        // triangles along its rim. Such an opening stays open.
        bool foldsBack = false;
        for (uint32_t l : region.loops)
            for (size_t i = 0; i < loops[l].size() && !foldsBack; ++i) {
                const auto rim = rimTriangle.find(directedKey(loops[l][i], loops[l][(i + 1) % loops[l].size()]));
                if (rim == rimTriangle.end()) continue;
                const int32_t* c = &mesh.triangles[3 * rim->second];
                foldsBack = vecDot(unitNormal(c[0], c[1], c[2]), capNormal) < -0.999999;
            }
        // Nor may a cap make an edge that more than two triangles run.
        std::unordered_map<uint64_t, int32_t> added;
        bool overloads = false;
        for (size_t t = 0; t + 2 < cap.size() && !overloads; t += 3)
            for (int k = 0; k < 3 && !overloads; ++k) {
                const uint64_t key = undirectedKey(cap[t + k], cap[t + (k + 1) % 3]);
                const auto old = edgeUses.find(key);
                overloads = (old == edgeUses.end() ? 0 : old->second) + ++added[key] > 2;
            }
        if (foldsBack || overloads) {
            if (refused) ++*refused;
            continue;
        }
        for (const auto& [key, count] : added) edgeUses[key] += count;
        // A stray index at the end would shift every triangle appended after it.
        mesh.triangles.resize(3 * completeTriangles(mesh));
        mesh.triangles.insert(mesh.triangles.end(), cap.begin(), cap.end());
        ++filled;
    }
    return filled;
}

std::vector<TriMesh> explodeMesh(const Object& obj) {
    const TriMesh& mesh = obj.mesh;
    std::vector<TriMesh> pieces;
    const size_t nt = completeTriangles(mesh);
    if (nt == 0) return pieces;

    std::vector<uint64_t> features;
    features.reserve(obj.extras->featureEdges.size() / 2);
    for (size_t i = 0; i + 1 < obj.extras->featureEdges.size(); i += 2)
        features.push_back(undirectedKey(obj.extras->featureEdges[i], obj.extras->featureEdges[i + 1]));
    std::sort(features.begin(), features.end());

    std::vector<int32_t> parent(nt);
    std::iota(parent.begin(), parent.end(), 0);

    std::vector<std::pair<uint64_t, int32_t>> records;
    records.reserve(3 * nt);
    for (size_t t = 0; t < nt; ++t) {
        if (!validTriangle(mesh, t)) continue;
        const int32_t* c = &mesh.triangles[3 * t];
        for (int k = 0; k < 3; ++k) records.push_back({undirectedKey(c[k], c[(k + 1) % 3]), static_cast<int32_t>(t)});
    }
    std::sort(records.begin(), records.end());
    for (size_t i = 1; i < records.size(); ++i) {
        if (records[i].first != records[i - 1].first) continue;
        if (std::binary_search(features.begin(), features.end(), records[i].first)) continue;
        int32_t a = findRoot(parent, records[i - 1].second), b = findRoot(parent, records[i].second);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }

    // Number the pieces in the order of their first triangles, then build
    // them one at a time so that one vertex table serves every piece.
    std::vector<int32_t> pieceOf(nt, -1), pieceOfRoot(nt, -1);
    std::vector<size_t> pieceSize;
    for (size_t t = 0; t < nt; ++t) {
        if (!validTriangle(mesh, t)) continue;
        int32_t root = findRoot(parent, static_cast<int32_t>(t));
        if (pieceOfRoot[root] < 0) {
            pieceOfRoot[root] = static_cast<int32_t>(pieceSize.size());
            pieceSize.push_back(0);
        }
        pieceOf[t] = pieceOfRoot[root];
        ++pieceSize[pieceOf[t]];
    }
    std::vector<size_t> first(pieceSize.size() + 1, 0);
    for (size_t p = 0; p < pieceSize.size(); ++p) first[p + 1] = first[p] + pieceSize[p];
    std::vector<size_t> order(first.back()), fill(first.begin(), first.end() - 1);
    for (size_t t = 0; t < nt; ++t)
        if (pieceOf[t] >= 0) order[fill[pieceOf[t]]++] = t;

    std::vector<int32_t> owner(mesh.vertices.size(), -1), local(mesh.vertices.size(), 0);
    pieces.resize(pieceSize.size());
    for (size_t p = 0; p < pieceSize.size(); ++p) {
        TriMesh& piece = pieces[p];
        piece.triangles.reserve(3 * pieceSize[p]);
        for (size_t i = first[p]; i < first[p + 1]; ++i)
            for (int k = 0; k < 3; ++k) {
                int32_t v = mesh.triangles[3 * order[i] + k];
                if (owner[v] != static_cast<int32_t>(p)) {
                    owner[v] = static_cast<int32_t>(p);
                    local[v] = static_cast<int32_t>(piece.vertices.size());
                    piece.vertices.push_back(mesh.vertices[v]);
                }
                piece.triangles.push_back(local[v]);
            }
    }
    return pieces;
}

void flipTriangles(TriMesh& mesh) {
    for (size_t t = 0; t < completeTriangles(mesh); ++t) std::swap(mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]);
}

TriMesh rectangleSurface(const Plane& plane, Vec3 a, Vec3 b) {
    TriMesh mesh;
    mesh.vertices = rectangleCorners(plane, a, b);
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}
