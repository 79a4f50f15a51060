#include "view/render_cache.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "gfx/render.h"
#include "mesh/polyline_join.h"
#include "ui/status_line.h"

namespace {

// Folds between these cosines are silhouette candidates: at most 25°, and
// more than about 0.026° (flatter ones never show).
constexpr double kCosFold25 = 0.9063077870366499;
constexpr double kCosFlat = 0.9999999;
// Corners of triangles within 35° of each other share their shading.
constexpr double kCosShade35 = 0.8191520442889918;
// The fixed light: unit vector of (−0.35, −0.55, 0.76), world Z up.
constexpr Vec3 kLight{-0.34954588533198816, -0.5492863912359816, 0.7590139224351744};
// Corners of a point list turning by more than this are its snap ends.
constexpr double kCornerDegrees = 10;

using CacheMap = std::unordered_map<const Object*, RenderRecord>;

CacheMap& cache() {
    static CacheMap map;
    return map;
}

bool validTriangle(const TriMesh& m, std::size_t t) {
    const std::size_t n = m.vertices.size();
    for (int j = 0; j < 3; ++j) {
        int32_t i = m.triangles[3 * t + size_t(j)];
        if (i < 0 || std::size_t(i) >= n) return false;
    }
    return true;
}

Vec3 corner(const TriMesh& m, std::size_t t, int j) { return m.vertices[size_t(m.triangles[3 * t + size_t(j)])]; }

void pushNormal(std::vector<float>& out, Vec3 n) {
    out.push_back(float(n.x));
    out.push_back(float(n.y));
    out.push_back(float(n.z));
}

void meshEdgeLines(const Object& obj, std::vector<float>& edges, std::vector<float>& folds) {
    const TriMesh& m = obj.mesh;
    const std::size_t nv = m.vertices.size();
    const std::vector<int32_t>& fe = obj.extras->featureEdges;
    edges.reserve(edges.size() + fe.size() / 2 * 6);
    for (std::size_t i = 0; i + 1 < fe.size(); i += 2) {
        if (fe[i] < 0 || fe[i + 1] < 0 || std::size_t(fe[i]) >= nv || std::size_t(fe[i + 1]) >= nv) continue;
        pushSegment(edges, m.vertices[size_t(fe[i])], m.vertices[size_t(fe[i + 1])]);
    }

    // Every edge of every triangle as {lower vertex, higher vertex, triangle};
    // after sorting, an edge shared by exactly two triangles sits in a run of
    // two.
    struct EdgeUse {
        uint64_t pair;
        uint32_t tri;
    };
    const std::size_t nt = m.triangles.size() / 3;
    std::vector<Vec3> normals(nt);
    std::vector<EdgeUse> uses;
    uses.reserve(nt * 3);
    for (std::size_t t = 0; t < nt; ++t) {
        if (!validTriangle(m, t)) continue;
        Vec3 a = corner(m, t, 0), b = corner(m, t, 1), c = corner(m, t, 2);
        normals[t] = vecNormalize(vecCross(b - a, c - a));
        for (int j = 0; j < 3; ++j) {
            uint32_t p = uint32_t(m.triangles[3 * t + size_t(j)]);
            uint32_t q = uint32_t(m.triangles[3 * t + size_t((j + 1) % 3)]);
            if (p == q) continue;
            uses.push_back({(uint64_t(std::min(p, q)) << 32) | std::max(p, q), uint32_t(t)});
        }
    }
    std::sort(uses.begin(), uses.end(),
              [](const EdgeUse& x, const EdgeUse& y) { return x.pair != y.pair ? x.pair < y.pair : x.tri < y.tri; });
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t j = i;
        while (j < uses.size() && uses[j].pair == uses[i].pair) ++j;
        if (j - i == 2) {
            Vec3 n0 = normals[uses[i].tri], n1 = normals[uses[i + 1].tri];
            double d = vecDot(n0, n1);
            if (d >= kCosFold25 && d <= kCosFlat) {
                pushSegment(folds, m.vertices[uses[i].pair >> 32], m.vertices[uses[i].pair & 0xFFFFFFFFu]);
                pushNormal(folds, n0);
                pushNormal(folds, n1);
            }
        }
        i = j;
    }
}

void reportFailedUpload(const Object& obj) {
    if (obj.name.empty())
        setStatus("No se ha podido preparar una malla para la tarjeta gráfica: se muestran solo sus aristas.");
    else
        setStatus("No se ha podido preparar «" + obj.name +
                       "» para la tarjeta gráfica: se muestran solo sus aristas.");
}

void uploadMesh(RenderRecord& r, const Object& obj) {
    if (!obj.isMesh || obj.mesh->triangles.size() < 3) return;
    std::vector<float> positions;
    std::vector<std::uint8_t> colors;
    BakeResult baked = bakeMeshCorners(obj.mesh, positions, colors);
    if (baked == BakeResult::Empty) return;
    if (baked == BakeResult::Baked) r.mesh = gfx::createMesh(positions, colors);
    if (r.mesh.vao != 0) {
        r.uploaded = true;
        return;
    }
    // The GPU refused it (or it was too large to prepare): without a word
    // the solid would simply vanish, so say so once and keep its edges.
    r.uploadFailed = true;
    reportFailedUpload(obj);
}

RenderRecord& emptyRecord() {
    static RenderRecord r;
    r = RenderRecord{};
    return r;
}

}  // namespace

void pushSegment(std::vector<float>& lines, Vec3 a, Vec3 b) {
    lines.insert(lines.end(), {float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z)});
}

void buildEdgeLines(const Object& obj, std::vector<float>& edgeLines, std::vector<float>& silhouetteEdges) {
    if (obj.isMesh) {
        meshEdgeLines(obj, edgeLines, silhouetteEdges);
        return;
    }
    // A circle that makes its points on demand makes them for the lines
    // only; the object does not keep them.
    std::vector<Vec3> made;
    const std::vector<Vec3>& p = obj.points.read(made);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) pushSegment(edgeLines, p[i], p[i + 1]);
    if (obj.closed && p.size() > 2) pushSegment(edgeLines, p.back(), p.front());
    for (std::size_t i = 0; i + 1 < obj.extras->segments.size(); i += 2) pushSegment(edgeLines, obj.extras->segments[i], obj.extras->segments[i + 1]);
    if (obj.annot == AnnotHatch) {
        for (const auto& loop : obj.extras->hatchLoops)
            for (std::size_t i = 0; i < loop.size(); ++i) pushSegment(edgeLines, loop[i], loop[(i + 1) % loop.size()]);
    }
}

namespace {

// midpointAlong over the object's points p.
Vec3 midpointAlongPoints(const std::vector<Vec3>& p, std::size_t count, std::size_t a, std::size_t b) {
    if (count == 0 || count > p.size() || a >= count || b >= count) return {0, 0, 0};
    std::vector<Vec3> run;
    for (std::size_t i = a;; i = (i + 1) % count) {
        run.push_back(p[i]);
        if (run.size() > count + 1) break;
        if (i == b && run.size() >= 2) break;
    }
    if (run.size() == 1) return run[0];
    double total = 0;
    for (std::size_t i = 0; i + 1 < run.size(); ++i) total += vecDistance(run[i], run[i + 1]);
    double half = total / 2, walked = 0;
    for (std::size_t i = 0; i + 1 < run.size(); ++i) {
        double len = vecDistance(run[i], run[i + 1]);
        if (len <= 0) continue;
        if (walked + len >= half) return run[i] + (run[i + 1] - run[i]) * ((half - walked) / len);
        walked += len;
    }
    return run.back();
}

}  // namespace

Vec3 midpointAlong(const Object& obj, std::size_t count, std::size_t a, std::size_t b) {
    return midpointAlongPoints(obj.points, count, a, b);
}

void buildSnapPoints(const Object& obj, std::vector<SnapPoint>& snaps) {
    if (obj.annot != AnnotNone && obj.annot != AnnotImage) return;
    if (obj.annot == AnnotImage && obj.controlPoints.size() == 4)
        snaps.push_back({(obj.controlPoints[0] + obj.controlPoints[2]) * 0.5, 'c'});
    std::vector<SnapPoint> madeSnaps;
    const std::vector<SnapPoint>& own = obj.readSnapPoints(madeSnaps);
    snaps.insert(snaps.end(), own.begin(), own.end());
    if (obj.prim == PrimBulgePolyline) return;
    if (obj.isMesh) {
        const std::size_t nv = obj.mesh->vertices.size();
        std::vector<bool> named(nv, false);
        for (int32_t i : obj.extras->featureEdges)
            if (i >= 0 && std::size_t(i) < nv) named[size_t(i)] = true;
        for (std::size_t i = 0; i < nv; ++i)
            if (named[i]) snaps.push_back({obj.mesh->vertices[i], 'v'});
        return;
    }
    std::vector<Vec3> made;
    const std::vector<Vec3>& p = obj.points.read(made);
    if (p.size() < 2) return;
    if (p.size() == 2 && !obj.closed) {
        // A single segment (most of a drawing's lines): its ends and its
        // midpoint, as the general walk below finds them, without its lists.
        snaps.push_back({p[0], 'e'});
        snaps.push_back({p[1], 'e'});
        const double len = vecDistance(p[0], p[1]);
        snaps.push_back({len > 0 ? p[0] + (p[1] - p[0]) * ((len / 2) / len) : p[1], 'm'});
        return;
    }
    std::vector<int> idx = cornerIndices(p, obj.closed, kCornerDegrees);
    if (!obj.closed) {
        idx.insert(idx.begin(), 0);
        idx.push_back(int(p.size()) - 1);
    }
    for (int i : idx) snaps.push_back({p[size_t(i)], 'e'});
    for (std::size_t k = 0; k + 1 < idx.size(); ++k)
        snaps.push_back({midpointAlongPoints(p, p.size(), size_t(idx[k]), size_t(idx[k + 1])), 'm'});
    if (obj.closed && !idx.empty())
        snaps.push_back({midpointAlongPoints(p, p.size(), size_t(idx.back()), size_t(idx.front())), 'm'});
}

BakeResult bakeMeshCorners(const TriMesh& mesh, std::vector<float>& positions, std::vector<std::uint8_t>& colors) {
    positions.clear();
    colors.clear();
    const std::size_t nv = mesh.vertices.size();
    std::vector<std::size_t> tris;
    for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t)
        if (validTriangle(mesh, t)) tris.push_back(t);
    if (tris.empty()) return BakeResult::Empty;
    if (tris.size() > kMaxMeshCorners / 3) return BakeResult::TooLarge;
    try {
        // 1. Weighted normals: the cross product's length weighs each
        // triangle; a degenerate one points up and weighs nothing.
        const std::size_t n = tris.size();
        std::vector<Vec3> normal(n), weighted(n);
        for (std::size_t k = 0; k < n; ++k) {
            Vec3 a = corner(mesh, tris[k], 0), b = corner(mesh, tris[k], 1), c = corner(mesh, tris[k], 2);
            Vec3 cr = vecCross(b - a, c - a);
            double w = vecLength(cr);
            normal[k] = w > 1e-300 ? cr / w : Vec3{0, 0, 1};
            weighted[k] = normal[k] * w;
        }
        // 2. The triangles of every vertex (compressed rows).
        std::vector<uint32_t> start(nv + 1, 0), list(n * 3);
        for (std::size_t k = 0; k < n; ++k)
            for (int j = 0; j < 3; ++j) ++start[size_t(mesh.triangles[3 * tris[k] + size_t(j)]) + 1];
        for (std::size_t i = 0; i < nv; ++i) start[i + 1] += start[i];
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (std::size_t k = 0; k < n; ++k)
            for (int j = 0; j < 3; ++j) list[fill[size_t(mesh.triangles[3 * tris[k] + size_t(j)])]++] = uint32_t(k);
        // 3. Each corner blends the triangles of its vertex that face within
        // 35° of its own, so sharp edges keep a step in shading.
        positions.resize(n * 9);
        colors.resize(n * 12);
        for (std::size_t k = 0; k < n; ++k) {
            for (int j = 0; j < 3; ++j) {
                std::size_t vi = size_t(mesh.triangles[3 * tris[k] + size_t(j)]);
                Vec3 sum{0, 0, 0};
                for (uint32_t e = start[vi]; e < start[vi + 1]; ++e)
                    if (vecDot(normal[list[e]], normal[k]) > kCosShade35) sum += weighted[list[e]];
                double g = 0.72;
                double len = vecLength(sum);
                if (len > 1e-300) g = std::clamp(0.72 + 0.28 * vecDot(sum / len, kLight), 0.0, 1.0);
                auto s = std::uint8_t(g * 255);
                std::size_t c = k * 3 + size_t(j);
                Vec3 p = mesh.vertices[vi];
                positions[c * 3] = float(p.x);
                positions[c * 3 + 1] = float(p.y);
                positions[c * 3 + 2] = float(p.z);
                colors[c * 4] = colors[c * 4 + 1] = colors[c * 4 + 2] = s;
                colors[c * 4 + 3] = 255;
            }
        }
    } catch (const std::bad_alloc&) {
        positions = {};
        colors = {};
        return BakeResult::TooLarge;
    }
    return BakeResult::Baked;
}

RenderRecord& cachedMesh(const std::shared_ptr<const Object>& obj) {
    if (!obj) return emptyRecord();
    RenderRecord& r = cache()[obj.get()];
    // Current only while the record's own instance is alive: a new instance
    // at a freed address finds the old one expired.
    std::shared_ptr<const Object> built = r.object.lock();
    if (built && built.get() == obj.get()) return r;
    if (r.uploaded) gfx::destroyMesh(r.mesh);
    r = RenderRecord{};
    r.object = obj;
    buildEdgeLines(*obj, r.edgeLines, r.silhouetteEdges);
    buildSnapPoints(*obj, r.snaps);
    // Kept for as long as the object: no room beyond what they hold.
    r.edgeLines.shrink_to_fit();
    r.snaps.shrink_to_fit();
    uploadMesh(r, *obj);
    return r;
}

bool keepsNoRecord(const Object& obj) {
    return !obj.isMesh && obj.annot == AnnotNone && obj.prim == PrimNone &&
           obj.points.kind() == CurvePoints::Stored && obj.points.size() <= kRecordlessPoints &&
           !obj.extras->segments.stored();
}

const std::vector<float>& edgeLinesOf(const std::shared_ptr<const Object>& obj, std::vector<float>& scratch) {
    if (!obj || !keepsNoRecord(*obj)) return cachedMesh(obj).edgeLines;
    // What buildEdgeLines gives such a curve: its one segment, if it has two
    // points (a closed one of two points has no closing segment).
    scratch.clear();
    const std::vector<Vec3>& p = obj->points.get();
    if (p.size() == 2) pushSegment(scratch, p[0], p[1]);
    return scratch;
}

const std::vector<SnapPoint>& snapPointsOf(const std::shared_ptr<const Object>& obj,
                                           std::vector<SnapPoint>& scratch) {
    if (!obj || !keepsNoRecord(*obj)) return cachedMesh(obj).snaps;
    scratch.clear();
    buildSnapPoints(*obj, scratch);
    return scratch;
}

void purgeMeshCache() {
    CacheMap& map = cache();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.object.expired()) {
            if (it->second.uploaded) gfx::destroyMesh(it->second.mesh);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t renderCacheSize() { return cache().size(); }
