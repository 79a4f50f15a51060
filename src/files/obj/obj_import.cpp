#include "files/obj/obj_import.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <new>
#include <unordered_map>

#include "files/obj/obj_format.h"
#include "model/document.h"
#include "model/images.h"
#include "model/layer_palette.h"
#include "model/measures.h"
#include "model/object_recompute_work.h"
#include "model/polygon_surface.h"
#include "platform/parallel_work.h"

namespace {

uint64_t mixKey(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}

void weldMesh(TriMesh& mesh, double tol, std::unique_ptr<ObjVertexHash>& hash);

// Layers of the work document by name and by safe name; the first layer in
// list order that matches either wins.
class LayerIndex {
public:
    explicit LayerIndex(const std::vector<Layer>& layers) {
        for (size_t i = 0; i < layers.size(); ++i) note(layers[i].name, static_cast<int32_t>(i));
    }
    int32_t find(const std::string& name) const {
        auto it = map_.find(name);
        return it == map_.end() ? -1 : it->second;
    }
    void note(const std::string& name, int32_t index) {
        map_.emplace(name, index);
        map_.emplace(objSafeName(name), index);
    }

private:
    std::unordered_map<std::string, int32_t> map_;
};

struct Rebuild {
    ObjCollection& c;
    Document& doc;
    bool merge;
    LayerIndex layerIndex;
    std::vector<int32_t> fileLayerMap;
    std::map<int32_t, int32_t> groupMap;
    std::unordered_map<int32_t, size_t> groupAt;  // group id → its place in doc.groups (the first of that id)
    std::map<int32_t, int32_t> linkMap;  // merging: file link id → new link id
    int32_t nextLink = 1;
    int64_t added = 0;

    Rebuild(ObjCollection& col, Document& d, bool m) : c(col), doc(d), merge(m), layerIndex(d.layers) {}

    int32_t appendLayer(const std::string& name, Color3 colour) {
        Layer l;
        l.name = name;
        l.color = colour;
        doc.layers.push_back(l);
        const auto index = static_cast<int32_t>(doc.layers.size() - 1);
        layerIndex.note(name, index);
        return index;
    }

    Color3 newLayerColour(const CollectedObject& o) const {
        const auto n = static_cast<long long>(doc.layers.size());
        if (c.anyVertexColor) {
            int32_t first = -1;
            if (!o.faceIndices.empty()) first = o.faceIndices[0];
            else if (!o.lineIndices.empty()) first = o.lineIndices[0];
            if (first >= 0 && static_cast<size_t>(first) < c.vertexHasColor.size() && c.vertexHasColor[size_t(first)])
                return c.vertexColors[size_t(first)];
            return layerPaletteColor(5 * n + 4);
        }
        return n == 0 ? layerPalette()[0] : layerPaletteColor(5 * n + 4);
    }

    int32_t layerFor(const CollectedObject& o) {
        if (o.layerIndex >= 0 && static_cast<size_t>(o.layerIndex) < fileLayerMap.size() &&
            fileLayerMap[size_t(o.layerIndex)] >= 0)
            return fileLayerMap[size_t(o.layerIndex)];
        if (o.layerName.empty() && !doc.layers.empty() && merge) {
            const bool valid = doc.currentLayer >= 0 && static_cast<size_t>(doc.currentLayer) < doc.layers.size();
            return valid ? doc.currentLayer : 0;
        }
        std::string name = !o.layerName.empty() ? o.layerName : !o.objectName.empty() ? o.objectName : "Importado";
        int32_t found = layerIndex.find(name);
        if (found >= 0) return found;
        return appendLayer(name, newLayerColour(o));
    }

    void takeLayers() {
        if (!c.ownFile || c.layers.empty()) return;
        if (!merge) {
            doc.layers = c.layers;
            doc.currentLayer = std::clamp<int32_t>(c.currentLayer, 0, static_cast<int32_t>(doc.layers.size()) - 1);
            layerIndex = LayerIndex(doc.layers);
            fileLayerMap.resize(doc.layers.size());
            for (size_t i = 0; i < fileLayerMap.size(); ++i) fileLayerMap[i] = static_cast<int32_t>(i);
            return;
        }
        for (const Layer& l : c.layers) {
            int32_t found = layerIndex.find(l.name);
            if (found < 0) {
                doc.layers.push_back(l);
                found = static_cast<int32_t>(doc.layers.size() - 1);
                layerIndex.note(l.name, found);
            }
            fileLayerMap.push_back(found);
        }
    }

    // Each group of the file gets the id Document::addGroup would give it:
    // the counter, or past the highest id in use. The highest is carried
    // along here rather than sought again for every group, which made a
    // file of many groups cost their count squared.
    void takeGroups() {
        int32_t highest = 0;
        for (const Group& g : doc.groups) highest = std::max(highest, g.id);
        for (size_t i = 0; i < doc.groups.size(); ++i) groupAt.emplace(doc.groups[i].id, i);
        for (const Group& g : c.groups) {
            int32_t id = 0;
            if (highest < INT32_MAX) {
                id = std::max(doc.nextGroupId, 1);
                if (id <= highest) id = highest + 1;
                if (id >= doc.nextGroupId) doc.nextGroupId = id < INT32_MAX ? id + 1 : INT32_MAX;
                doc.groups.emplace_back().id = id;
            } else {
                id = doc.addGroup(g.name, g.isComponent);
            }
            highest = std::max(highest, id);
            groupMap[g.id] = id;
            groupAt.emplace(id, doc.groups.size() - 1);
            Group* made = findGroup(id);
            if (!made) continue;
            const int32_t guide = made->rule->guideId;
            *made = g;
            made->id = id;
            made->rule.edit().guideId = guide;
        }
    }

    // The first group with that id, as Document::findGroup, through the
    // index takeGroups keeps of every group.
    Group* findGroup(int32_t id) {
        if (id <= 0) return nullptr;
        const auto it = groupAt.find(id);
        return it == groupAt.end() ? nullptr : &doc.groups[it->second];
    }

    int32_t mappedGroup(int32_t fileId) const {
        auto it = groupMap.find(fileId);
        return it == groupMap.end() ? 0 : it->second;
    }

    int32_t mappedLink(int32_t fileLink) {
        if (!merge || fileLink == 0) return fileLink;
        auto [it, fresh] = linkMap.emplace(fileLink, 0);
        if (fresh) it->second = nextLink < INT32_MAX ? nextLink++ : 0;
        return it->second;
    }

    // Sets the bookkeeping every object of the block shares, adds it and
    // names it as the guide of its array.
    void addObject(Object obj, const CollectedObject& o, bool takeId) {
        obj.groupId = mappedGroup(o.groupId);
        obj.hidden = o.hidden;
        obj.extras.edit().isCopy = o.isCopy;
        obj.linkId = mappedLink(obj.linkId);
        // Replacing keeps the id the object had when it was saved, so that
        // references to it (dimension anchors on the sheets) hold; merged
        // objects are numbered afresh, as the ids of another model mean
        // nothing here.
        obj.id = takeId && !merge ? o.fileId : 0;
        auto stored = doc.add(std::move(obj));
        ++added;
        if (o.guideGroupId != 0) {
            const int32_t g = mappedGroup(o.guideGroupId);
            if (Group* group = findGroup(g)) group->rule.edit().guideId = stored->id;
        }
    }

    Object baseObject(const CollectedObject& o, int32_t layer, const char* defaultName, bool mesh) const {
        Object obj;
        obj.isMesh = mesh;
        obj.layer = layer;
        obj.name = o.objectName.empty() ? std::string(defaultName) : o.objectName;
        // A file written before kinds were stored (or by another program)
        // gives none: the name tells it, as it did then; so does a kind
        // number this program does not know.
        if (o.kind < 0 || !objectKindFromNumber(o.kind, obj.kind)) obj.kind = kindOfSavedName(obj.name);
        obj.hasColor = o.hasColor;
        obj.color = o.color;
        obj.lineWeight = o.lineWeight;
        obj.lineType = kindNumber(o.lineType);
        return obj;
    }

    static void takePrimitive(Object& obj, const Object& p, bool withBulges) {
        obj.prim = p.prim;
        obj.frame = p.frame;
        obj.controlPoints = p.controlPoints;
        if (withBulges) obj.bulges = p.bulges;
        obj.p0 = p.p0;
        obj.p1 = p.p1;
        obj.p2 = p.p2;
        obj.linkId = p.linkId;
        obj.linkTransform = p.linkTransform;
        obj.extras.edit().bindings = p.extras->bindings;
    }

    // The mesh of the object's faces over the global vertices they use, in
    // ascending global order. The object's face list is used up (it may
    // become the mesh's triangle list); when takeVertices, the collection's
    // vertex list may become the mesh's (nothing reads it afterwards).
    TriMesh buildMesh(CollectedObject& o, bool takeVertices) const {
        TriMesh mesh;
        std::vector<int32_t>& idx = o.faceIndices;
        const auto [lo, hi] = std::minmax_element(idx.begin(), idx.end());
        const int64_t first = *lo, span = int64_t(*hi) - first + 1;
        std::vector<int32_t> local;
        std::vector<int32_t> sorted;
        // The table costs its whole span: only where the faces fill a good
        // part of it (a small object over far-apart vertices would clear
        // a table of tens of thousands for three corners, and a file of
        // such objects takes seconds for a megabyte).
        const bool dense = span <= 4 * static_cast<int64_t>(idx.size()) + 1024;
        // Every vertex of the run is used: global g is local g − first.
        bool wholeRun = false;
        if (dense) {
            // Faces of one object nearly always use one run of vertices: mark
            // them in a table over that run.
            assignLarge(local, static_cast<size_t>(span), -1);
            for (int32_t i : idx) local[size_t(i - first)] = 0;
            int32_t next = 0;
            for (int32_t& l : local)
                if (l == 0) l = next++;
            wholeRun = next == span;
            // The larger faces below still read the collection's vertices.
            if (wholeRun && takeVertices && o.polygons.empty() && first == 0 && size_t(span) == c.vertices.size()) {
                mesh.vertices = std::move(c.vertices);
            } else if (wholeRun) {
                reserveLarge(mesh.vertices, size_t(span));
                mesh.vertices.assign(c.vertices.begin() + first, c.vertices.begin() + first + span);
            } else {
                reserveLarge(mesh.vertices, size_t(next));
                for (int64_t g = 0; g < span; ++g)
                    if (local[size_t(g)] >= 0) mesh.vertices.push_back(c.vertices[size_t(first + g)]);
            }
        } else {
            sorted = idx;
            std::sort(sorted.begin(), sorted.end());
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            reserveLarge(mesh.vertices, sorted.size());
            for (int32_t g : sorted) mesh.vertices.push_back(c.vertices[size_t(g)]);
        }
        auto toLocal = [&](int32_t g) -> int32_t {
            if (wholeRun) return static_cast<int32_t>(g - first);
            if (dense) return local[size_t(g - first)];
            return static_cast<int32_t>(std::lower_bound(sorted.begin(), sorted.end(), g) - sorted.begin());
        };

        if (o.polygons.empty() && wholeRun) {
            // Triangles only, over the whole run: the face list is the
            // triangle list, shifted to the run's start.
            if (first != 0)
                for (int32_t& i : idx) i = static_cast<int32_t>(i - first);
            mesh.triangles = std::move(idx);
            return mesh;
        }
        size_t room = idx.size();
        for (const ObjPolygon& p : o.polygons) room += 2 * p.count - 6;
        reserveLarge(mesh.triangles, room);
        size_t at = 0;
        auto takeTriangles = [&](size_t to) {
            for (; at < to; ++at) mesh.triangles.push_back(toLocal(idx[at]));
        };
        std::vector<Vec3> ring;
        for (const ObjPolygon& p : o.polygons) {
            takeTriangles(p.start);
            ring.clear();
            for (size_t k = p.start; k < p.start + p.count; ++k) ring.push_back(c.vertices[size_t(idx[k])]);
            for (int32_t t : triangulatePolygon3d(ring))
                if (t >= 0 && static_cast<size_t>(t) < p.count) mesh.triangles.push_back(toLocal(idx[p.start + size_t(t)]));
            at = p.start + p.count;
        }
        takeTriangles(idx.size());
        return mesh;
    }

    // hash: the mesh's vertices hashed with cell kSeamCell, made here when
    // the weld left none.
    void matchSeams(TriMesh& mesh, const std::vector<Vec3>& seamPoints, std::unique_ptr<ObjVertexHash>& hash) const {
        if (!hash) hash = std::make_unique<ObjVertexHash>(mesh.vertices, kSeamCell);
        // Every end is looked up on its own, so large seam lists are shared
        // among threads; the pairs are then kept in file order.
        std::vector<int32_t> found(seamPoints.size() / 2 * 2, -1);
        const size_t n = found.size();
        runInParts(n, workThreads(n, 8192), [&](unsigned, size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) found[k] = findNearVertex(kSeamCell, *hash, mesh, seamPoints[k]);
        });
        for (size_t s = 0; s + 1 < n; s += 2) {
            const int32_t a = found[s], b = found[s + 1];
            if (a >= 0 && b >= 0 && a != b) {
                mesh.seams.push_back(a);
                mesh.seams.push_back(b);
            }
        }
    }

    void addMesh(CollectedObject& o, int32_t layer, bool lastReader) {
        Object obj = baseObject(o, layer, "Malla", true);
        obj.mesh = buildMesh(o, lastReader && o.lineEnds.empty());
        // The weld's vertex hash serves the seams too when the weld kept the
        // vertices as they were.
        std::unique_ptr<ObjVertexHash> hash;
        weldMesh(obj.mesh.edit(), kObjWeldTolerance, hash);
        if (o.lineEnds.empty()) {
            if (!o.seamPoints.empty()) matchSeams(obj.mesh.edit(), o.seamPoints, hash);
            takePrimitive(obj, *o.prim, false);
            if (obj.prim >= PrimSphere && obj.prim <= PrimTorus) obj.snapPoints.push_back({obj.frame->origin, 'c'});
        }
        hash.reset();
        if (obj.mesh->triangles.size() < 3) return;
        addObject(std::move(obj), o, true);
    }

    void addCurves(const CollectedObject& o, int32_t layer, bool idTaken, bool withFaces) {
        const bool single = !withFaces && o.lineEnds.size() == 1;
        size_t start = 0;
        for (size_t end : o.lineEnds) {
            Object obj = baseObject(o, layer, "Curva", false);
            obj.points.reserve(end - start);
            for (size_t k = start; k < end; ++k) obj.points.push_back(c.vertices[size_t(o.lineIndices[k])]);
            if (end - start >= 3 && o.lineIndices[end - 1] == o.lineIndices[start]) {
                obj.closed = true;
                obj.points.pop_back();
            }
            if (single) {
                takePrimitive(obj, *o.prim, true);
                if (obj.prim != PrimNone && obj.prim != PrimFreeCurve) {
                    Object copy = obj;
                    copy.tessellate();
                    std::vector<SnapPoint> made;
                    obj.snapPoints = copy.readSnapPoints(made);
                }
            }
            addObject(std::move(obj), o, !idTaken);
            idTaken = true;
            start = end;
        }
    }

    void takeImages() {
        for (SheetImage im : c.images) {
            // Merging: the file's layer numbers go through the layer map.
            if (im.layer >= 0 && static_cast<size_t>(im.layer) < fileLayerMap.size() && fileLayerMap[size_t(im.layer)] >= 0)
                im.layer = fileLayerMap[size_t(im.layer)];
            else if (merge || im.layer < 0 || static_cast<size_t>(im.layer) >= doc.layers.size())
                im.layer = 0;
            doc.sheetImages.push_back(std::move(im));
        }
        doc.convertSheetImages();
    }
};

// Whether two distinct vertices lie within tol of one another. Cells are
// far wider than tol, so a vertex's tol-box nearly always touches its own
// cell only. First every list of the hash (the vertices of one key) is
// checked pair by pair; then each vertex whose box reaches into other cells
// is compared with the earlier vertices of their lists (cells that share a
// hash key share a list, which only costs a few more distance tests). Large
// meshes are checked on several threads. hash holds v with that cell.
bool hasNearVertices(const std::vector<Vec3>& v, double tol, const ObjVertexHash& hash, double cell) {
    std::atomic<bool> found{false};
    const size_t n = v.size();
    const unsigned parts = workThreads(n, 50000);
    runInParts(hash.groupCount(), parts, [&](unsigned, size_t from, size_t to) {
        constexpr size_t kStep = 1024;
        for (size_t g = from; g < to && !found.load(std::memory_order_relaxed); g += kStep)
            hash.forEachList(g, std::min(to, g + kStep), [&](const int32_t* b, const int32_t* e) {
                for (const int32_t* i = b + 1; i < e; ++i)
                    for (const int32_t* w = b; w != i; ++w)
                        if (vecDistance(v[size_t(*w)], v[size_t(*i)]) <= tol) found = true;
            });
    });
    if (found) return true;
    auto nearIn = [&](uint64_t key, size_t i) {
        auto [b, e] = hash.bucket(key);
        for (const int32_t* w = b; w != e && static_cast<size_t>(*w) < i; ++w)
            if (vecDistance(v[size_t(*w)], v[i]) <= tol) return true;
        return false;
    };
    runInParts(n, parts, [&](unsigned, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if ((i & 1023) == 0 && found.load(std::memory_order_relaxed)) return;
            const Vec3& p = v[i];
            const int64_t x0 = ObjVertexHash::cellCoord(p.x - tol, cell), x1 = ObjVertexHash::cellCoord(p.x + tol, cell);
            const int64_t y0 = ObjVertexHash::cellCoord(p.y - tol, cell), y1 = ObjVertexHash::cellCoord(p.y + tol, cell);
            const int64_t z0 = ObjVertexHash::cellCoord(p.z - tol, cell), z1 = ObjVertexHash::cellCoord(p.z + tol, cell);
            if (x0 == x1 && y0 == y1 && z0 == z1) continue;
            const uint64_t own = ObjVertexHash::cellKey(ObjVertexHash::cellCoord(p.x, cell),
                                                        ObjVertexHash::cellCoord(p.y, cell),
                                                        ObjVertexHash::cellCoord(p.z, cell));
            bool near = false;
            for (int64_t x = x0; x <= x1 && !near; ++x)
                for (int64_t y = y0; y <= y1 && !near; ++y)
                    for (int64_t z = z0; z <= z1 && !near; ++z) {
                        const uint64_t key = ObjVertexHash::cellKey(x, y, z);
                        if (key != own) near = nearIn(key, i);
                    }
            if (near) {
                found = true;
                return;
            }
        }
    });
    return found;
}

// weldVertices for a mesh without near vertices, where it only drops
// collapsed triangles and unused vertices: the same result, at a fraction
// of the cost. Meshes with near vertices go through weldVertices itself.
// hash is left holding the mesh's vertices hashed with cell kSeamCell when
// the weld kept them as they were, else empty.
void weldMesh(TriMesh& mesh, double tol, std::unique_ptr<ObjVertexHash>& hash) {
    hash.reset();
    if (!(tol > 0) || mesh.vertices.size() >= size_t(INT32_MAX)) {
        weldVertices(mesh, tol);
        return;
    }
    // The seams' cell when it is wide enough for the test (cells far wider
    // than tol), so that the hash serves both.
    const double cell = kSeamCell >= 1024 * tol ? kSeamCell : 1024 * tol;
    hash = std::make_unique<ObjVertexHash>(mesh.vertices, cell);
    if (hasNearVertices(mesh.vertices, tol, *hash, cell)) {
        hash.reset();
        weldVertices(mesh, tol);
        return;
    }
    if (cell != kSeamCell) hash.reset();
    const size_t nv = mesh.vertices.size();
    const size_t nt = mesh.triangles.size() / 3 * 3;
    std::vector<int32_t> index;
    assignLarge(index, nv, -1);
    size_t kept = 0;
    for (size_t t = 0; t < nt; t += 3) {
        const int32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        const auto bad = [nv](int32_t i) { return i < 0 || static_cast<size_t>(i) >= nv; };
        if (bad(a) || bad(b) || bad(c) || a == b || b == c || a == c) continue;
        mesh.triangles[kept++] = a;
        mesh.triangles[kept++] = b;
        mesh.triangles[kept++] = c;
        index[size_t(a)] = index[size_t(b)] = index[size_t(c)] = 0;
    }
    mesh.triangles.resize(kept);
    int32_t used = 0;
    for (size_t i = 0; i < nv; ++i)
        if (index[i] == 0) {
            if (size_t(used) != i) mesh.vertices[size_t(used)] = mesh.vertices[i];
            index[i] = used++;
        }
    // When every vertex is used the numbering stays as it is.
    const bool renumbered = size_t(used) != nv;
    if (renumbered) hash.reset();
    mesh.vertices.resize(size_t(used));
    if (renumbered)
        for (int32_t& i : mesh.triangles) i = index[size_t(i)];
    std::vector<int32_t> seams;
    for (size_t s = 0; s + 1 < mesh.seams.size(); s += 2) {
        const int32_t s0 = mesh.seams[s], s1 = mesh.seams[s + 1];
        if (s0 < 0 || s1 < 0 || size_t(s0) >= nv || size_t(s1) >= nv) continue;
        const int32_t a = index[size_t(s0)], b = index[size_t(s1)];
        if (a < 0 || b < 0 || a == b) continue;
        seams.insert(seams.end(), {a, b});
    }
    mesh.seams = std::move(seams);
}

int32_t highestLinkId(const Document& doc) {
    int32_t best = 0;
    auto scan = [&](const std::vector<std::shared_ptr<const Object>>& list) {
        for (const auto& o : list)
            if (o) best = std::max(best, o->linkId);
    };
    scan(doc.objects);
    for (const Page& p : doc.pages) scan(p.objects);
    return best;
}

}  // namespace

// --- seam hash -------------------------------------------------------------------

int64_t ObjVertexHash::cellCoord(double value, double cell) {
    const double f = std::floor(value / cell);
    if (std::isnan(f)) return 0;
    constexpr double kLimit = 4e18;
    return static_cast<int64_t>(std::clamp(f, -kLimit, kLimit));
}

uint64_t ObjVertexHash::cellKey(int64_t ix, int64_t iy, int64_t iz) {
    return static_cast<uint64_t>(ix) * 73856093ULL ^ static_cast<uint64_t>(iy) * 19349663ULL ^
           static_cast<uint64_t>(iz) * 83492791ULL;
}

ObjVertexHash::ObjVertexHash(const std::vector<Vec3>& vertices, double cell) {
    const size_t n = vertices.size();
    // About four vertices per group.
    unsigned bits = 0;
    while (bits < 30 && (size_t(1) << bits) * 4 < n) ++bits;
    shift_ = 64 - std::max(bits, 1u);
    const size_t groups = size_t(1) << (64 - shift_);
    const unsigned parts = workThreads(n, 50000);

    // Each vertex's key and group, then a counting sort by group: every part
    // counts its own stretch of vertices, and writes them, in order, after
    // those of the parts before it, so each group lists its vertices in
    // ascending order.
    std::unique_ptr<uint64_t[]> key = largeScratch<uint64_t>(n);
    std::unique_ptr<uint32_t[]> group = largeScratch<uint32_t>(n);
    // Every part's counts by group, in one buffer (large pages) rather than
    // one small-paged list per part.
    std::unique_ptr<uint32_t[]> counts = largeScratch<uint32_t>(size_t(parts) * groups);
    // The occupancy bits divide each group in 64 (one word per group, so
    // that threads taking whole groups never share a word); from half a
    // megabyte on, the table fills a whole large page (2 MiB), which costs
    // less to clear than the small pages of a smaller table.
    unsigned occupiedBits = 64 - shift_ + 6;
    if (occupiedBits >= 22) occupiedBits = std::max(occupiedBits, 24u);
    occupiedShift_ = 64 - occupiedBits;
    const size_t words = size_t(1) << (occupiedBits - 6);
    occupied_ = largeScratch<uint64_t>(words);
    runInParts(n, parts, [&](unsigned part, size_t from, size_t to) {
        uint32_t* count = counts.get() + size_t(part) * groups;
        std::fill(count, count + groups, 0u);
        for (size_t i = from; i < to; ++i) {
            const Vec3& p = vertices[i];
            key[i] = cellKey(cellCoord(p.x, cell), cellCoord(p.y, cell), cellCoord(p.z, cell));
            const uint64_t mixed = mixKey(key[i]);
            group[i] = static_cast<uint32_t>(mixed >> shift_);
            ++count[group[i]];
        }
    });
    groupStart_ = largeScratch<uint32_t>(groups + 1);
    uint32_t sum = 0;
    for (size_t g = 0; g < groups; ++g) {
        groupStart_[g] = sum;
        for (unsigned part = 0; part < parts; ++part) {
            const uint32_t c = counts[size_t(part) * groups + g];
            counts[size_t(part) * groups + g] = sum;  // where the part's vertices of the group go
            sum += c;
        }
    }
    groupStart_[groups] = sum;
    keys_ = largeScratch<uint64_t>(n);
    items_ = largeScratch<int32_t>(n);
    runInParts(n, parts, [&](unsigned part, size_t from, size_t to) {
        uint32_t* at = counts.get() + size_t(part) * groups;
        for (size_t i = from; i < to; ++i) {
            const uint32_t slot = at[group[i]]++;
            keys_[slot] = key[i];
            items_[slot] = static_cast<int32_t>(i);
        }
    });
    // Within a group, by key; equal keys keep their ascending vertices. The
    // occupancy words of the group's share of the table are set here too.
    const size_t wordsPerGroup = words / groups;
    runInParts(groups, parts, [&](unsigned, size_t from, size_t to) {
        std::fill(occupied_.get() + from * wordsPerGroup, occupied_.get() + to * wordsPerGroup, uint64_t(0));
        std::vector<std::pair<uint64_t, int32_t>> big;
        for (size_t g = from; g < to; ++g) {
            const uint32_t b = groupStart_[g], e = groupStart_[g + 1];
            for (uint32_t i = b; i < e; ++i) {
                const uint64_t bit = mixKey(keys_[i]) >> occupiedShift_;
                occupied_[bit >> 6] |= uint64_t(1) << (bit & 63);
            }
            if (e - b < 2) continue;
            if (e - b <= 32) {
                for (uint32_t i = b + 1; i < e; ++i)
                    for (uint32_t j = i; j > b && keys_[j] < keys_[j - 1]; --j) {
                        std::swap(keys_[j], keys_[j - 1]);
                        std::swap(items_[j], items_[j - 1]);
                    }
                continue;
            }
            big.clear();
            for (uint32_t i = b; i < e; ++i) big.emplace_back(keys_[i], items_[i]);
            std::sort(big.begin(), big.end());
            for (uint32_t i = b; i < e; ++i) {
                keys_[i] = big[i - b].first;
                items_[i] = big[i - b].second;
            }
        }
    });
}

bool ObjVertexHash::mayHold(uint64_t key) const {
    const uint64_t bit = mixKey(key) >> occupiedShift_;
    return (occupied_[bit >> 6] >> (bit & 63)) & 1;
}

std::pair<const int32_t*, const int32_t*> ObjVertexHash::bucket(uint64_t key) const {
    const uint64_t mixed = mixKey(key);
    const uint64_t bit = mixed >> occupiedShift_;
    if (!((occupied_[bit >> 6] >> (bit & 63)) & 1)) return {nullptr, nullptr};
    const size_t g = static_cast<size_t>(mixed >> shift_);
    uint32_t b = groupStart_[g];
    const uint32_t e = groupStart_[g + 1];
    while (b < e && keys_[b] < key) ++b;
    if (b == e || keys_[b] != key) return {nullptr, nullptr};
    uint32_t last = b;
    while (last < e && keys_[last] == key) ++last;
    const int32_t* first = items_.get() + b;
    return {first, first + (last - b)};
}

int32_t findNearVertex(double cell, const ObjVertexHash& hash, const TriMesh& mesh, Vec3 point) {
    const int64_t ix = ObjVertexHash::cellCoord(point.x, cell);
    const int64_t iy = ObjVertexHash::cellCoord(point.y, cell);
    const int64_t iz = ObjVertexHash::cellCoord(point.z, cell);
    const double reach = 2 * cell;
    // The 27 keys in visiting order (wrapping arithmetic, as the key itself
    // wraps), and first which of them may hold vertices at all: those
    // lookups touch scattered memory and go ahead together, so the walk
    // below mostly visits the few cells that hold something.
    uint64_t keys[27];
    uint32_t maybe = 0;
    int k = 0;
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz, ++k) {
                keys[k] = ObjVertexHash::cellKey(static_cast<int64_t>(static_cast<uint64_t>(ix) + static_cast<uint64_t>(dx)),
                                                 static_cast<int64_t>(static_cast<uint64_t>(iy) + static_cast<uint64_t>(dy)),
                                                 static_cast<int64_t>(static_cast<uint64_t>(iz) + static_cast<uint64_t>(dz)));
                maybe |= uint32_t(hash.mayHold(keys[k])) << k;
            }
    for (; maybe != 0; maybe &= maybe - 1) {
        auto [b, e] = hash.bucket(keys[std::countr_zero(maybe)]);
        for (const int32_t* p = b; p != e; ++p) {
            if (*p < 0 || static_cast<size_t>(*p) >= mesh.vertices.size()) continue;
            const Vec3& v = mesh.vertices[size_t(*p)];
            if (std::fabs(v.x - point.x) < reach && std::fabs(v.y - point.y) < reach &&
                std::fabs(v.z - point.z) < reach)
                return *p;
        }
    }
    return -1;
}

// --- rebuild ---------------------------------------------------------------------

ObjReadStatus rebuildObjModel(ObjCollection& c, Document& target, bool merge) {
    if (c.objects.empty() && !c.ownFile) return ObjReadStatus::NoGeometry;
    Document fresh;
    if (!merge) fresh.layers.clear();
    Document& doc = merge ? target : fresh;
    Rebuild r(c, doc, merge);
    r.nextLink = std::max(doc.nextLinkId, highestLinkId(doc) + 1);

    r.takeLayers();
    for (const NamedMeasure& m : c.measures)
        if (!findMeasure(doc, m.name)) doc.measures.push_back(m);
    r.takeGroups();
    if (!merge) {
        doc.savedViews = c.views;
        if (c.unit > 0) doc.unit = c.unit;
        doc.north = c.north;
        // Only a plain file name beside the project may name the sheets.
        doc.companionFile = isSafeCompanionName(c.sheetsFile) ? c.sheetsFile : std::string();
    }

    for (CollectedObject& o : c.objects) {
        const int32_t layer = r.layerFor(o);
        const int64_t before = r.added;
        // The mesh uses up the face list.
        const bool faces = !o.faceIndices.empty();
        if (faces) r.addMesh(o, layer, &o == &c.objects.back());
        if (!o.lineEnds.empty()) r.addCurves(o, layer, r.added != before, faces);
        // What is left of it (a face list the mesh did not take, its
        // polylines) is not needed any more.
        o = CollectedObject{};
    }
    if (doc.layers.empty()) doc.layers.push_back(Layer{});
    if (r.added == 0 && !c.ownFile) return ObjReadStatus::NothingRead;
    r.takeImages();
    int64_t nextLink = doc.nextLinkId;
    for (const auto& o : doc.objects) nextLink = std::max<int64_t>(nextLink, int64_t(o->linkId) + 1);
    doc.nextLinkId = static_cast<int32_t>(std::min<int64_t>(nextLink, INT32_MAX));
    if (!merge) target = std::move(fresh);
    return ObjReadStatus::Done;
}

ObjReadOutcome readObj(std::string_view text, Document& target, bool merge) {
    ObjReadOutcome outcome;
    try {
        ObjCollection c = collectObjLines(text);
        if (c.tooManyObjects) return {ObjReadStatus::TooManyObjects};
        const bool endsEarly = c.endsEarly, lost = c.lostLastObject;
        const std::string lostName = c.lostObjectName;
        const size_t droppedFaces = c.droppedFaces;
        outcome.status = rebuildObjModel(c, target, merge);
        if (!outcome.done()) return outcome;
        outcome.notes.endsEarly = endsEarly;
        outcome.notes.lostLastObject = lost;
        outcome.notes.lostObjectName = lostName;
        outcome.notes.droppedFaces = droppedFaces;
        return outcome;
    } catch (const std::bad_alloc&) {
        return {ObjReadStatus::NoMemory};
    } catch (const std::length_error&) {
        return {ObjReadStatus::NoMemory};
    }
}

ObjReadOutcome importObj(std::string_view text, Document& target, bool merge) {
    const uint64_t before = merge ? target.totalObjectCount() : 0;
    ObjReadOutcome outcome = readObj(text, target, merge);
    const uint64_t afterRead = target.totalObjectCount();
    target.sanitize();
    if (outcome.done() && afterRead > before && target.totalObjectCount() <= before)
        return {ObjReadStatus::NoValidCoordinates};
    return outcome;
}

bool importObj(std::string_view text, Document& target, bool merge, std::string& message, ObjReadNotes* notes) {
    if (notes) *notes = ObjReadNotes{};
    ObjReadOutcome outcome = importObj(text, target, merge);
    if (!outcome.done()) {
        message = statusText(outcome);
        return false;
    }
    if (notes) *notes = std::move(outcome.notes);
    return true;
}
