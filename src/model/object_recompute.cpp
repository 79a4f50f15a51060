// Object::recompute: annotation linework, bounds, and the edge analysis of
// meshes (which edges are drawn, whether the mesh is a closed solid); and
// the same analysis on demand for the slight folds (meshSmoothEdges), which
// nothing keeps. It runs on every add and replace of an object, so the
// edge analysis is one bucket sort of three records per triangle, with no
// hashing and no per-edge allocation. A large mesh is shared among threads:
// each stretch of triangles counts and writes its own records, each stretch
// of vertices then sorts and judges the edges whose lower end it holds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "model/annotation.h"
#include "model/mesh_edge_facts.h"
#include "model/object.h"
#include "model/object_recompute_work.h"
#include "model/smooth_edges.h"
#include "platform/parallel_work.h"

namespace {

constexpr double kCos25 = 0.9063077870366499;
constexpr double kCosHalfDegree = 0.9999619230641713;

// One directed triangle edge as one number, so that a bucket sorts by plain
// integer comparison: the higher vertex index of the edge (the lower one is
// the bucket it sits in) in the high half, and in the low half the triangle,
// the corner and the sense, (triangle · 3 + corner) · 2 + 1 when it runs
// from lower to higher. Sorted by the whole number, a bucket's edges come
// by higher vertex (the order among equal edges changes no answer).
using EdgeRecord = uint64_t;
uint32_t higherOf(EdgeRecord r) { return static_cast<uint32_t>(r >> 32); }
uint32_t refOf(EdgeRecord r) { return static_cast<uint32_t>(r); }
EdgeRecord edgeRecord(uint32_t higher, uint32_t ref) { return (static_cast<uint64_t>(higher) << 32) | ref; }

// Meshes below this many triangles per thread are analysed on one thread.
constexpr size_t kTrianglesPerThread = 60000;

uint64_t seamKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// vecCross and the square of vecLength, spelt out here (the same operations
// in the same order, so the same values) so that the pass over a million
// triangles inlines them.
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double squaredLength(Vec3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

// √a ≥ √b, from the squares: the rounded square root never decreases, so
// a ≥ b settles it, and below that the roots are equal only when a and b
// lie within a few units of the last place (NaN answers false either way).
bool atLeast(double a, double b) {
    if (a >= b) return true;
    return b - a <= b * 1e-15 && std::sqrt(a) == std::sqrt(b);
}

// The unit normal of triangle (p, q, r), (0, 0, 0) when it has none.
Vec3 unitNormal(Vec3 p, Vec3 q, Vec3 r) {
    Vec3 n = cross(q - p, r - p);
    double len = std::sqrt(squaredLength(n));
    return len > 1e-300 ? n / len : Vec3{0, 0, 0};
}

// unitNormal but for the last bit or so of each component (one division
// where unitNormal has three): for the normals kept rounded to float, whose
// angle tests near a threshold are settled with unitNormal itself.
Vec3 roughUnitNormal(Vec3 p, Vec3 q, Vec3 r) {
    Vec3 n = cross(q - p, r - p);
    double len = std::sqrt(squaredLength(n));
    return len > 1e-300 ? n * (1 / len) : Vec3{0, 0, 0};
}

// Angle tests closer than this to the rounded normals' dot product are
// settled with the exact normals: rounding each component of two unit
// vectors to float moves their dot product by less than 3·10⁻⁷ (and the
// rough normals differ from the exact ones by far less than that).
constexpr double kRoundedMargin = 1e-6;

// What the triangles say about their own edges, shared by every part. The
// normals are kept rounded to float (half the memory, and these are read
// at random): a fold whose rounded angle lies near one of the thresholds
// recomputes both normals exactly, so every answer is the exact one.
struct TriangleFacts {
    static constexpr unsigned char kInvalid = 3;
    const Vec3* vertices = nullptr;
    const int32_t* triangles = nullptr;
    std::unique_ptr<float[]> normal;  // three per triangle
    // Only when the smooth edges are asked for: the corner where the
    // triangle's longest edge starts, or kInvalid for a triangle with an
    // index out of range.
    std::unique_ptr<unsigned char[]> longest;

    Vec3 exactNormal(size_t t) const {
        const int32_t* k = triangles + 3 * t;
        return unitNormal(vertices[k[0]], vertices[k[1]], vertices[k[2]]);
    }
    // The dot product of the normals of t0 and t1, exact wherever one of the
    // thresholds lies near it.
    double normalDot(size_t t0, size_t t1) const {
        const float* a = normal.get() + 3 * t0;
        const float* b = normal.get() + 3 * t1;
        const double d = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
        if (std::fabs(d - kCos25) > kRoundedMargin && std::fabs(d - kCosHalfDegree) > kRoundedMargin) return d;
        return vecDot(exactNormal(t0), exactNormal(t1));
    }
};

// A scratch buffer of exactly n elements for the analysis: where the heap
// holds a block freed by the step before (a file read and welded, say), the
// buffers of a mesh analysed right after fit in it, on pages touched
// already, and the rest lie end to end behind the blocks before them, which
// whole large pages (largeScratch) would not: a large page is cleared whole
// at its first touch, its untouched rest too. Throws std::bad_alloc.
template <class T>
std::unique_ptr<T[]> analysisScratch(size_t n) {
    std::unique_ptr<T[]> buffer = std::make_unique_for_overwrite<T[]>(n);
    adviseLargePages(buffer.get(), n * sizeof(T));
    return buffer;
}

// What one part of the analysis found (see analysePart).
struct EdgePart {
    std::vector<int32_t> feature, smooth;
    bool closed = true;
};

// The records of the edges whose lower vertex lies in [vlo, vhi), bucketed
// by lower vertex (bucket v at [start[v], start[v + 1]) of records): feature
// and smooth pairs appended to the part's own lists in ascending (lower,
// higher) order; closed cleared when one of them is not shared by exactly
// two triangles of opposite senses. The smooth pairs only when smooth is
// set (the triangles' longest corners were found).
void analysePart(const TriangleFacts& f, const std::vector<uint64_t>& seams, uint32_t vlo, uint32_t vhi,
                 const uint32_t* start, EdgeRecord* records, bool smooth, bool sorted, EdgePart& out) {
    // The edges come in ascending (lower, higher) order, which is the order
    // of their seam keys: one pointer walks the sorted seam list alongside.
    auto seam = std::lower_bound(seams.begin(), seams.end(), seamKey(vlo, vlo));
    auto isSeam = [&](uint64_t key) {
        while (seam != seams.end() && *seam < key) ++seam;
        return seam != seams.end() && *seam == key;
    };
    for (uint32_t lower = vlo; lower < vhi; ++lower) {
        EdgeRecord* first = records + start[lower];
        EdgeRecord* last = records + start[lower + 1];
        if (first == last) continue;
        if (sorted) {
            // Buckets sorted before (records kept from a mesh with the same
            // triangles).
        } else if (last - first > 16) {
            std::sort(first, last);
        } else {
            // Buckets hold a handful of edges: insertion sort beats the library sort.
            for (auto i = first + 1; i < last; ++i) {
                const EdgeRecord x = *i;
                auto j = i;
                for (; j != first && x < *(j - 1); --j) *j = *(j - 1);
                *j = x;
            }
        }
        for (auto run = first; run != last;) {
            const uint32_t higher = higherOf(*run);
            auto end = run + 1;
            while (end != last && higherOf(*end) == higher) ++end;
            int32_t lo = static_cast<int32_t>(lower), hi = static_cast<int32_t>(higher);
            bool feature = true;
            bool slight = false;
            if (end - run == 2 && ((run[0] ^ run[1]) & 1)) {
                uint32_t c0 = refOf(run[0]) >> 1, c1 = refOf(run[1]) >> 1;
                uint32_t t0 = c0 / 3, t1 = c1 / 3;
                double d = f.normalDot(t0, t1);
                if (d < kCos25) {
                    feature = true;
                } else if (!seams.empty() && isSeam(seamKey(lower, higher))) {
                    feature = true;
                } else {
                    feature = false;
                    // A fold along the longest edge of both triangles is how a
                    // curved surface is cut into triangles, not a ridge.
                    slight = smooth && d < kCosHalfDegree &&
                             !(f.longest[t0] == c0 % 3 && f.longest[t1] == c1 % 3);
                }
            } else {
                out.closed = false;
            }
            if (feature) out.feature.insert(out.feature.end(), {lo, hi});
            if (slight) out.smooth.insert(out.smooth.end(), {lo, hi});
            run = end;
        }
    }
}

// What analyseEdges found: the feature pairs, the smooth pairs (only when
// asked for), and whether every edge is shared by exactly two triangles of
// opposite senses with every triangle in range. analysed is false for a
// mesh too large for the records, which gets no analysis.
struct EdgeAnalysis {
    std::vector<int32_t> featureEdges, smoothEdges;
    bool closed = false;
    bool analysed = false;
};

}  // namespace

// The records of a mesh analysed on one thread, sorted by lower and higher
// vertex, with what they were made from.
struct MeshEdgeRecords {
    std::vector<int32_t> triangles, seams;
    size_t vertexCount = 0;
    std::unique_ptr<uint32_t[]> start;
    std::unique_ptr<EdgeRecord[]> records;

    bool fits(const TriMesh& mesh) const {
        return vertexCount == mesh.vertices.size() && triangles == mesh.triangles && seams == mesh.seams;
    }
};

namespace {

EdgeAnalysis analyseEdges(const TriMesh& mesh, bool smooth, const MeshEdgeRecords* reuse = nullptr,
                          std::shared_ptr<const MeshEdgeRecords>* keep = nullptr,
                          size_t trianglesPerThread = kTrianglesPerThread, double* volume = nullptr) {
    EdgeAnalysis result;
    const std::vector<Vec3>& v = mesh.vertices;
    const std::vector<int32_t>& t = mesh.triangles;
    std::size_t triCount = t.size() / 3;
    std::size_t vertCount = v.size();
    // The records pack the corner into 32 bits, and the vertex indices of the
    // triangles are 32-bit.
    if (triCount > (UINT32_MAX / 2 - 3) / 3 || vertCount > UINT32_MAX) {
        if (keep) keep->reset();
        if (volume) *volume = meshVolume(mesh);
        return result;
    }
    result.analysed = true;
    // Each part counts over every vertex: where vertices far outnumber the
    // triangles (loose triangles) fewer parts keep those counts below twice
    // the records' size.
    const unsigned parts = static_cast<unsigned>(std::min<size_t>(
        workThreads(triCount, trianglesPerThread), std::max<size_t>(1, 6 * triCount / std::max<size_t>(vertCount, 1))));

    // The passes below share the same threads, started once: part p of a
    // pass is the crew's chunk p, the same stretch runInParts would give it.
    WorkCrew crew(parts, parts);
    auto inParts = [&crew](size_t count, const std::function<void(unsigned, size_t, size_t)>& work) {
        crew.run(count, [&](size_t part, size_t from, size_t to, unsigned) {
            work(static_cast<unsigned>(part), from, to);
        });
    };

    // One pass over the triangles, shared by triangle stretches: the facts
    // of each triangle, and how many of its edges have each vertex as their
    // lower end, counted per stretch (part p's counts at [p · vertCount,
    // (p + 1) · vertCount) of one buffer). Triangles with an index out of
    // range take no part; the mesh is then no sound solid.
    TriangleFacts f;
    f.vertices = v.data();
    f.triangles = t.data();
    const bool oneThread = parts == 1;
    f.normal = analysisScratch<float>(3 * triCount);
    if (smooth) f.longest = analysisScratch<unsigned char>(triCount);
    std::vector<char> partValid(parts, 1);
    // One part counts at [1, vertCount + 1) of its buffer, which then becomes
    // the buckets' starts in place (see below).
    const size_t countsFrom = oneThread ? 1 : 0;
    std::unique_ptr<uint32_t[]> counts =
        analysisScratch<uint32_t>(size_t(parts) * vertCount + countsFrom);
    // The mesh's volume, asked for on one thread, is summed in this pass as
    // meshVolume sums it (the same terms in the same order, so the same
    // value); on several threads meshVolume works it out after.
    const bool volumeHere = volume && parts == 1;
    double volumeSum = 0;
    inParts(triCount, [&](unsigned part, size_t from, size_t to) {
        uint32_t* count = counts.get() + countsFrom + size_t(part) * vertCount;
        std::fill(count, count + vertCount, 0u);
        // The buffers and the running sum held in locals: the stores of the
        // pass (bytes among them) could otherwise alias them, and every
        // triangle would load them again.
        const int32_t* tri = t.data();
        const Vec3* vx = v.data();
        float* normal = f.normal.get();
        unsigned char* longest = f.longest.get();
        bool valid = true;
        double sum = 0;
        Vec3 origin{};
        bool haveOrigin = false;
        auto pass = [&](auto withVolume, auto withSmooth) {
            for (std::size_t i = from; i < to; ++i) {
                const int32_t a = tri[3 * i], b = tri[3 * i + 1], c = tri[3 * i + 2];
                auto bad = [&](int32_t k) { return static_cast<std::size_t>(static_cast<uint32_t>(k)) >= vertCount; };
                if (bad(a) || bad(b) || bad(c)) {
                    if constexpr (decltype(withSmooth)::value) longest[i] = TriangleFacts::kInvalid;
                    valid = false;
                    continue;
                }
                ++count[std::min(a, b)];
                ++count[std::min(b, c)];
                ++count[std::min(c, a)];
                const Vec3 p = vx[a], q = vx[b], r = vx[c];
                if constexpr (decltype(withVolume)::value) {
                    if (!haveOrigin) {
                        origin = p;
                        haveOrigin = true;
                    }
                    const Vec3 pa = p - origin, qb = q - origin, rc = r - origin;
                    sum += vecDot(pa, cross(qb, rc));
                }
                const Vec3 unit = roughUnitNormal(p, q, r);
                normal[3 * i] = static_cast<float>(unit.x);
                normal[3 * i + 1] = static_cast<float>(unit.y);
                normal[3 * i + 2] = static_cast<float>(unit.z);
                if constexpr (decltype(withSmooth)::value) {
                    double pq = squaredLength(p - q), qr = squaredLength(q - r), rp = squaredLength(r - p);
                    longest[i] = (atLeast(pq, qr) && atLeast(pq, rp)) ? 0 : (atLeast(qr, rp) ? 1 : 2);
                }
            }
        };
        using Yes = std::true_type;
        using No = std::false_type;
        if (volumeHere)
            smooth ? pass(Yes{}, Yes{}) : pass(Yes{}, No{});
        else
            smooth ? pass(No{}, Yes{}) : pass(No{}, No{});
        if (!valid) partValid[part] = 0;
        if (volumeHere) volumeSum = sum;
    });
    if (volume) *volume = volumeHere ? volumeSum / 6.0 : meshVolume(mesh);
    bool closed = std::all_of(partValid.begin(), partValid.end(), [](char ok) { return ok != 0; });
    // Records kept from a mesh with these very triangles (all in range) are
    // these records, sorted already.
    const bool reusing = reuse && parts == 1 && reuse->fits(mesh);

    std::unique_ptr<uint32_t[]> start;
    std::unique_ptr<EdgeRecord[]> records;
    if (!reusing) {
        // The buckets by lower vertex: vertex w's at [start[w], start[w + 1]),
        // holding part 0's records of it, then part 1's, and so on.
        uint32_t recordCount = 0;
        if (oneThread) {
            // One part: its counts, at [1, vertCount + 1), become where each
            // bucket begins, so that writing the records moves each up to
            // where the next one begins: the buffer is then start itself.
            uint32_t* c = counts.get();
            c[0] = 0;
            for (size_t w = 1; w <= vertCount; ++w) {
                const uint32_t n = c[w];
                c[w] = recordCount;
                recordCount += n;
            }
        } else {
            // Each part first sums its own stretch of vertices; the stretches'
            // totals then give where each stretch begins. The counts become
            // where each part writes its next record of the vertex.
            start = analysisScratch<uint32_t>(vertCount + 1);
            std::vector<uint32_t> stretchTotal(parts + 1, 0);
            inParts(vertCount, [&](unsigned part, size_t from, size_t to) {
                uint32_t sum = 0;
                for (size_t w = from; w < to; ++w)
                    for (unsigned p = 0; p < parts; ++p) sum += counts[size_t(p) * vertCount + w];
                stretchTotal[part + 1] = sum;
            });
            for (unsigned p = 0; p < parts; ++p) stretchTotal[p + 1] += stretchTotal[p];
            inParts(vertCount, [&](unsigned part, size_t from, size_t to) {
                uint32_t sum = stretchTotal[part];
                for (size_t w = from; w < to; ++w) {
                    start[w] = sum;
                    for (unsigned p = 0; p < parts; ++p) {
                        uint32_t& c = counts[size_t(p) * vertCount + w];
                        const uint32_t n = c;
                        c = sum;
                        sum += n;
                    }
                }
            });
            start[vertCount] = stretchTotal[parts];
            recordCount = stretchTotal[parts];
        }

        // Each stretch of triangles writes its records into the buckets.
        records = analysisScratch<EdgeRecord>(recordCount);
        inParts(triCount, [&](unsigned part, size_t from, size_t to) {
            uint32_t* fill = counts.get() + countsFrom + size_t(part) * vertCount;
            auto put = [&](uint32_t a, uint32_t b, uint32_t corner) {
                const uint32_t ref = corner * 2 + (a < b ? 1 : 0);
                records[fill[std::min(a, b)]++] = edgeRecord(std::max(a, b), ref);
            };
            // Triangles out of range are looked for only in a stretch that
            // has one.
            const bool check = !partValid[part];
            for (std::size_t i = from; i < to; ++i) {
                if (check && (size_t(uint32_t(t[3 * i])) >= vertCount || size_t(uint32_t(t[3 * i + 1])) >= vertCount ||
                              size_t(uint32_t(t[3 * i + 2])) >= vertCount))
                    continue;
                const uint32_t a = static_cast<uint32_t>(t[3 * i]), b = static_cast<uint32_t>(t[3 * i + 1]),
                               c = static_cast<uint32_t>(t[3 * i + 2]);
                const uint32_t corner = static_cast<uint32_t>(3 * i);
                put(a, b, corner);
                put(b, c, corner + 1);
                put(c, a, corner + 2);
            }
        });
        if (oneThread)
            start = std::move(counts);
        else
            counts.reset();
    }
    const uint32_t* startOf = reusing ? reuse->start.get() : start.get();
    EdgeRecord* recordsOf = reusing ? reuse->records.get() : records.get();

    std::vector<uint64_t> seams;
    const std::vector<int32_t>& s = mesh.seams;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        if (s[i] >= 0 && s[i + 1] >= 0) seams.push_back(seamKey(static_cast<uint32_t>(s[i]), static_cast<uint32_t>(s[i + 1])));
    std::sort(seams.begin(), seams.end());

    // Each part takes the edges whose lower vertex lies in its own stretch of
    // vertices, so the parts' lists joined in order are the whole lists in
    // ascending order.
    std::vector<EdgePart> results(parts);
    inParts(vertCount, [&](unsigned part, size_t from, size_t to) {
        analysePart(f, seams, static_cast<uint32_t>(from), static_cast<uint32_t>(to), startOf, recordsOf, smooth,
                    reusing, results[part]);
    });
    if (keep && !reusing) {
        keep->reset();
        // The records of one part are sorted as a whole now; kept where
        // every triangle is in range (closed is still that alone here).
        if (parts == 1 && closed) {
            auto kept = std::make_shared<MeshEdgeRecords>();
            kept->triangles = t;
            kept->seams = mesh.seams;
            kept->vertexCount = vertCount;
            kept->start = std::move(start);
            kept->records = std::move(records);
            *keep = std::move(kept);
        }
    }
    size_t featureCount = 0, smoothCount = 0;
    for (const EdgePart& r : results) {
        featureCount += r.feature.size();
        smoothCount += r.smooth.size();
        closed = closed && r.closed;
    }
    result.featureEdges.reserve(featureCount);
    result.smoothEdges.reserve(smoothCount);
    for (const EdgePart& r : results) {
        result.featureEdges.insert(result.featureEdges.end(), r.feature.begin(), r.feature.end());
        result.smoothEdges.insert(result.smoothEdges.end(), r.smooth.begin(), r.smooth.end());
    }
    result.closed = closed && triCount > 0;
    return result;
}

}  // namespace

std::vector<int32_t> meshSmoothEdges(const TriMesh& mesh) {
    if (mesh.triangles.size() < 3) return {};
    return analyseEdges(mesh, true).smoothEdges;
}

namespace {

// The facts in force on this thread (see HandedMeshEdgeFacts).
thread_local const MeshEdgeFacts* tHandedFacts = nullptr;

// The facts of an analysis of mesh, tied to the mesh as it stands now.
MeshEdgeFacts factsOf(EdgeAnalysis& a, const TriMesh& mesh) {
    MeshEdgeFacts facts;
    facts.featureEdges = std::move(a.featureEdges);
    facts.closed = a.closed;
    facts.analysed = a.analysed;
    facts.vertices = mesh.vertices.data();
    facts.triangles = mesh.triangles.data();
    facts.vertexCount = mesh.vertices.size();
    facts.triangleCount = mesh.triangles.size();
    facts.seamCount = mesh.seams.size();
    return facts;
}

}  // namespace

MeshEdgeFacts analyseMeshEdges(const TriMesh& mesh, size_t trianglesPerThread) {
    if (mesh.triangles.size() < 3) return {};
    EdgeAnalysis a = analyseEdges(mesh, false, nullptr, nullptr, trianglesPerThread);
    return factsOf(a, mesh);
}

MeshEdgeFacts analyseMeshEdgesForOrientation(const TriMesh& mesh, size_t trianglesPerThread, double& volume) {
    volume = 0;
    if (mesh.triangles.size() < 3) return {};
    EdgeAnalysis a = analyseEdges(mesh, false, nullptr, nullptr, trianglesPerThread, &volume);
    return factsOf(a, mesh);
}

void orientAnalysedMesh(TriMesh& mesh, const MeshEdgeFacts& facts, double volume) {
    if (mesh.triangles.size() < 3) {
        orientOutward(mesh);
        return;
    }
    // orientOutward's test: a closed mesh of negative volume is turned. Where
    // the analysis found every edge paired with one of the opposite sense,
    // the mesh is closed in isClosedMesh's sense too; otherwise (a
    // triangle with a repeated corner, say) isClosedMesh decides. Turning
    // every triangle changes none of the analysis's answers (both normals of
    // an edge turn, and both senses), and the buffers stay where they are.
    if (volume < 0 && (facts.closed || isClosedMesh(mesh))) {
        const size_t nt = mesh.triangles.size() / 3 * 3;
        for (size_t t = 0; t < nt; t += 3) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
    }
}

MeshEdgeFacts orientAndAnalyseMeshEdges(TriMesh& mesh, size_t trianglesPerThread) {
    double volume = 0;
    MeshEdgeFacts facts = analyseMeshEdgesForOrientation(mesh, trianglesPerThread, volume);
    orientAnalysedMesh(mesh, facts, volume);
    return facts;
}

HandedMeshEdgeFacts::HandedMeshEdgeFacts(const MeshEdgeFacts& facts) : previous_(tHandedFacts) {
    tHandedFacts = &facts;
}

HandedMeshEdgeFacts::~HandedMeshEdgeFacts() { tHandedFacts = previous_; }

void Object::recompute(const MeshEdgeRecords* reuse, std::shared_ptr<const MeshEdgeRecords>* keep) {
    if (keep && (!isMesh || annot != AnnotNone || mesh->triangles.size() < 3)) keep->reset();
    bounds = Box3{};
    // A frame that an edit stored whole keeps its origin alone when it can.
    frame.settle();
    if (ObjectExtras* x = extras.editIfStored()) {
        x->featureEdges.clear();
    }
    solidClosed = false;
    if (annot != AnnotNone) buildAnnotation(*this);
    // Extras left at their defaults (by a reader or an edit that wrote
    // default values) take no storage.
    auto dropDefaultExtras = [this] {
        if (extras.stored() && extras->empty()) extras.reset();
    };
    if (!isMesh) {
        // A curve that makes its points on demand makes them here only for
        // the box; they are not kept.
        std::vector<Vec3> made;
        for (Vec3 p : std::as_const(points).read(made)) expandBox(bounds, p);
        for (Vec3 p : extras->segments) expandBox(bounds, p);
        for (Vec3 p : mesh->vertices) expandBox(bounds, p);
        dropDefaultExtras();
        return;
    }
    {
        // expandBox spelt out over local bounds, so that the pass over the
        // vertices keeps them in registers (the same comparisons in the same
        // order, so the same box).
        Box3 box = bounds;
        for (const Vec3& p : mesh->vertices) {
            if (p.x < box.min.x) box.min.x = p.x;
            if (p.y < box.min.y) box.min.y = p.y;
            if (p.z < box.min.z) box.min.z = p.z;
            if (p.x > box.max.x) box.max.x = p.x;
            if (p.y > box.max.y) box.max.y = p.y;
            if (p.z > box.max.z) box.max.z = p.z;
        }
        bounds = box;
    }
    if (mesh->triangles.size() >= 3) {
        const MeshEdgeFacts* handed = tHandedFacts;
        if (handed && !reuse && !keep && handed->fits(*mesh)) {
            // Worked out by the mesh's maker (see HandedMeshEdgeFacts).
            if (handed->analysed) {
                extras.edit().featureEdges = handed->featureEdges;
                solidClosed = handed->closed;
            }
        } else {
            EdgeAnalysis a = analyseEdges(*mesh, false, reuse, keep);
            if (a.analysed) {
                extras.edit().featureEdges = std::move(a.featureEdges);
                solidClosed = a.closed;
            }
        }
    }
    dropDefaultExtras();
}
