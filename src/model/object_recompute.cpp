// Object::recompute: annotation linework, bounds, and the edge analysis of
// meshes (which edges are drawn, which are slight folds, whether the mesh
// is a closed solid). It runs on every add and replace of an object, so the
// edge analysis is one bucket sort of three records per triangle, with no
// hashing and no per-edge allocation; a large mesh is shared among threads,
// each taking the edges of its own stretch of vertices.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "model/annotation.h"
#include "model/object.h"
#include "model/object_recompute_work.h"

namespace {

constexpr double kCos25 = 0.9063077870366499;
constexpr double kCosHalfDegree = 0.9999619230641713;

// One directed triangle edge: the higher vertex index of the edge (the lower
// one is the bucket it sits in), and the triangle, the corner and the sense.
struct EdgeRecord {
    uint32_t higher;
    uint32_t ref;  // (triangle · 3 + corner) · 2 + 1 when it runs from lower to higher
};

// Meshes below this many triangles per thread are analysed on one thread.
constexpr size_t kTrianglesPerThread = 60000;

uint64_t seamKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// What the triangles say about their own edges, shared by every part.
struct TriangleFacts {
    std::unique_ptr<char[]> valid;
    std::unique_ptr<double[]> normal;  // three per triangle
    std::unique_ptr<unsigned char[]> longest;

    Vec3 normalOf(size_t t) const { return {normal[3 * t], normal[3 * t + 1], normal[3 * t + 2]}; }
};

// The edges whose lower vertex lies in [vlo, vhi), in ascending (lower,
// higher) order: feature and smooth pairs appended to the part's own lists,
// false returned when one of them is not shared by exactly two triangles of
// opposite senses.
struct EdgePart {
    std::vector<int32_t> feature, smooth;
    bool closed = true;
};

// start and fill: room for vhi − vlo + 1 and vhi − vlo bucket offsets.
void analysePart(const std::vector<int32_t>& t, size_t triCount, const TriangleFacts& f,
                 const std::vector<uint64_t>& seams, uint32_t vlo, uint32_t vhi, uint32_t* start, uint32_t* fill,
                 EdgePart& out) {
    // Bucket the records by their lower vertex, then sort each small bucket by
    // the higher one: the same order as sorting by (lower, higher).
    const size_t span = vhi - vlo;
    std::fill(start, start + span + 1, 0u);
    for (size_t i = 0; i < triCount; ++i) {
        if (!f.valid[i]) continue;
        for (int j = 0; j < 3; ++j) {
            uint32_t a = static_cast<uint32_t>(t[3 * i + j]), b = static_cast<uint32_t>(t[3 * i + (j + 1) % 3]);
            uint32_t lower = std::min(a, b);
            if (lower >= vlo && lower < vhi) ++start[lower - vlo + 1];
        }
    }
    for (size_t i = 0; i < span; ++i) start[i + 1] += start[i];
    std::unique_ptr<EdgeRecord[]> records = largeScratch<EdgeRecord>(start[span]);
    std::copy(start, start + span, fill);
    for (size_t i = 0; i < triCount; ++i) {
        if (!f.valid[i]) continue;
        for (int j = 0; j < 3; ++j) {
            uint32_t a = static_cast<uint32_t>(t[3 * i + j]), b = static_cast<uint32_t>(t[3 * i + (j + 1) % 3]);
            uint32_t lower = std::min(a, b);
            if (lower < vlo || lower >= vhi) continue;
            uint32_t ref = static_cast<uint32_t>((3 * i + static_cast<std::size_t>(j)) * 2 + (a < b ? 1 : 0));
            records[fill[lower - vlo]++] = {std::max(a, b), ref};
        }
    }

    // The edges come in ascending (lower, higher) order, which is the order
    // of their seam keys: one pointer walks the sorted seam list alongside.
    auto seam = std::lower_bound(seams.begin(), seams.end(), seamKey(vlo, vlo));
    auto isSeam = [&](uint64_t key) {
        while (seam != seams.end() && *seam < key) ++seam;
        return seam != seams.end() && *seam == key;
    };
    for (uint32_t lower = vlo; lower < vhi; ++lower) {
        EdgeRecord* first = records.get() + start[lower - vlo];
        EdgeRecord* last = records.get() + start[lower - vlo + 1];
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
                double d = vecDot(f.normalOf(t0), f.normalOf(t1));
                if (d < kCos25) {
                    feature = true;
                } else if (isSeam(seamKey(lower, run->higher))) {
                    feature = true;
                } else {
                    feature = false;
                    // A fold along the longest edge of both triangles is how a
                    // curved surface is cut into triangles, not a ridge.
                    bool longestOfBoth = f.longest[t0] == c0 % 3 && f.longest[t1] == c1 % 3;
                    smooth = d < kCosHalfDegree && !longestOfBoth;
                }
            } else {
                out.closed = false;
            }
            if (feature) out.feature.insert(out.feature.end(), {lo, hi});
            if (smooth) out.smooth.insert(out.smooth.end(), {lo, hi});
            run = end;
        }
    }
}

void analyseEdges(Object& obj) {
    const std::vector<Vec3>& v = obj.mesh.vertices;
    const std::vector<int32_t>& t = obj.mesh.triangles;
    std::size_t triCount = t.size() / 3;
    std::size_t vertCount = v.size();
    // The records pack the corner into 32 bits, and the vertex indices of the
    // triangles are 32-bit.
    if (triCount > (UINT32_MAX / 2 - 3) / 3 || vertCount > UINT32_MAX) return;
    const unsigned parts = workThreads(triCount, kTrianglesPerThread);

    // Triangles with an index out of range take no part; the mesh is then
    // no sound solid.
    TriangleFacts f;
    f.valid = largeScratch<char>(triCount);
    f.normal = largeScratch<double>(3 * triCount);
    f.longest = largeScratch<unsigned char>(triCount);
    std::vector<char> partValid(parts, 1);
    runInParts(triCount, parts, [&](unsigned part, size_t from, size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
            auto bad = [&](int32_t k) { return k < 0 || static_cast<std::size_t>(k) >= vertCount; };
            f.valid[i] = !(bad(a) || bad(b) || bad(c));
            if (!f.valid[i]) {
                partValid[part] = 0;
                continue;
            }
            Vec3 p = v[a], q = v[b], r = v[c];
            Vec3 n = vecCross(q - p, r - p);
            double len = vecLength(n);
            const Vec3 unit = len > 1e-300 ? n / len : Vec3{0, 0, 0};
            f.normal[3 * i] = unit.x;
            f.normal[3 * i + 1] = unit.y;
            f.normal[3 * i + 2] = unit.z;
            double pq = vecDistance(p, q), qr = vecDistance(q, r), rp = vecDistance(r, p);
            f.longest[i] = (pq >= qr && pq >= rp) ? 0 : (qr >= rp ? 1 : 2);
        }
    });
    bool closed = std::all_of(partValid.begin(), partValid.end(), [](char ok) { return ok != 0; });

    std::vector<uint64_t> seams;
    const std::vector<int32_t>& s = obj.mesh.seams;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        if (s[i] >= 0 && s[i + 1] >= 0) seams.push_back(seamKey(static_cast<uint32_t>(s[i]), static_cast<uint32_t>(s[i + 1])));
    std::sort(seams.begin(), seams.end());

    // Each part takes the edges whose lower vertex lies in its own stretch of
    // vertices, so the parts' lists joined in order are the whole lists in
    // ascending order.
    // The parts' bucket offsets share two buffers (large pages), part p's
    // taking [from + p, to + p] of the first and [from, to) of the second.
    std::unique_ptr<uint32_t[]> starts = largeScratch<uint32_t>(vertCount + parts);
    std::unique_ptr<uint32_t[]> fills = largeScratch<uint32_t>(vertCount);
    std::vector<EdgePart> results(parts);
    runInParts(vertCount, parts, [&](unsigned part, size_t from, size_t to) {
        analysePart(t, triCount, f, seams, static_cast<uint32_t>(from), static_cast<uint32_t>(to),
                    starts.get() + from + part, fills.get() + from, results[part]);
    });
    size_t featureCount = 0, smoothCount = 0;
    for (const EdgePart& r : results) {
        featureCount += r.feature.size();
        smoothCount += r.smooth.size();
        closed = closed && r.closed;
    }
    std::vector<int32_t> featureEdges, smoothEdges;
    featureEdges.reserve(featureCount);
    smoothEdges.reserve(smoothCount);
    for (const EdgePart& r : results) {
        featureEdges.insert(featureEdges.end(), r.feature.begin(), r.feature.end());
        smoothEdges.insert(smoothEdges.end(), r.smooth.begin(), r.smooth.end());
    }
    obj.featureEdges = std::move(featureEdges);
    obj.smoothEdges = std::move(smoothEdges);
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
