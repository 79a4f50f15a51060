#include "sheets/hidden_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mesh/section.h"
#include "model/document.h"
#include "model/object.h"
#include "model/object_recompute_work.h"
#include "platform/parallel_work.h"
#include "sheets/hidden_under_visible.h"

namespace {

constexpr int kMaxSamples = 400;
constexpr int kBisections = 12;
// Work (edges and triangles) a thread should have at least before the
// classification is shared among threads (an edge takes some microseconds).
constexpr size_t kWorkPerThread = 4000;
// Triangles a thread should have at least before the occluders are made on
// several.
constexpr size_t kOccludersPerThread = 20000;

// The state of one hiddenLineView call: tolerances fixed from the model's
// extent, the frame, the occlusion index and the result being built.
struct Classifier {
    const ViewFrame& frame;
    ProjectedView& view;
    OcclusionIndex index;
    bool showHidden = false;
    int32_t sectionMode = 0;
    double depthTol = 0;
    double nearDist = 0;
    double scale = 0;  // the model's size m
    double step = 0;   // the sampling step, m / 1000 (in the model's units)

    Classifier(const ViewFrame& f, ProjectedView& v) : frame(f), view(v) {}

    void grow(double x, double y) {
        view.minX = std::min(view.minX, x);
        view.maxX = std::max(view.maxX, x);
        view.minY = std::min(view.minY, y);
        view.maxY = std::max(view.maxY, y);
    }
};

// The classification of the edges of a run of objects, on one thread: the
// linework of each group in the objects' order, its box, and the occluder
// that hid the last hidden sample.
struct EdgeRun {
    const Classifier& c;
    std::vector<std::vector<ViewSegment>> visible, hidden;
    ViewBox2 box;
    int32_t lastHider = -1;
    // Buffers of classifyMeshEdges, kept from one object to the next.
    std::vector<uint64_t> features;
    struct EdgeUse {
        uint64_t key;
        bool facing;
    };
    std::vector<EdgeUse> uses;

    EdgeRun(const Classifier& classifier, size_t groups) : c(classifier), visible(groups), hidden(groups) {}

    // Hidden state of the point at parameter t of the segment a → b, whose
    // projections are pa and pb.
    bool hiddenAt(Vec3 a, Vec3 b, const ViewPoint& pa, const ViewPoint& pb, double t) {
        if (!c.frame.perspective) {
            return isOccluded(c.index, pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t,
                              pa.depth + (pb.depth - pa.depth) * t, c.depthTol, lastHider);
        }
        const ViewPoint p = projectPoint(c.frame, c.nearDist, a + (b - a) * t);
        const double dist = -1.0 / p.depth;
        return isOccluded(c.index, p.x, p.y, p.depth, c.depthTol / (dist * dist), lastHider);
    }

    void emit(int32_t group, bool isHidden, Vec3 a, Vec3 b, const ViewPoint& pa, const ViewPoint& pb, double t1,
              double t2) {
        if (isHidden && !c.showHidden) return;
        ViewSegment s;
        if (!c.frame.perspective) {
            s = {pa.x + (pb.x - pa.x) * t1, pa.y + (pb.y - pa.y) * t1, pa.x + (pb.x - pa.x) * t2,
                 pa.y + (pb.y - pa.y) * t2};
        } else {
            const ViewPoint p1 = projectPoint(c.frame, c.nearDist, a + (b - a) * t1);
            const ViewPoint p2 = projectPoint(c.frame, c.nearDist, a + (b - a) * t2);
            s = {p1.x, p1.y, p2.x, p2.y};
        }
        (isHidden ? hidden : visible)[group].push_back(s);
        box.grow(s.x1, s.y1);
        box.grow(s.x2, s.y2);
    }

    // Splits the segment a → b into visible and hidden pieces and emits them.
    void classifySegment(int32_t group, Vec3 a, Vec3 b) {
        const ViewFrame& frame = c.frame;
        const double depthTol = c.depthTol, nearDist = c.nearDist;
        if (c.sectionMode == SectionCutView) {
            // Keep only what lies behind the plane, seen from the viewer.
            const double g = vecDot(a, frame.depthAxis) - c.index.cutDepth;
            const double e = vecDot(b, frame.depthAxis) - c.index.cutDepth;
            if (g < -depthTol) {
                if (e < -depthTol) return;
                a = a + (b - a) * (g / (g - e));
            } else if (e < -depthTol) {
                b = b + (a - b) * (e / (e - g));
            }
        }
        if (frame.perspective) {
            const double g = vecDot(a - frame.eye, frame.depthAxis) - nearDist;
            const double e = vecDot(b - frame.eye, frame.depthAxis) - nearDist;
            if (g < 0) {
                if (e < 0) return;
                a = a + (b - a) * (g / (g - e));
            } else if (e < 0) {
                b = b + (a - b) * (e / (e - g));
            }
        }
        const ViewPoint pa = projectPoint(frame, nearDist, a), pb = projectPoint(frame, nearDist, b);
        const double len = std::hypot(pb.x - pa.x, pb.y - pa.y);
        if (!(len >= 1e-9 * c.scale)) return;  // NaN is dropped too
        // A perspective picture has no one scale (near things are large, far
        // ones small, and triangles clipped at the near distance reach far
        // out), so there an edge is sampled by its length in the model: an
        // occluder in front of it, larger than the step, then spans a sample
        // in the picture too, as in an orthographic view.
        const double sampled = frame.perspective ? vecLength(b - a) : len;
        const int n = static_cast<int>(std::clamp(std::ceil(sampled / c.step), 1.0, double(kMaxSamples)));
        auto param = [n](int k) { return (k + 0.5) / n; };
        double start = 0;
        bool previous = hiddenAt(a, b, pa, pb, param(0));
        for (int k = 1; k < n; ++k) {
            const bool state = hiddenAt(a, b, pa, pb, param(k));
            if (state != previous) {
                double lo = param(k - 1), hi = param(k);
                for (int i = 0; i < kBisections; ++i) {
                    const double mid = (lo + hi) / 2;
                    if (hiddenAt(a, b, pa, pb, mid) != previous) hi = mid;
                    else lo = mid;
                }
                const double tc = (lo + hi) / 2;
                if (tc - start > 1e-9) emit(group, previous, a, b, pa, pb, start, tc);
                start = tc;
            }
            previous = state;
        }
        if (n > 1 && 1 - start <= 1e-9) return;
        emit(group, previous, a, b, pa, pb, start, 1);
    }
};

uint64_t edgeKey(int32_t a, int32_t b) {
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (uint64_t(lo) << 32) | hi;
}

bool validTriangle(const TriMesh& m, size_t t) {
    const int32_t nv = static_cast<int32_t>(m.vertices.size());
    for (int j = 0; j < 3; ++j) {
        const int32_t v = m.triangles[3 * t + j];
        if (v < 0 || v >= nv) return false;
    }
    return true;
}

// Feature edges, then silhouettes: an edge shared by a triangle facing the
// viewer and one facing away, drawn once however many triangles meet there.
void classifyMeshEdges(EdgeRun& run, int32_t group, const Object& obj) {
    const TriMesh& m = obj.mesh;
    const int32_t nv = static_cast<int32_t>(m.vertices.size());
    std::vector<uint64_t>& features = run.features;
    features.clear();
    for (size_t i = 0; i + 1 < obj.extras->featureEdges.size(); i += 2) {
        const int32_t a = obj.extras->featureEdges[i], b = obj.extras->featureEdges[i + 1];
        if (a < 0 || b < 0 || a >= nv || b >= nv) continue;
        run.classifySegment(group, m.vertices[a], m.vertices[b]);
        features.push_back(edgeKey(a, b));
    }
    std::sort(features.begin(), features.end());

    // Every triangle edge with the facing of its triangle, sorted by key and
    // then facing, so each edge's uses form one run.
    using EdgeUse = EdgeRun::EdgeUse;
    std::vector<EdgeUse>& uses = run.uses;
    uses.clear();
    const size_t triCount = m.triangles.size() / 3;
    uses.reserve(triCount * 3);
    for (size_t t = 0; t < triCount; ++t) {
        if (!validTriangle(m, t)) continue;
        const int32_t i0 = m.triangles[3 * t], i1 = m.triangles[3 * t + 1], i2 = m.triangles[3 * t + 2];
        const Vec3 p = m.vertices[i0], q = m.vertices[i1], r = m.vertices[i2];
        const Vec3 normal = vecNormalize(vecCross(q - p, r - p));
        const ViewFrame& frame = run.c.frame;
        const Vec3 dir = frame.perspective ? vecNormalize((p + q + r) / 3.0 - frame.eye) : frame.depthAxis;
        const bool facing = vecDot(normal, dir) < -1e-7;
        uses.push_back({edgeKey(i0, i1), facing});
        uses.push_back({edgeKey(i1, i2), facing});
        uses.push_back({edgeKey(i2, i0), facing});
    }
    std::sort(uses.begin(), uses.end(), [](const EdgeUse& x, const EdgeUse& y) {
        return x.key != y.key ? x.key < y.key : x.facing < y.facing;
    });
    for (size_t i = 0; i < uses.size();) {
        size_t j = i;
        while (j < uses.size() && uses[j].key == uses[i].key) ++j;
        // Sorted by facing within the key: mixed when the first is away and
        // the last faces the viewer.
        if (!uses[i].facing && uses[j - 1].facing &&
            !std::binary_search(features.begin(), features.end(), uses[i].key)) {
            const int32_t lo = static_cast<int32_t>(uses[i].key >> 32);
            const int32_t hi = static_cast<int32_t>(uses[i].key & 0xFFFFFFFFu);
            run.classifySegment(group, m.vertices[lo], m.vertices[hi]);
        }
        i = j;
    }
}

// The occluders of one mesh. Its vertices are projected once and shared by
// its triangles; in a perspective, a triangle reaching in front of the near
// distance is clipped there first and its corners added on their own.
void addMeshOccluders(Classifier& c, double m, const TriMesh& mesh, ViewBox2& box) {
    OcclusionIndex& idx = c.index;
    const size_t first = idx.points.size();
    // Indices into the points must stay within int32; a mesh that would pass
    // that (far beyond any memory) adds its triangles one by one.
    const bool shared = first + mesh.vertices.size() <= static_cast<size_t>(INT32_MAX);
    if (shared)
        for (Vec3 v : mesh.vertices) idx.points.push_back(projectPoint(c.frame, c.nearDist, v));
    const int32_t base = static_cast<int32_t>(first);
    const double areaLimit = occluderAreaLimit(c.frame, m);
    auto value = [&](Vec3 x) { return vecDot(x - c.frame.eye, c.frame.depthAxis) - c.nearDist; };
    for (size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
        if (!validTriangle(mesh, t)) continue;
        const int32_t i[3] = {mesh.triangles[3 * t], mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]};
        const Vec3 corners[3] = {mesh.vertices[i[0]], mesh.vertices[i[1]], mesh.vertices[i[2]]};
        const double values[3] = {c.frame.perspective ? value(corners[0]) : 0,
                                  c.frame.perspective ? value(corners[1]) : 0,
                                  c.frame.perspective ? value(corners[2]) : 0};
        if (values[0] >= 0 && values[1] >= 0 && values[2] >= 0) {
            if (shared) addOccluderTriangle(idx, areaLimit, base + i[0], base + i[1], base + i[2], box);
            else addOccluderTriangle(c.frame, c.nearDist, m, corners[0], corners[1], corners[2], box, idx);
            continue;
        }
        // The part at or beyond the near distance, as a fan.
        Vec3 taken[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const Vec3 s = corners[k], e = corners[(k + 1) % 3];
            const double vs = values[k], ve = values[(k + 1) % 3];
            if (vs >= 0 && count < 4) taken[count++] = s;
            if ((vs < 0) != (ve < 0) && count < 4) taken[count++] = s + (e - s) * (vs / (vs - ve));
        }
        for (int k = 2; k < count; ++k)
            addOccluderTriangle(c.frame, c.nearDist, m, taken[0], taken[k - 1], taken[k], box, idx);
    }
}

// The occluders of the meshes among objects, appended to the index in the
// objects' order, on up to threads threads (0: as many as the triangles
// warrant). A large model's meshes are taken in runs on threads, each
// run into lists of its own, then joined with its corner indices moved past
// the points of the runs before: the lists are those made one mesh after
// another (the runs' point counts stay far within int32, so every mesh
// shares its projected vertices as it would there).
void addOccluders(Classifier& c, double m, const std::vector<const Object*>& objects, size_t triangleCount,
                  size_t vertexCount, unsigned threads) {
    ViewBox2 unused;
    std::vector<const Object*> meshes;
    for (const Object* o : objects)
        if (o->isMesh) meshes.push_back(o);
    // At most the vertices and two clipped triangles' own corners for each
    // triangle.
    const bool fits = vertexCount + 6 * triangleCount <= static_cast<size_t>(INT32_MAX);
    if (threads == 0) threads = workThreads(triangleCount, kOccludersPerThread);
    if (!fits) threads = 1;
    if (threads <= 1 || meshes.size() < 2) {
        for (const Object* o : meshes) addMeshOccluders(c, m, o->mesh, unused);
        return;
    }
    // Runs cut at equal shares of the triangles, several a thread.
    const size_t runCount = std::min<size_t>(meshes.size(), 4 * threads);
    std::vector<size_t> work(meshes.size() + 1, 0);
    for (size_t i = 0; i < meshes.size(); ++i) work[i + 1] = work[i] + 1 + meshes[i]->mesh->triangles.size() / 3;
    std::vector<size_t> cuts(runCount + 1, meshes.size());
    for (size_t r = 0; r < runCount; ++r)
        cuts[r] = static_cast<size_t>(std::lower_bound(work.begin(), work.end() - 1, work.back() * r / runCount) -
                                      work.begin());
    std::vector<Classifier> parts;
    parts.reserve(runCount);
    for (size_t r = 0; r < runCount; ++r) {
        parts.emplace_back(c.frame, c.view);
        parts.back().nearDist = c.nearDist;
    }
    runJobs(runCount, threads, [&](size_t r, unsigned) {
        ViewBox2 box;
        for (size_t i = cuts[r]; i < cuts[r + 1]; ++i) addMeshOccluders(parts[r], m, meshes[i]->mesh, box);
    });
    OcclusionIndex& idx = c.index;
    for (Classifier& part : parts) {
        const int32_t base = static_cast<int32_t>(idx.points.size());
        idx.points.insert(idx.points.end(), part.index.points.begin(), part.index.points.end());
        for (Occluder o : part.index.triangles) {
            for (int32_t& k : o.corner) k += base;
            idx.triangles.push_back(o);
        }
        part.index = OcclusionIndex();
    }
}

// The edges of one object, classified into run.
void classifyObjectEdges(EdgeRun& run, int32_t group, const Object& o) {
    if (o.isMesh) {
        classifyMeshEdges(run, group, o);
        return;
    }
    const std::vector<Vec3>& pts = o.points;
    for (size_t k = 1; k < pts.size(); ++k) run.classifySegment(group, pts[k - 1], pts[k]);
    if (o.closed && pts.size() >= 3) run.classifySegment(group, pts.back(), pts.front());
}

// Classifies the edges of the objects (groups: the line group of each) in
// runs of consecutive objects, on threads when given more than one (0: as
// many as the work warrants), and appends the runs' linework to the view's
// groups in the objects' order. The result is the same on any number of
// threads: a run starts with no occluder remembered, which changes only
// which occluder is found to hide a point, not whether one is.
void classifyObjects(Classifier& c, const std::vector<const Object*>& objects, const std::vector<int32_t>& groups,
                     unsigned threads) {
    ProjectedView& view = c.view;
    const size_t groupCount = view.visible.size();
    // The work of each object, about its edges to sample and triangles to
    // sort, summed: runs are cut at equal shares of it.
    std::vector<size_t> work(objects.size() + 1, 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object& o = *objects[i];
        work[i + 1] = work[i] + 1 + (o.isMesh ? o.extras->featureEdges.size() / 2 + o.mesh->triangles.size() / 3
                                               : o.points.size());
    }
    if (threads == 0) threads = workThreads(work.back(), kWorkPerThread);
    // Several runs a thread, taken as threads come free, so that one that
    // meets more occlusion than the others delays the end little.
    const size_t runCount = threads <= 1 ? 1 : std::max<size_t>(1, std::min<size_t>(objects.size(), 8 * threads));
    std::vector<size_t> cuts(runCount + 1, objects.size());
    for (size_t r = 0; r < runCount; ++r)
        cuts[r] = static_cast<size_t>(std::lower_bound(work.begin(), work.end() - 1, work.back() * r / runCount) -
                                      work.begin());
    std::vector<EdgeRun> runs;
    runs.reserve(runCount);
    for (size_t r = 0; r < runCount; ++r) runs.emplace_back(c, groupCount);
    runJobs(runCount, threads, [&](size_t r, unsigned) {
        EdgeRun& run = runs[r];
        // Room for about one piece per edge drawn (silhouettes not
        // counted), so the lists seldom move while they grow.
        std::vector<size_t> expected(groupCount, 0);
        for (size_t i = cuts[r]; i < cuts[r + 1]; ++i) {
            const Object& o = *objects[i];
            expected[static_cast<size_t>(groups[i])] +=
                o.isMesh ? o.extras->featureEdges.size() / 2 : o.points.size();
        }
        for (size_t g = 0; g < groupCount; ++g) {
            reserveLarge(run.visible[g], expected[g]);
            if (c.showHidden) reserveLarge(run.hidden[g], expected[g]);
        }
        for (size_t i = cuts[r]; i < cuts[r + 1]; ++i) classifyObjectEdges(run, groups[i], *objects[i]);
    });
    auto gather = [&](std::vector<std::vector<ViewSegment>> EdgeRun::*lists,
                      std::vector<std::vector<ViewSegment>>& into) {
        for (size_t g = 0; g < groupCount; ++g) {
            if (runs.size() == 1) {
                into[g] = std::move((runs[0].*lists)[g]);
                continue;
            }
            size_t total = 0;
            for (const EdgeRun& run : runs) total += (run.*lists)[g].size();
            reserveLarge(into[g], total);
            for (const EdgeRun& run : runs)
                into[g].insert(into[g].end(), (run.*lists)[g].begin(), (run.*lists)[g].end());
        }
    };
    gather(&EdgeRun::visible, view.visible);
    gather(&EdgeRun::hidden, view.hidden);
    for (const EdgeRun& run : runs) {
        view.minX = std::min(view.minX, run.box.minX);
        view.maxX = std::max(view.maxX, run.box.maxX);
        view.minY = std::min(view.minY, run.box.minY);
        view.maxY = std::max(view.maxY, run.box.maxY);
    }
}

bool takenIntoAccount(const Document& doc, const Object& obj, const std::vector<uint8_t>* mask) {
    if (!doc.isPrintable(obj)) return false;
    if (!mask) return true;
    return obj.layer >= 0 && static_cast<size_t>(obj.layer) < mask->size() && (*mask)[obj.layer] != 0;
}

}  // namespace

int32_t lineGroupFor(ProjectedView& view, int32_t layerCount, const Object& obj) {
    if (obj.lineWeight < 0 && obj.lineType < 0) return obj.layer;
    for (size_t g = static_cast<size_t>(std::max(layerCount, 0)); g < view.groupLayers.size(); ++g) {
        if (view.groupLayers[g] == obj.layer && view.groupWeights[g] == obj.lineWeight &&
            view.groupLineTypes[g] == obj.lineType)
            return static_cast<int32_t>(g);
    }
    view.visible.emplace_back();
    view.hidden.emplace_back();
    view.groupLayers.push_back(obj.layer);
    view.groupWeights.push_back(obj.lineWeight);
    view.groupLineTypes.push_back(obj.lineType);
    return static_cast<int32_t>(view.groupLayers.size() - 1);
}

ProjectedView hiddenLineView(const Document& doc, const ViewFrame& frame, bool showHidden, int32_t sectionMode,
                             Vec3 planePoint, const std::vector<uint8_t>* layerMask, unsigned threads) {
    ProjectedView view;
    const int32_t layerCount = static_cast<int32_t>(doc.layers.size());
    view.visible.resize(layerCount);
    view.hidden.resize(layerCount);
    for (int32_t i = 0; i < layerCount; ++i) {
        view.groupLayers.push_back(i);
        view.groupLineTypes.push_back(-1);
        view.groupWeights.push_back(-1.0);
    }

    Classifier c(frame, view);
    c.showHidden = showHidden;
    c.sectionMode = sectionMode;
    const Box3 bounds = doc.bounds(false);
    double m = boxIsEmpty(bounds) ? 0 : boxDiagonal(bounds);
    if (!(m >= 1e-9) || !std::isfinite(m)) m = 1e-9;
    c.depthTol = 1e-9 + 1e-6 * m;
    c.nearDist = frame.perspective ? std::max(1e-6 * m, 0.001) : 0;
    const double chainTol = std::max(1e-9 * m, 1e-9);
    c.index.cutActive = sectionMode == SectionCutView;
    c.index.cutDepth = vecDot(frame.depthAxis, planePoint);

    // Objects are only read through the shared pointers; a layer that is
    // valid and a printable object are checked once per object.
    std::vector<const Object*> objects;
    objects.reserve(doc.objects.size());
    for (const auto& o : doc.objects)
        if (o && takenIntoAccount(doc, *o, layerMask)) objects.push_back(o.get());

    if (sectionMode != SectionNone) {
        std::vector<Segment3> segments;
        for (const Object* o : objects) {
            if (!o->isMesh) continue;
            segments.clear();
            meshSectionSegments(o->mesh, planePoint, frame.depthAxis, segments);
            if (segments.empty()) continue;
            const std::vector<Polyline3> chains = chainSegments(segments, chainTol);
            SectionCut cut;
            cut.layer = o->layer;
            cut.group = lineGroupFor(view, layerCount, *o);
            SectionRegion region;
            ViewBox2 box;
            for (const Polyline3& chain : chains) {
                std::vector<Vec2> flat;
                flat.reserve(chain.points.size());
                for (Vec3 p : chain.points) {
                    const ViewPoint v = projectPoint(frame, c.nearDist, p);
                    flat.push_back({v.x, v.y});
                    c.grow(v.x, v.y);
                    box.grow(v.x, v.y);
                }
                if (chain.closed) region.loops.push_back(flat);
                cut.chains.push_back(std::move(flat));
                cut.closed.push_back(chain.closed ? 1 : 0);
            }
            view.sections.push_back(std::move(cut));
            if (!region.loops.empty()) {
                region.minX = box.minX;
                region.maxX = box.maxX;
                region.minY = box.minY;
                region.maxY = box.maxY;
                c.index.regions.push_back(std::move(region));
            }
        }
        if (sectionMode == SectionOnly) return view;
    }

    // One occluder per triangle and one point per vertex in the usual case
    // (a perspective clip may make two, with points of their own); reserving
    // avoids copying the lists as they grow.
    size_t triangleCount = 0, vertexCount = 0;
    for (const Object* o : objects)
        if (o->isMesh) {
            triangleCount += o->mesh->triangles.size() / 3;
            vertexCount += o->mesh->vertices.size();
        }
    reserveLarge(c.index.triangles, triangleCount);
    reserveLarge(c.index.points, vertexCount);
    addOccluders(c, m, objects, triangleCount, vertexCount, threads);
    c.scale = m;
    c.step = c.scale / 1000;
    buildOcclusionIndex(c.index);

    // The objects drawn and their line groups, found in order (a new
    // group is appended as it is met).
    std::vector<const Object*> drawn;
    std::vector<int32_t> groups;
    for (const Object* o : objects) {
        if (o->annot != AnnotNone) continue;
        drawn.push_back(o);
        groups.push_back(lineGroupFor(view, layerCount, *o));
    }
    classifyObjects(c, drawn, groups, threads);
    // Where a hidden stretch lies under a visible line only the visible one
    // is drawn; in a perspective, within the picture its lines are measured
    // by (beyond it no window shows them).
    if (frame.perspective) {
        const ViewBox2 picture = perspectivePicture(frame);
        removeHiddenUnderVisible(view, &picture);
    } else {
        removeHiddenUnderVisible(view);
    }
    return view;
}

ViewBox2 perspectivePicture(const ViewFrame& frame) {
    const double r = std::fabs(frame.focal);
    ViewBox2 picture;
    picture.grow(-r, -r);
    picture.grow(r, r);
    return picture;
}
