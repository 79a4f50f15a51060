#include "sheets/dimension_anchors.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "model/dimension.h"
#include "model/document.h"
#include "model/model_hash.h"
#include "model/object.h"
#include "sheets/view_lines.h"
#include "sheets/viewport_arcs.h"
#include "sheets/viewport_projection.h"

namespace {

double drawingScale(const Document& sheets) {
    const double s = sheets.page.scale;
    return s > 0 && std::isfinite(s) ? s : 1;
}

// The vertices an anchor's third int counts.
const std::vector<Vec3>& anchorVertices(const Object& o) { return o.isMesh ? o.mesh->vertices : o.points; }

// Scans the visible model objects and their vertices in order for the first
// whose image (by map) lies within tolerance of p. True with the object id
// and the vertex index.
template <class Map>
bool findVertex(const Document& model, Vec3 p, double tolerance, Map map, int32_t& objectId, int32_t& vertex) {
    for (const std::shared_ptr<const Object>& o : model.objects) {
        if (!o || !model.isVisible(*o)) continue;
        const std::vector<Vec3>& vs = anchorVertices(*o);
        for (size_t i = 0; i < vs.size(); ++i) {
            Vec3 image;
            if (!map(vs[i], image)) continue;
            if (vecLength(image - p) <= tolerance) {
                objectId = o->id;
                vertex = static_cast<int32_t>(i);
                return true;
            }
        }
    }
    return false;
}

// The factor from paper to model length of a dimension anchored through
// windows only: that of the window of its first anchored point (the one its
// factor was taken from when it was made), from the window's scale now. 0
// for a level mark (its reading needs no scale), for a dimension anchored
// through a generated view (the view update keeps those) and when the
// window is gone.
double windowFactor(const Object& dim, const Document& sheets, const Document& model, double ds) {
    const std::vector<int32_t>& anchors = dim.extras->dimAnchors;
    if (dimensionKind(dim) == DimKind::Level) return 0;
    int32_t window = 0;
    for (size_t i = 0; i + 2 < anchors.size(); i += 3) {
        if (anchors[i] > 0) return 0;
        if (anchors[i] < 0 && anchors[i] != INT32_MIN && window == 0) window = -anchors[i];
    }
    if (window == 0) return 0;
    const std::shared_ptr<const Object> w = sheets.find(window);
    if (!w || w->annot != AnnotViewport) return 0;
    const double unit = model.unit > 0 ? model.unit : 1;
    const double factor = unit * w->extras->vp->scale / ds;
    return std::isfinite(factor) && factor > 0 ? factor : 0;
}

// Whether p lies on the drawing the window shows though on no model vertex:
// on one of its lines (a line's middle, a point where a line goes out of
// sight), on a circle it finds in them (a quadrant) or at such a circle's
// centre (a hole's). Such a point is seen through the window: a dimension
// on it measures the model.
bool onWindowDrawing(const Object& window, const Document& model, double ds, Vec3 p, double tolerance) {
    const ViewportDrawing* drawing = projectViewport(window, model, ds, true);
    return drawing && windowDrawingPointKind(*drawing, p, tolerance) != WindowDrawingPoint::None;
}

// The id of the window windowFactor reads: that of the first point anchored
// through a window; 0 when there is none.
int32_t factorWindowId(const std::vector<int32_t>& anchors) {
    for (size_t i = 0; i + 2 < anchors.size(); i += 3)
        if (anchors[i] < 0 && anchors[i] != INT32_MIN) return -anchors[i];
    return 0;
}

bool isAnchorWindow(const Object& o) { return o.annot == AnnotViewport && isScaledViewKind(o.extras->vp->kind) && o.extras->vp->kind != 7; }

}  // namespace

bool isWindowPointAnchor(const std::vector<int32_t>& anchors, size_t i) {
    return i + 2 < anchors.size() && anchors[i] < 0 && anchors[i] != INT32_MIN && anchors[i + 1] == -1 &&
           anchors[i + 2] == -1;
}

WindowDrawingPoint windowDrawingPointKind(const ViewportDrawing& drawing, Vec3 p, double tolerance) {
    for (const SheetArc& arc : drawing.arcs)
        if (vecLength(arc.centre - p) <= tolerance) return WindowDrawingPoint::CircleCentre;
    for (const SheetArc& arc : drawing.arcs)
        if (onSheetArc(arc, p)) return WindowDrawingPoint::OnLine;
    for (const LineSet& set : drawing.lineSets)
        for (const SheetPolyline& line : set.polylines) {
            const size_t n = line.points.size();
            const size_t segments = line.closed ? n : (n > 0 ? n - 1 : 0);
            for (size_t i = 0; i < segments; ++i) {
                const Vec3 a = line.points[i], b = line.points[(i + 1) % n];
                const Vec3 ab = b - a;
                const double len2 = vecDot(ab, ab);
                const double t = len2 > 0 ? std::clamp(vecDot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
                if (vecLength(a + ab * t - p) <= tolerance) return WindowDrawingPoint::OnLine;
            }
        }
    return WindowDrawingPoint::None;
}

void computeDimensionAnchors(Object& dim, const Document& sheets, const Document& model) {
    bool anyWindow = false;
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (o && o->annot == AnnotViewport && isScaledViewKind(o->extras->vp->kind)) anyWindow = true;
    if (sheets.viewDefs.empty() && !anyWindow) return;

    const size_t n = dim.controlPoints.size();
    dim.extras.edit().dimAnchors = std::vector<int32_t>(3 * n, 0);
    const Box3 box = sheets.bounds(false);
    const double d = boxIsEmpty(box) ? 1e-6 : 1e-6 * (boxDiagonal(box) + 1);
    const double ds = drawingScale(sheets);
    const DimKind type = dimensionKind(dim);
    auto anchored = [&](size_t i) { return type == DimKind::Level ? i == 0 : type == DimKind::Angle ? true : i != 2; };

    // Through generated views.
    int32_t lastView = 0;
    double viewScale = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!anchored(i)) continue;
        for (const ViewDef& def : sheets.viewDefs) {
            Vec3 right, up;
            if (!viewDirectionAxes(def, right, up)) continue;
            const double k = def.scale / ds;
            auto map = [&](Vec3 p, Vec3& image) {
                image = {def.offsetX + vecDot(p, right) * k, def.offsetY + vecDot(p, up) * k, 0};
                return true;
            };
            int32_t objectId = 0, vertex = 0;
            if (findVertex(model, dim.controlPoints[i], d, map, objectId, vertex)) {
                dim.extras.edit().dimAnchors.edit()[3 * i] = def.id;
                dim.extras.edit().dimAnchors.edit()[3 * i + 1] = objectId;
                dim.extras.edit().dimAnchors.edit()[3 * i + 2] = vertex;
                lastView = def.id;
                viewScale = def.scale;
                break;
            }
        }
    }

    // Through windows, for the points no view took.
    const Object* firstWindow = nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (!anchored(i) || dim.extras->dimAnchors[3 * i] != 0) continue;
        const Vec3 p = dim.controlPoints[i];
        for (const std::shared_ptr<const Object>& w : sheets.objects) {
            if (!w || !isAnchorWindow(*w)) continue;
            const Box3 frame = viewportFrameBox(*w);
            if (!(p.x >= frame.min.x - d && p.x <= frame.max.x + d && p.y >= frame.min.y - d && p.y <= frame.max.y + d))
                continue;
            auto map = [&](Vec3 q, Vec3& image) { return vpModelToPaper(*w, ds, q, image); };
            int32_t objectId = 0, vertex = 0;
            if (findVertex(model, p, d, map, objectId, vertex)) {
                dim.extras.edit().dimAnchors.edit()[3 * i] = -w->id;
                dim.extras.edit().dimAnchors.edit()[3 * i + 1] = objectId;
                dim.extras.edit().dimAnchors.edit()[3 * i + 2] = vertex;
                if (!firstWindow) firstWindow = w.get();
                break;
            }
            // A hole's centre, a line's middle: the window's own point
            // {−window, −1, −1}, which moves with the window's frame and
            // scale but follows no model vertex.
            if (type != DimKind::Level && onWindowDrawing(*w, model, ds, p, d)) {
                dim.extras.edit().dimAnchors.edit()[3 * i] = -w->id;
                dim.extras.edit().dimAnchors.edit()[3 * i + 1] = -1;
                dim.extras.edit().dimAnchors.edit()[3 * i + 2] = -1;
                if (!firstWindow) firstWindow = w.get();
                break;
            }
        }
    }

    if (lastView == 0 && !firstWindow) {
        if (ObjectExtras* x = dim.extras.editIfStored()) x->dimAnchors.clear();
        return;
    }
    if (lastView != 0) {
        const double unit = sheets.unit > 0 ? sheets.unit : 1;
        dim.p2 = viewScale * unit / ds;
    } else {
        const double unit = model.unit > 0 ? model.unit : 1;
        dim.p2 = unit * firstWindow->extras->vp->scale / ds;
    }
}

int32_t resyncSheetDimensions(Document& sheets, const Document& model) {
    const double ds = drawingScale(sheets);
    const std::vector<std::shared_ptr<const Object>> list = sheets.objects;
    int32_t moved = 0;
    for (const std::shared_ptr<const Object>& o : list) {
        if (!o || o->annot != AnnotDimension || o->extras->dimAnchors.empty()) continue;
        Object copy = *o;
        const DimKind type = dimensionKind(copy);
        // A level mark anchors only its first point; its other ints say the
        // axis and the reference value.
        const size_t points = type == DimKind::Level ? std::min<size_t>(1, copy.controlPoints.size()) : copy.controlPoints.size();
        const Object* window0 = nullptr;
        bool changed = false;
        Vec3 shift{0, 0, 0};
        const double factorNow = windowFactor(copy, sheets, model, ds);
        for (size_t i = 0; i < points && 3 * i + 2 < copy.extras->dimAnchors.size(); ++i) {
            const int32_t a = copy.extras->dimAnchors[3 * i];
            if (a >= 0 || a == INT32_MIN) continue;
            const std::shared_ptr<const Object> w = sheets.find(-a);
            if (!w || w->annot != AnnotViewport) continue;
            if (isWindowPointAnchor(copy.extras->dimAnchors, 3 * i)) {
                // A window's own point keeps its place in the view when the
                // window's scale changed: it scales about the frame's centre
                // by the new factor over the one it was drawn at. (Hole and
                // arc dimensions find their circles again elsewhere.)
                ViewCamera camera;
                if (type == DimKind::Radius || type == DimKind::Diameter || -a != factorWindowId(copy.extras->dimAnchors) ||
                    !(factorNow > 0) || !(copy.p2 > 0) || std::fabs(factorNow - copy.p2) <= 1e-12 * std::max(1.0, factorNow) ||
                    !viewportCamera(w->extras->vp, camera) || camera.frame.perspective)
                    continue;
                const PaperFrame frame = viewportPaperFrame(*w, camera, ds);
                const Vec3 centre{frame.centreX, frame.centreY, 0};
                const Vec3 image = centre + (copy.controlPoints[i] - centre) * (factorNow / copy.p2);
                const Vec3 delta = image - copy.controlPoints[i];
                if (vecLength(delta) > 1e-9) {
                    copy.controlPoints.edit()[i] = image;
                    changed = true;
                    if (i < 2) shift += delta;
                }
                continue;
            }
            const std::shared_ptr<const Object> m = model.find(copy.extras->dimAnchors[3 * i + 1]);
            if (!m) continue;
            const int32_t v = copy.extras->dimAnchors[3 * i + 2];
            const std::vector<Vec3>& vs = anchorVertices(*m);
            if (v < 0 || static_cast<size_t>(v) >= vs.size()) continue;
            if (i == 0) window0 = w.get();
            Vec3 image;
            if (!vpModelToPaper(*w, ds, vs[v], image)) continue;
            const Vec3 delta = image - copy.controlPoints[i];
            if (vecLength(delta) > 1e-9) {
                copy.controlPoints.edit()[i] = image;
                changed = true;
                if (i < 2) shift += delta;
            }
        }
        // The number shown is the paper length divided by the factor of the
        // window the dimension was seen through; a new scale of that window
        // changes the factor, so the dimension keeps reading model lengths.
        const double factor = factorNow;
        if (factor > 0 && std::fabs(factor - copy.p2) > 1e-12 * std::max(1.0, factor)) {
            copy.p2 = factor;
            changed = true;
        }
        if (!changed) continue;
        if (type == DimKind::Level) {
            if (copy.extras->dimAnchors.size() >= 9 && copy.extras->dimAnchors[0] < 0 && copy.controlPoints.size() > 2 && window0) {
                const int32_t axisCode = copy.extras->dimAnchors[4];
                const Vec3 axis = axisCode == 1 ? Vec3{1, 0, 0} : axisCode == 2 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
                const Vec3 target = window0->extras->vp->target;
                const Vec3 r = target + axis * (copy.extras->dimAnchors[5] / 100.0 - vecDot(target, axis));
                Vec3 a, b;
                if (vpModelToPaper(*window0, ds, r, a) && vpModelToPaper(*window0, ds, r + axis * 1000, b) &&
                    vecLength(b - a) > 1e-12) {
                    copy.controlPoints.edit()[1] = a;
                    copy.controlPoints.edit()[2] = b;
                }
            }
        } else if (isLinearDimension(type) && copy.controlPoints.size() > 2) {
            copy.controlPoints.edit()[2] += shift * 0.5;
            if (copy.controlPoints.size() > 3) copy.controlPoints.edit()[3] += shift * 0.5;
        }
        sheets.replace(copy.id, std::move(copy));
        ++moved;
    }
    return moved;
}

void moveGeneratedViews(Document& sheets, const std::vector<std::shared_ptr<const Object>>& moved, const Mat4& m) {
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int rows[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(m[rows[i]] - identity[i]) < 1e-12)) return;
    std::unordered_set<int32_t> movedIds;
    for (const std::shared_ptr<const Object>& o : moved)
        if (o) movedIds.insert(o->id);
    for (ViewDef& def : sheets.viewDefs) {
        std::vector<int32_t> members;
        bool whole = true;
        for (const std::shared_ptr<const Object>& o : sheets.objects) {
            if (!o || o->extras->viewId != def.id || o->extras->genKey == 0) continue;
            members.push_back(o->id);
            if (!movedIds.count(o->id)) whole = false;
        }
        if (members.empty() || !whole) continue;
        def.offsetX += m[3];
        def.offsetY += m[7];
        const bool was = sheets.regenerating;
        sheets.regenerating = true;
        for (int32_t id : members) {
            const std::shared_ptr<const Object> o = sheets.find(id);
            if (!o || !o->extras->retouched) continue;
            Object copy = *o;
            copy.extras.edit().retouched = false;
            sheets.replace(id, std::move(copy));
        }
        sheets.regenerating = was;
    }
}

namespace {

// The anchors of the dimension renamed onto the result (see
// reanchorDimensions); false when none changes.
bool reanchored(const Object& dim, const std::vector<std::shared_ptr<const Object>>& gone, int32_t resultId,
                const std::vector<Vec3>& resultVertices, double tolerance, std::vector<int32_t>& anchors) {
    if (dim.annot != AnnotDimension || dim.extras->dimAnchors.empty()) return false;
    anchors = dim.extras->dimAnchors;
    // A level mark's ints after its first point say its axis and height.
    const size_t triples = dimensionKind(dim) == DimKind::Level ? std::min<size_t>(1, anchors.size() / 3) : anchors.size() / 3;
    bool changed = false;
    for (size_t i = 0; i < triples; ++i) {
        const int32_t objectId = anchors[3 * i + 1], vertex = anchors[3 * i + 2];
        if (anchors[3 * i] == 0 || objectId <= 0 || vertex < 0) continue;
        const Object* was = nullptr;
        for (const std::shared_ptr<const Object>& o : gone)
            if (o && o->id == objectId) was = o.get();
        if (!was || static_cast<size_t>(vertex) >= anchorVertices(*was).size()) continue;
        const Vec3 p = anchorVertices(*was)[static_cast<size_t>(vertex)];
        int32_t best = -1;
        double bestDistance = tolerance;
        for (size_t j = 0; j < resultVertices.size(); ++j) {
            const double d = vecLength(resultVertices[j] - p);
            if (d <= bestDistance) {
                best = static_cast<int32_t>(j);
                bestDistance = d;
            }
        }
        if (best < 0) continue;
        anchors[3 * i + 1] = resultId;
        anchors[3 * i + 2] = best;
        changed = true;
    }
    return changed;
}

}  // namespace

int32_t reanchorDimensions(Document& sheets, const std::vector<std::shared_ptr<const Object>>& gone, int32_t resultId,
                           const std::vector<Vec3>& resultVertices, double tolerance, bool apply) {
    if (gone.empty() || resultVertices.empty()) return 0;
    int32_t count = 0;
    std::vector<int32_t> anchors;
    // The current sheet's objects.
    const std::vector<std::shared_ptr<const Object>> list = sheets.objects;
    for (const std::shared_ptr<const Object>& o : list) {
        if (!o || !reanchored(*o, gone, resultId, resultVertices, tolerance, anchors)) continue;
        ++count;
        if (!apply) continue;
        Object copy = *o;
        copy.extras.edit().dimAnchors = anchors;
        sheets.replace(copy.id, std::move(copy));
    }
    // The other sheets keep theirs in their pages.
    for (size_t k = 0; k < sheets.pages.size(); ++k) {
        if (static_cast<int32_t>(k) == sheets.activePage) continue;
        for (std::shared_ptr<const Object>& o : sheets.pages[k].objects) {
            if (!o || !reanchored(*o, gone, resultId, resultVertices, tolerance, anchors)) continue;
            ++count;
            if (!apply) continue;
            Object copy = *o;
            copy.extras.edit().dimAnchors = anchors;
            copy.recompute();
            o = std::make_shared<const Object>(std::move(copy));
        }
    }
    return count;
}

uint64_t sheetDimensionWatch(const Document& sheets, const Document& model) {
    uint64_t h = modelChangeHash(model);
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (o && o->annot == AnnotViewport) h = (h ^ o->stamp.value) * kHashPrime;
    return h;
}
