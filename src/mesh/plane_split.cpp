#include "mesh/plane_split.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mesh/triangulate.h"

namespace {

uint64_t edgeKey(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

uint64_t directedKey(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

class Splitter {
public:
    Splitter(const TriMesh& mesh, Vec3 normal, double offset) : mesh_(mesh), vertices_(mesh.vertices) {
        Box3 box;
        for (const Vec3& v : mesh.vertices) expandBox(box, v);
        const double eps = 1e-10 * std::max(boxDiagonal(box), 1e-300);
        side_.reserve(mesh.vertices.size());
        distance_.reserve(mesh.vertices.size());
        for (const Vec3& v : mesh.vertices) {
            const double s = vecDot(v, normal) - offset;
            distance_.push_back(s);
            side_.push_back(s > eps ? 1 : s < -eps ? -1 : 0);
        }
    }

    // Sorts every triangle into the two halves, splitting those the plane
    // crosses. False for a triangle lying in the plane.
    bool split() {
        const size_t nt = mesh_.triangles.size() / 3;
        for (size_t t = 0; t < nt; ++t) {
            std::array<int32_t, 3> c = {mesh_.triangles[3 * t], mesh_.triangles[3 * t + 1], mesh_.triangles[3 * t + 2]};
            std::array<int, 3> s = {side_[c[0]], side_[c[1]], side_[c[2]]};
            const bool anyFront = s[0] > 0 || s[1] > 0 || s[2] > 0, anyBack = s[0] < 0 || s[1] < 0 || s[2] < 0;
            if (!anyFront && !anyBack) return false;
            if (!anyBack) {
                add(front_, c[0], c[1], c[2]);
                continue;
            }
            if (!anyFront) {
                add(back_, c[0], c[1], c[2]);
                continue;
            }
            // Turn the corners so that the first one is on the plane, or
            // alone on its side.
            int first = -1;
            for (int k = 0; k < 3 && first < 0; ++k)
                if (s[k] == 0) first = k;
            for (int k = 0; k < 3 && first < 0; ++k)
                if (s[k] != s[(k + 1) % 3] && s[k] != s[(k + 2) % 3]) first = k;
            const int32_t a = c[first], b = c[(first + 1) % 3], d = c[(first + 2) % 3];
            const int sa = s[first], sb = s[(first + 1) % 3];
            if (sa == 0) {
                // The plane runs from a through the opposite edge.
                const int32_t p = crossing(b, d);
                add(sb > 0 ? front_ : back_, a, b, p);
                add(sb > 0 ? back_ : front_, a, p, d);
                continue;
            }
            // a alone on its side: a small triangle there, a quad on the other.
            const int32_t p = crossing(a, b), q = crossing(d, a);
            add(sa > 0 ? front_ : back_, a, p, q);
            std::vector<int32_t>& other = sa > 0 ? back_ : front_;
            if (vecDistance(vertices_[p], vertices_[d]) <= vecDistance(vertices_[b], vertices_[q])) {
                add(other, p, b, d);
                add(other, p, d, q);
            } else {
                add(other, p, b, q);
                add(other, q, b, d);
            }
        }
        return true;
    }

    // One half closed by its cap, outward, over the vertices it uses. False
    // when the cut outline cannot be capped soundly.
    bool close(bool front, Vec3 normal, TriMesh& out) {
        std::vector<int32_t> tris = front ? front_ : back_;
        if (tris.empty()) {
            out = TriMesh{};
            return true;
        }
        std::unordered_map<uint64_t, int> directed;
        directed.reserve(tris.size());
        for (size_t i = 0; i < tris.size(); i += 3)
            for (int k = 0; k < 3; ++k) ++directed[directedKey(tris[i + k], tris[i + (k + 1) % 3])];
        // The open edges of the half lie in the plane and run around the cut
        // outline, one edge leaving each of its corners.
        std::unordered_map<int32_t, int32_t> nextOf;
        for (const auto& [key, count] : directed) {
            const int32_t a = static_cast<int32_t>(key >> 32), b = static_cast<int32_t>(key & 0xffffffffu);
            if (count != 1) return false;
            if (directed.count(directedKey(b, a))) continue;
            if (!onPlane(a) || !onPlane(b)) return false;
            if (!nextOf.emplace(a, b).second) return false;  // the outline touches itself
        }
        if (!nextOf.empty()) {
            std::vector<std::vector<Vec2>> loops;
            std::vector<int32_t> order;
            const Plane frame = planeFrameFromNormal(vertices_[nextOf.begin()->first], normal);
            std::unordered_map<int32_t, bool> visited;
            for (const auto& [start, unused] : nextOf) {
                if (visited[start]) continue;
                std::vector<Vec2> loop;
                int32_t v = start;
                while (!visited[v]) {
                    visited[v] = true;
                    loop.push_back(planeCoords(frame, vertices_[v]));
                    order.push_back(v);
                    const auto it = nextOf.find(v);
                    if (it == nextOf.end()) return false;
                    v = it->second;
                }
                if (v != start || loop.size() < 3) return false;
                loops.push_back(std::move(loop));
            }
            std::vector<int32_t> cap;
            if (!triangulatePolygons(loops, cap) || cap.empty()) return false;
            // The triangulator's triangles face along the frame's normal,
            // which is the outward side of the back half.
            for (size_t i = 0; i + 2 < cap.size(); i += 3) {
                if (front) add(tris, order[cap[i]], order[cap[i + 2]], order[cap[i + 1]]);
                else add(tris, order[cap[i]], order[cap[i + 1]], order[cap[i + 2]]);
            }
        }
        TriMesh half;
        std::vector<int32_t> index(vertices_.size(), -1);
        for (int32_t& i : tris) {
            if (index[i] < 0) {
                index[i] = static_cast<int32_t>(half.vertices.size());
                half.vertices.push_back(vertices_[i]);
            }
            i = index[i];
        }
        half.triangles = std::move(tris);
        if (!isClosedMesh(half)) return false;
        out = std::move(half);
        return true;
    }

private:
    static void add(std::vector<int32_t>& list, int32_t a, int32_t b, int32_t c) { list.insert(list.end(), {a, b, c}); }

    bool onPlane(int32_t v) const { return static_cast<size_t>(v) >= side_.size() || side_[v] == 0; }

    // The point where the plane crosses the edge a-b (on opposite sides),
    // made once per edge so that both triangles at the edge share it.
    int32_t crossing(int32_t a, int32_t b) {
        const auto [it, added] = crossings_.try_emplace(edgeKey(a, b), static_cast<int32_t>(vertices_.size()));
        if (added) {
            const int32_t lo = std::min(a, b), hi = std::max(a, b);
            const double f = distance_[lo] / (distance_[lo] - distance_[hi]);
            vertices_.push_back(vertices_[lo] + (vertices_[hi] - vertices_[lo]) * f);
        }
        return it->second;
    }

    const TriMesh& mesh_;
    std::vector<Vec3> vertices_;  // the mesh's, then the crossing points
    std::vector<double> distance_;
    std::vector<int> side_;
    std::unordered_map<uint64_t, int32_t> crossings_;
    std::vector<int32_t> front_, back_;
};

}  // namespace

bool splitByPlane(const TriMesh& solid, Vec3 unitNormal, double offset, TriMesh& front, TriMesh& back) {
    if (!std::isfinite(unitNormal.x + unitNormal.y + unitNormal.z + offset)) return false;
    const int64_t nv = static_cast<int64_t>(solid.vertices.size());
    for (const Vec3& v : solid.vertices)
        if (!std::isfinite(v.x + v.y + v.z)) return false;
    for (int32_t i : solid.triangles)
        if (i < 0 || i >= nv) return false;
    if (solid.triangles.size() < 3 || solid.vertices.size() > 0x3fffffff) return false;
    Splitter splitter(solid, unitNormal, offset);
    if (!splitter.split()) return false;
    TriMesh f, b;
    if (!splitter.close(true, unitNormal, f) || !splitter.close(false, unitNormal, b)) return false;
    front = std::move(f);
    back = std::move(b);
    return true;
}
