// Object::recompute: annotation linework, bounds, and the edge analysis of
// meshes (which edges are drawn, which are slight folds, whether the mesh
// is a closed solid). It runs on every add and replace of an object, so the
// edge analysis is one bucket sort of three records per triangle, with no
// hashing and no per-edge allocation.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/annotation.h"
#include "model/object.h"

namespace {

constexpr double kCos25 = 0.9063077870366499;
constexpr double kCosHalfDegree = 0.9999619230641713;

// One directed triangle edge: the higher vertex index of the edge (the lower
// one is the bucket it sits in), and the triangle, the corner and the sense.
struct EdgeRecord {
    uint32_t higher;
    uint32_t ref;  // (triangle · 3 + corner) · 2 + 1 when it runs from lower to higher
};

uint64_t seamKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

void analyseEdges(Object& obj) {
    const std::vector<Vec3>& v = obj.mesh.vertices;
    const std::vector<int32_t>& t = obj.mesh.triangles;
    std::size_t triCount = t.size() / 3;
    std::size_t vertCount = v.size();
    // The records pack the corner into 32 bits.
    if (triCount > (UINT32_MAX / 2 - 3) / 3) return;

    // Triangles with an index out of range take no part; the mesh is then
    // no sound solid.
    bool closed = true;
    std::vector<char> valid(triCount, 1);
    std::vector<Vec3> normal(triCount);
    std::vector<unsigned char> longest(triCount);
    for (std::size_t i = 0; i < triCount; ++i) {
        int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
        auto bad = [&](int32_t k) { return k < 0 || static_cast<std::size_t>(k) >= vertCount; };
        if (bad(a) || bad(b) || bad(c)) {
            valid[i] = 0;
            closed = false;
            continue;
        }
        Vec3 p = v[a], q = v[b], r = v[c];
        Vec3 n = vecCross(q - p, r - p);
        double len = vecLength(n);
        normal[i] = len > 1e-300 ? n / len : Vec3{0, 0, 0};
        double pq = vecDistance(p, q), qr = vecDistance(q, r), rp = vecDistance(r, p);
        longest[i] = (pq >= qr && pq >= rp) ? 0 : (qr >= rp ? 1 : 2);
    }

    // Bucket the records by their lower vertex, then sort each small bucket by
    // the higher one: the same order as sorting by (lower, higher).
    std::vector<uint32_t> start(vertCount + 1, 0);
    for (std::size_t i = 0; i < triCount; ++i) {
        if (!valid[i]) continue;
        for (int j = 0; j < 3; ++j) {
            uint32_t a = static_cast<uint32_t>(t[3 * i + j]), b = static_cast<uint32_t>(t[3 * i + (j + 1) % 3]);
            ++start[std::min(a, b) + 1];
        }
    }
    for (std::size_t i = 0; i < vertCount; ++i) start[i + 1] += start[i];
    std::vector<EdgeRecord> records(start[vertCount]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < triCount; ++i) {
        if (!valid[i]) continue;
        for (int j = 0; j < 3; ++j) {
            uint32_t a = static_cast<uint32_t>(t[3 * i + j]), b = static_cast<uint32_t>(t[3 * i + (j + 1) % 3]);
            uint32_t ref = static_cast<uint32_t>((3 * i + static_cast<std::size_t>(j)) * 2 + (a < b ? 1 : 0));
            records[fill[std::min(a, b)]++] = {std::max(a, b), ref};
        }
    }

    std::vector<uint64_t> seams;
    const std::vector<int32_t>& s = obj.mesh.seams;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        if (s[i] >= 0 && s[i + 1] >= 0) seams.push_back(seamKey(static_cast<uint32_t>(s[i]), static_cast<uint32_t>(s[i + 1])));
    std::sort(seams.begin(), seams.end());

    for (uint32_t lower = 0; lower < vertCount; ++lower) {
        auto first = records.begin() + start[lower], last = records.begin() + start[lower + 1];
        if (first == last) continue;
        auto byHigher = [](const EdgeRecord& x, const EdgeRecord& y) { return x.higher < y.higher; };
        if (last - first > 16) {
            std::sort(first, last, byHigher);
        } else {
            // Buckets hold a handful of edges: insertion sort beats the library sort.
            for (auto i = first + 1; i < last; ++i)
                for (auto j = i; j != first && byHigher(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        }
        for (auto run = first; run != last;) {
            auto end = run;
            while (end != last && end->higher == run->higher) ++end;
            int32_t lo = static_cast<int32_t>(lower), hi = static_cast<int32_t>(run->higher);
            bool feature = true;
            bool smooth = false;
            if (end - run == 2 && ((run[0].ref ^ run[1].ref) & 1)) {
                uint32_t c0 = run[0].ref >> 1, c1 = run[1].ref >> 1;
                uint32_t t0 = c0 / 3, t1 = c1 / 3;
                double d = vecDot(normal[t0], normal[t1]);
                if (d < kCos25) {
                    feature = true;
                } else if (std::binary_search(seams.begin(), seams.end(), seamKey(lower, run->higher))) {
                    feature = true;
                } else {
                    feature = false;
                    // A fold along the longest edge of both triangles is how a
                    // curved surface is cut into triangles, not a ridge.
                    bool longestOfBoth = longest[t0] == c0 % 3 && longest[t1] == c1 % 3;
                    smooth = d < kCosHalfDegree && !longestOfBoth;
                }
            } else {
                closed = false;
            }
            if (feature) obj.featureEdges.insert(obj.featureEdges.end(), {lo, hi});
            if (smooth) obj.smoothEdges.insert(obj.smoothEdges.end(), {lo, hi});
            run = end;
        }
    }
    obj.solidClosed = closed && triCount > 0;
}

}  // namespace

void Object::recompute() {
    bounds = Box3{};
    featureEdges.clear();
    smoothEdges.clear();
    solidClosed = false;
    if (annot != AnnotNone) buildAnnotation(*this);
    if (!isMesh) {
        for (Vec3 p : points) expandBox(bounds, p);
        for (Vec3 p : segments) expandBox(bounds, p);
        for (Vec3 p : mesh.vertices) expandBox(bounds, p);
        return;
    }
    for (Vec3 p : mesh.vertices) expandBox(bounds, p);
    if (mesh.triangles.size() < 3) return;
    analyseEdges(*this);
}
