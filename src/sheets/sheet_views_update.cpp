/*
 * Redraws the generated views of a sheet from the model and then moves the dimensions anchored to
 * them. regenerateSheetViews notes what the user changed in the old pieces, erases the untouched
 * ones, and projects each view definition, sharing results through an optional cache. The segments
 * are scaled onto the sheet, merged by model layer, deduplicated, chained and turned into circles,
 * arcs or plain curves; section cuts also give hatches. followAnchors has to run last, because it
 * looks for circles among the new pieces. Pieces are linked to their view by viewId, and to a
 * layer through generatedLineLayer.
 */
#include "sheets/sheet_views_update.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geom/arc_fit.h"
#include "geom/curve_object.h"
#include "mesh/section.h"
#include "model/dimension.h"
#include "model/document.h"
#include "model/signature.h"
#include "sheets/view_lines.h"

namespace {

// The sheet's scale, or 1 when it is zero, negative or not finite, so callers can divide by it.
double drawingScaleOf(const Document& sheets) {
    const double s = sheets.page.scale;
    return s > 0 && std::isfinite(s) ? s : 1;
}

// Sets the regenerating flag for the lifetime of the guard.
struct Regenerating {
    explicit Regenerating(Document& d) : doc(d) { doc.regenerating = true; }
    ~Regenerating() { doc.regenerating = false; }
    Regenerating(const Regenerating&) = delete;
    Regenerating& operator=(const Regenerating&) = delete;
    Document& doc;
};

// Where a view's linework lands on the sheet.
struct Placement {
    // k is the view's scale over the sheet's: a view at 0.02 on a sheet of scale 1 has k = 0.02,
    // so u = 3000 lands 60 units right of x0.
    double x0 = 0, y0 = 0, k = 1;  // k: view units to sheet units
    Vec3 operator()(double u, double v) const { return {x0 + u * k, y0 + v * k, 0}; }
};

// Orders by x and then y with exact comparisons. A tolerance here would break the strict ordering
// that std::sort requires.
bool pointLess(const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// The segments with their ends ordered, sorted, and those whose two ends
// both lie within t of the previous kept segment's dropped.
std::vector<Segment3> dedupedSegments(const std::vector<ViewSegment>& in, const Placement& at, double t) {
    std::vector<std::pair<Vec2, Vec2>> segs;
    segs.reserve(in.size());
    for (const ViewSegment& s : in) {
        const Vec3 a = at(s.x1, s.y1), b = at(s.x2, s.y2);
        Vec2 p{a.x, a.y}, q{b.x, b.y};
        // With the ends in order, a segment and its reverse become equal: (5,0)-(0,0) turns into
        // (0,0)-(5,0), and sorting puts the two side by side.
        if (pointLess(q, p)) std::swap(p, q);
        segs.emplace_back(p, q);
    }
    std::sort(segs.begin(), segs.end(), [](const auto& a, const auto& b) {
        if (pointLess(a.first, b.first)) return true;
        if (pointLess(b.first, a.first)) return false;
        return pointLess(a.second, b.second);
    });
    std::vector<Segment3> out;
    out.reserve(segs.size());
    const std::pair<Vec2, Vec2>* last = nullptr;
    for (const auto& s : segs) {
        if (last && vecLength(s.first - last->first) <= t && vecLength(s.second - last->second) <= t) continue;
        out.push_back({{s.first.x, s.first.y, 0}, {s.second.x, s.second.y, 0}});
        // Points into segs, which no longer changes here. It moves on only when a segment is kept,
        // so a run of tiny steps is measured from the kept one and cannot drift.
        last = &s;
    }
    return out;
}

// The chain without the interior points that continue straight on.
std::vector<Vec3> withoutStraightPoints(const std::vector<Vec3>& pts, bool closed) {
    const size_t n = pts.size();
    if (n < 3) return pts;
    std::vector<Vec3> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // The two ends of an open chain have one neighbour each and are kept; in a closed chain
        // the indices wrap round, so the first and last points are tested too.
        const bool end = !closed && (i == 0 || i + 1 == n);
        if (!end) {
            const Vec3 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
            const Vec3 b = pts[i] - prev, a = next - pts[i];
            const double cross = std::fabs(b.x * a.y - b.y * a.x);
            // The cross product is compared with the product of the lengths, so the test is on the
            // angle and not on size. In (0,0), (5,0), (10,0) it is 0 and the dot product is 25, so
            // the middle point goes. A point where the line doubles back has a negative dot
            // product and stays, as does one repeated at zero distance.
            if (cross <= (vecLength(a) * vecLength(b) + 1e-12) * 1e-9 && vecDot(a, b) > 0) continue;
        }
        out.push_back(pts[i]);
    }
    return out;
}

// A closed chain of more than 23 points all on one circle about their
// centroid: true with the centre and radius.
bool chainIsCircle(const Polyline3& chain, Vec3& centre, double& radius) {
    // Needs at least 24 points, so regular polygons with fewer sides stay polygons.
    if (!chain.closed || chain.points.size() <= 23) return false;
    Vec3 c{0, 0, 0};
    for (const Vec3& p : chain.points) c = c + p;
    c = c * (1.0 / double(chain.points.size()));
    double r = 0;
    for (const Vec3& p : chain.points) r += vecLength(p - c);
    r /= double(chain.points.size());
    if (!(r > 0)) return false;
    for (const Vec3& p : chain.points)
        if (std::fabs(vecLength(p - c) - r) > 1e-6 * r) return false;
    centre = c;
    radius = r;
    return true;
}

// The sheet object of one chain of linework.
Object chainObject(const Polyline3& chain, int32_t layer, double t) {
    // Tries the most specific shape first: a full circle, then a polyline with fitted arcs, and
    // last a plain curve. The circle test uses the chain with its points still complete.
    // followAnchors can attach only to pieces that are circles or arcs.
    Vec3 centre;
    double radius = 0;
    if (chainIsCircle(chain, centre, radius)) {
        Object circle = newCurveObject({}, true, ObjectKind::Circle, layer);
        circle.prim = PrimCircle;
        Plane frame;
        frame.origin = centre;
        circle.frame = frame;
        circle.p0 = radius;
        circle.layer = layer;
        circle.tessellate();
        return circle;
    }
    std::vector<Vec3> pts = chain.points.size() >= 3 ? withoutStraightPoints(chain.points, chain.closed) : chain.points;
    std::vector<Vec2> flat;
    flat.reserve(pts.size());
    for (const Vec3& p : pts) flat.push_back({p.x, p.y});
    const Polyline2 fitted = fitArcsToPoints(flat, chain.closed, 10 * t, 15.01);
    // A bulge of 0 is a straight side, so a fit with no other value found no arc, and the plain
    // curve is built from the points instead.
    const bool arcs = std::any_of(fitted.bulges.begin(), fitted.bulges.end(), [](double b) { return b != 0; });
    if (arcs) {
        Object tmpl;
        tmpl.layer = layer;
        Object o = objectFromPolyline2(tmpl, Plane{}, fitted);
        o.layer = layer;
        return o;
    }
    Object curve = newCurveObject(std::move(pts), chain.closed, "Curva", layer);
    curve.layer = layer;
    return curve;
}

void addPiece(Object piece, int32_t viewId, const Placement& at, std::vector<uint64_t>& suppressed, Document& sheets) {
    // Set before the piece is handed on, so that it already carries its view. This mark is how
    // later runs find the piece to erase or keep, and how followAnchors finds a view's circles.
    piece.extras.edit().viewId = viewId;
    geometryHash(piece, at.x0, at.y0, &suppressed, sheets);
}

// The linework of one line class of a view, grouped by model layer.
void addLineClass(const ViewLines& lines, const std::vector<std::vector<ViewSegment>>& groups, int lineClass,
                  const ViewDef& def, const Placement& at, double t, std::vector<uint64_t>& suppressed,
                  Document& sheets, const Document& model) {
    // Groups on the same model layer are joined before deduplication, so a line shared by two of
    // them is drawn once. The map walks layers in index order, which keeps the order of the pieces
    // steady between runs.
    std::map<int32_t, std::vector<ViewSegment>> byLayer;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].empty()) continue;
        // A group without an entry in groupLayers falls to model layer 0.
        const int32_t layer = g < lines.groupLayers.size() ? lines.groupLayers[g] : 0;
        auto& list = byLayer[layer];
        list.insert(list.end(), groups[g].begin(), groups[g].end());
    }
    for (const auto& [modelLayer, segments] : byLayer) {
        const int32_t layer = generatedLineLayer(sheets, model, modelLayer, lineClass);
        for (const Polyline3& chain : chainSegments(dedupedSegments(segments, at, t), t))
            addPiece(chainObject(chain, layer, t), def.id, at, suppressed, sheets);
    }
}

// Draws the cut outlines of each model layer, then one hatch over all the closed outlines of that
// layer.
void addSections(const ViewLines& lines, const ViewDef& def, const Placement& at,
                 const std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, double>>& hatchKeep,
                 std::vector<uint64_t>& suppressed, Document& sheets, const Document& model) {
    std::map<int32_t, std::vector<const SectionCut*>> byLayer;
    for (const SectionCut& cut : lines.sections) byLayer[cut.layer].push_back(&cut);
    const double ds = drawingScaleOf(sheets);
    for (const auto& [modelLayer, cuts] : byLayer) {
        const int32_t layer = generatedLineLayer(sheets, model, modelLayer, 2);
        Object hatch = newCurveObject({}, false, "Sombreado", layer);
        hatch.annot = AnnotHatch;
        hatch.extras.edit().hatchPattern = 1;
        hatch.p0 = 1.5;
        hatch.extras.edit().annotScale = 1 / ds;
        hatch.extras.edit().viewId = def.id;
        hatch.layer = layer;
        // The user's pattern and p0 for this view and layer replace the defaults. The key is the
        // layer's index on the sheet, which holds because generatedLineLayer finds existing layers
        // by name and appends new ones at the end.
        if (auto kept = hatchKeep.find({def.id, layer}); kept != hatchKeep.end()) {
            hatch.extras.edit().hatchPattern = kept->second.first;
            hatch.p0 = kept->second.second;
        }
        std::vector<std::vector<Vec3>> loops;
        for (const SectionCut* cut : cuts)
            for (size_t i = 0; i < cut->chains.size(); ++i) {
                const bool closed = i < cut->closed.size() && cut->closed[i] != 0;
                std::vector<Vec3> pts;
                pts.reserve(cut->chains[i].size());
                for (const Vec2& p : cut->chains[i]) pts.push_back(at(p.x, p.y));
                // Copied before pts is moved into the curve below. Only closed chains of 3 points
                // or more bound a hatch; open ones still give an outline if they have 2 points.
                if (closed && pts.size() >= 3) loops.push_back(pts);
                if (pts.size() < 2) continue;
                Object curve = newCurveObject(std::move(pts), closed, "Curva", layer);
                curve.layer = layer;
                addPiece(std::move(curve), def.id, at, suppressed, sheets);
            }
        // With no closed outline there is nothing to fill, and the prepared hatch is dropped.
        if (loops.empty()) continue;
        hatch.extras.edit().hatchLoops = std::move(loops);
        addPiece(std::move(hatch), def.id, at, suppressed, sheets);
    }
}

const std::vector<Vec3>& anchorVertices(const Object& o) { return o.isMesh ? o.mesh->vertices : o.points; }

// Moves the dimensions anchored through generated views of the sheet.
void followAnchors(Document& sheets, const Document& model, ViewUpdateCounts& counts) {
    const double ds = drawingScaleOf(sheets);
    // A copy of the list, since replace changes the sheet's objects during the loop.
    const std::vector<std::shared_ptr<const Object>> objects = sheets.objects;
    for (const auto& dim : objects) {
        const std::vector<int32_t>& anchors = *dim->extras->dimAnchors;
        if (anchors.empty()) continue;
        Object copy = *dim;
        std::vector<Vec3> pts = *copy.controlPoints;
        bool moved = false;
        // A circle anchor: the circle or arc of the view nearest the old one.
        if (anchors.size() == 3 && anchors[2] == -1 && anchors[0] > 0 && pts.size() >= 3) {
            const double current = vecLength(pts[1] - pts[0]);
            const Object* best = nullptr;
            double bestScore = 0;
            for (const auto& o : sheets.objects) {
                if (o->extras->viewId != anchors[0] || (o->prim != PrimCircle && o->prim != PrimArc)) continue;
                const Vec3 c = o->frame->origin;
                // A circle whose centre lies farther off than the old radius is not a candidate.
                if (vecLength(c - pts[0]) > current + 1e-9) continue;
                // Change of radius plus shift of centre, lowest wins. From radius 10, a circle of
                // radius 10 moved by 3 scores 3 and beats a concentric one of radius 4, which
                // scores 6.
                const double score = std::fabs(o->p0 - current) + vecLength(c - pts[0]);
                if (!best || score < bestScore) {
                    best = o.get();
                    bestScore = score;
                }
            }
            if (!best) {
                ++counts.brokenAnchors;
                continue;
            }
            const Vec3 c = best->frame->origin;
            const double r = best->p0;
            if (vecLength(c - pts[0]) > 1e-9 || std::fabs(r - current) > 1e-9) {
                // The shift and direction are worked out before pts[0] is overwritten, as both
                // need the old centre. The second point keeps its direction at the new radius, and
                // the third moves with the centre.
                const Vec3 shift = c - pts[0];
                const Vec3 dir = current > 0 ? (pts[1] - pts[0]) * (1 / current) : Vec3{1, 0, 0};
                pts[0] = c;
                pts[2] = pts[2] + shift;
                pts[1] = c + dir * r;
                moved = true;
            }
        } else {
            Vec3 summed{0, 0, 0};
            bool firstTwo = false;
            // Anchors come in triples, one per control point: view id, model object id and vertex
            // index. Points beyond the last whole triple are left alone, and so are those with no
            // positive view id.
            for (size_t i = 0; i < pts.size() && 3 * i + 2 < anchors.size(); ++i) {
                const int32_t viewId = anchors[3 * i];
                if (viewId <= 0) continue;
                const ViewDef* def = nullptr;
                for (const ViewDef& d : sheets.viewDefs)
                    if (d.id == viewId) def = &d;
                const auto object = model.find(anchors[3 * i + 1]);
                const int32_t index = anchors[3 * i + 2];
                Vec3 right, up;
                if (!def || !object || index < 0 || size_t(index) >= anchorVertices(*object).size() ||
                    !viewDirectionAxes(*def, right, up)) {
                    ++counts.brokenAnchors;
                    continue;
                }
                const Vec3 P = anchorVertices(*object)[size_t(index)];
                // The same mapping as Placement uses for the linework, so the point lands on the
                // drawn vertex. With k = 0.02 and offsetX 100, a vertex 3000 along right lands at
                // x = 160.
                const double k = def->scale / ds;
                const Vec3 image{def->offsetX + vecDot(P, right) * k, def->offsetY + vecDot(P, up) * k, 0};
                if (vecLength(image - pts[i]) <= 1e-9) continue;
                if (i < 2) {
                    summed = summed + (image - pts[i]);
                    firstTwo = true;
                }
                pts[i] = image;
                moved = true;
            }
            if (moved && firstTwo && isLinearDimension(dimensionKind(copy)) && pts.size() > 2) {
                // The points after the measured two follow by the mean of their shifts: if both
                // move by 10 they move 10, if only one does they move 5. This keeps the dimension
                // line at its place beside what it measures.
                pts[2] = pts[2] + summed * 0.5;
                if (pts.size() > 3) pts[3] = pts[3] + summed * 0.5;
            }
        }
        // Shifts up to 1e-9 do not count as movement, so an unchanged dimension is neither
        // replaced nor counted.
        if (!moved) continue;
        copy.controlPoints = std::move(pts);
        sheets.replace(copy.id, std::move(copy));
        ++counts.dimensionsUpdated;
    }
}

// Scale and offsets are left out because regenerateSheetViews applies them afterwards through
// Placement: views that differ only in those share one projection.
bool sameProjection(const ViewDef& a, const ViewDef& b) {
    return a.kind == b.kind && a.lineStart == b.lineStart && a.lineEnd == b.lineEnd && a.direction == b.direction &&
           a.side == b.side && a.projectionFlag == b.projectionFlag;
}

// The key holds nothing about the model, so a cache may be reused only while the model is
// unchanged. The returned pointer keeps the lines alive even if the cache is emptied; without a
// cache each call projects again.
std::shared_ptr<const ViewLines> projectionOf(const Document& model, const ViewDef& def, ViewLinesCache* cache) {
    if (cache)
        for (const auto& [key, lines] : cache->entries)
            if (sameProjection(key, def)) return lines;
    auto lines = std::make_shared<const ViewLines>(viewportLinework(model, def));
    if (cache) cache->entries.emplace_back(def, lines);
    return lines;
}

}  // namespace

// lineClass is 1 for hidden lines, 2 for sections and 0 for the rest. A layer found by name is
// returned untouched, so changes made to its colour, weight or type survive an update. New ones
// take the model layer's colour but fixed weights: 0.13 hidden, 0.5 section, 0.25 otherwise.
int32_t generatedLineLayer(Document& sheets, const Document& model, int32_t modelLayer, int lineClass) {
    const bool known = modelLayer >= 0 && size_t(modelLayer) < model.layers.size();
    std::string name = known ? model.layers[size_t(modelLayer)].name : "Modelo";
    if (lineClass == 1) name += " \u00b7 ocultas";
    if (lineClass == 2) name += " \u00b7 secci\u00f3n";
    for (size_t i = 0; i < sheets.layers.size(); ++i)
        if (sheets.layers[i].name == name) return int32_t(i);
    Layer layer;
    layer.name = name;
    layer.color = known ? model.layers[size_t(modelLayer)].color : Color3{0, 0, 0};
    layer.visible = true;
    layer.locked = false;
    layer.lineWeight = lineClass == 1 ? 0.13 : lineClass == 2 ? 0.5 : 0.25;
    layer.lineType = lineClass == 1 ? 1 : 0;
    layer.construction = false;
    layer.opacity = 100;
    sheets.layers.push_back(layer);
    return int32_t(sheets.layers.size() - 1);
}

void regenerateSheetViews(Document& sheets, const Document& model, ViewUpdateCounts& counts,
                          ViewLinesCache* cache) {
    if (sheets.viewDefs.empty()) return;
    // Working copies of the suppressed keys, the keys of pristine pieces and
    // the hatch settings the user chose for each view and layer.
    std::map<int32_t, std::vector<uint64_t>> suppressed;
    for (const ViewDef& def : sheets.viewDefs) suppressed[def.id] = def.suppressed;
    std::set<uint64_t> pristine;
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, double>> hatchKeep;
    for (const auto& o : sheets.objects) {
        if (o->extras->viewId == 0) continue;
        // Keys of pieces still as generated. They must be gathered before the erasing below, which
        // removes those pieces.
        if (o->extras->genKey != 0 && !o->extras->retouched) pristine.insert(o->extras->genKey);
        // If a view has several hatches on one layer, the last in the sheet's order decides.
        if (o->annot == AnnotHatch) hatchKeep[{o->extras->viewId, o->layer}] = {o->extras->hatchPattern, o->p0};
    }

    // The old linework goes; retouched pieces stay and keep their twins out.
    {
        Regenerating flag(sheets);
        const std::vector<std::shared_ptr<const Object>> objects = sheets.objects;
        for (const auto& o : objects) {
            // Texts and dimensions that belong to a view are not linework and stay.
            if (o->extras->viewId == 0 || o->annot == AnnotText || o->annot == AnnotDimension) continue;
            if (o->extras->retouched && o->extras->genKey != 0) {
                ++counts.retouchedKept;
                // The key of a retouched piece is held back so that its original is not drawn
                // under it. If an untouched piece has the same key, that one is about to be erased
                // and must come back, so the key is not added.
                if (!pristine.count(o->extras->genKey)) suppressed[o->extras->viewId].push_back(o->extras->genKey);
                continue;
            }
            sheets.erase(o->id);
        }

        const double ds = drawingScaleOf(sheets);
        const std::vector<ViewDef> defs = sheets.viewDefs;
        for (const ViewDef& def : defs) {
            const std::shared_ptr<const ViewLines> projection = projectionOf(model, def, cache);
            const ViewLines& lines = *projection;
            // An empty projection leaves the view without new linework; its old pieces are already
            // gone.
            if (lines.empty) continue;
            const double k = def.scale / ds;
            const Placement at{def.offsetX, def.offsetY, k};
            const double w = lines.maxX - lines.minX, h = lines.maxY - lines.minY;
            // The joining tolerance grows with the drawing and is in sheet units: for w + h =
            // 10000 and k = 0.02 it is about 0.00002. The added 1e-9 keeps it above zero for tiny
            // views.
            const double t = std::max(1e-9, (w + h) * 1e-7 * k + 1e-9);
            std::vector<uint64_t>& keys = suppressed[def.id];
            addLineClass(lines, lines.visible, 0, def, at, t, keys, sheets, model);
            addLineClass(lines, lines.hidden, 1, def, at, t, keys, sheets, model);
            addSections(lines, def, at, hatchKeep, keys, sheets, model);
        }
    }
    // Outside the block, so the regenerating flag is off again when dimensions are replaced.
    followAnchors(sheets, model, counts);
}
