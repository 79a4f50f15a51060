#include "tools/utilities/fence_trim_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "geom/curve_join.h"
#include "geom/curve_measure.h"
#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "model/document.h"
#include "solids/box_tree.h"
#include "tools/common/curve_pick.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// Whether two boxes, each grown by a margin, meet. Curves whose boxes stay
// apart cannot cross, so this only spares the exact intersection; the
// margin covers the bulge of an arc beyond its sampled points and the
// tolerance of crossings in space.
bool boxesMayMeet(const Box3& a, double diagonalA, const Box3& b, double diagonalB) {
    if (boxIsEmpty(a) || boxIsEmpty(b)) return true;
    const double pad = 0.02 * (diagonalA + diagonalB) + 1e-4;
    return a.min.x <= b.max.x + pad && b.min.x <= a.max.x + pad && a.min.y <= b.max.y + pad &&
           b.min.y <= a.max.y + pad && a.min.z <= b.max.z + pad && b.min.z <= a.max.z + pad;
}

// A curve that cuts, with the diagonal of its box and how far beyond its
// box a cut can lie: a plain line of two points never leaves its box (up
// to the crossing tolerance), while arcs, bulges and curves fitted through
// their points take the margin of boxesMayMeet.
struct Cutter {
    const Object* curve;
    double diagonal;
    double margin;
};

Cutter makeCutter(const Object& o) {
    const double diagonal = boxDiagonal(o.bounds);
    const bool straight = o.prim == PrimNone && o.points.size() == 2 && o.bulges.empty();
    return {&o, diagonal, straight ? 1e-4 : 0.02 * diagonal + 1e-4};
}

// The cutters over a tree of their boxes, each grown by its margin, so that
// a curve meets only the cutters near it instead of every curve of the
// drawing. Cutters without a box are kept apart and always taken.
class CutterIndex {
public:
    explicit CutterIndex(std::vector<Cutter> cutters) : cutters_(std::move(cutters)), tree_(grownBoxes(cutters_)) {
        for (size_t i = 0; i < cutters_.size(); ++i)
            if (boxIsEmpty(cutters_[i].curve->bounds)) loose_.push_back(int32_t(i));
    }

    // Every cutter but the curve itself whose box may meet box (with
    // diagonal), by boxesMayMeet.
    std::vector<const Cutter*> meeting(const Box3& box, double diagonal, int32_t skipId) const {
        std::vector<int32_t> found = loose_;
        tree_.overlapping(grown(box, 0.02 * diagonal + 1e-4), found);
        std::vector<const Cutter*> out;
        for (int32_t i : found) {
            const Cutter& c = cutters_[size_t(i)];
            if (c.curve->id != skipId && boxesMayMeet(box, diagonal, c.curve->bounds, c.diagonal)) out.push_back(&c);
        }
        return out;
    }

    // The cutters accepted by keep whose box, less their margin, lies
    // within reach of p, first within a small distance, then twice as far,
    // and so on: visit takes each cutter once and returns the reach that
    // still matters (it only shrinks), and the search ends once the
    // distance searched covers it.
    template <class Keep, class Visit>
    void within(Vec3 p, double reach, Keep keep, Visit visit) const {
        std::vector<char> seen(cutters_.size(), 0);
        std::vector<int32_t> found;
        double radius = reach / 1024;
        for (;;) {
            const double limit = std::min(radius, reach) * (1 + 1e-9) + 1e-9;
            found = loose_;
            tree_.nearer(Box3{p, p}, limit, found);
            for (int32_t i : found) {
                const Cutter& c = cutters_[size_t(i)];
                if (seen[size_t(i)] || !keep(c)) continue;
                seen[size_t(i)] = 1;
                reach = std::min(reach, visit(c));
            }
            if (radius >= reach) return;
            radius *= 2;
        }
    }

private:
    static Box3 grown(const Box3& b, double pad) {
        return {{b.min.x - pad, b.min.y - pad, b.min.z - pad}, {b.max.x + pad, b.max.y + pad, b.max.z + pad}};
    }
    static std::vector<Box3> grownBoxes(const std::vector<Cutter>& cutters) {
        std::vector<Box3> boxes;
        boxes.reserve(cutters.size());
        for (const Cutter& c : cutters)
            boxes.push_back(boxIsEmpty(c.curve->bounds) ? Box3{} : grown(c.curve->bounds, c.margin));
        return boxes;
    }

    std::vector<Cutter> cutters_;
    BoxTree tree_;
    std::vector<int32_t> loose_;  // cutters without a box
};

// The fence's segments over a tree of their boxes in space, so that each
// segment of a curve is met only by the stretches of the fence that come
// near it, rather than by every fence segment (a fence of hundreds of
// points across hundreds of curves).
class FenceIndex {
public:
    // The fence object and the points it was made of; without `use`, every
    // curve asks the whole fence.
    FenceIndex(const Object& fence, const std::vector<Vec3>& points, bool use)
        : fence_(fence), points_(points), tree_(segmentBoxes(points)) {
        finite_ = use && points.size() >= 2 && std::all_of(points.begin(), points.end(), [](Vec3 p) {
                      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
                  });
    }

    // What curveCutParams(P, F, fence) gives, in the same order: the cuts
    // of segment 0, then of segment 1, and so on, each in the order of the
    // fence's segments. Where the fence lies on the plane, each segment of
    // P is cut by the runs of fence segments near it, the same numbers the
    // whole fence gives, since a crossing lies on both; otherwise the whole
    // fence is asked.
    std::vector<double> cuts(const Polyline2& P, const Plane& F) const {
        if (P.segmentCount() < 1 || !clearlyOnPlane(F)) return curveCutParams(P, F, fence_);
        const std::vector<Vec3>& points = points_;
        std::vector<double> out;
        std::vector<int32_t> near;
        const size_t n = P.points.size();
        for (int j = 0; j < P.segmentCount(); ++j) {
            Polyline2 piece;
            piece.points = {P.points[size_t(j)], P.points[(size_t(j) + 1) % n]};
            piece.bulges = {size_t(j) < P.bulges.size() ? P.bulges[size_t(j)] : 0.0};
            // The segment's box on the plane (an arc's whole circle), in
            // space, widened by far more than a crossing's slack.
            const Box2 flat = segmentBox(polylineSegment(piece, 0));
            Box3 box;
            for (Vec2 c : {flat.lo, flat.hi, Vec2{flat.lo.x, flat.hi.y}, Vec2{flat.hi.x, flat.lo.y}})
                expandBox(box, planePoint(F, c));
            const double pad = 1e-4 * (1 + vecDistance(F.origin, box.min) + boxDiagonal(box) + boxDiagonal(fence_.bounds));
            near.clear();
            tree_.overlapping({box.min - Vec3{pad, pad, pad}, box.max + Vec3{pad, pad, pad}}, near);
            std::sort(near.begin(), near.end());
            for (size_t r = 0; r < near.size();) {
                // A run of consecutive fence segments, as a fence of its own
                // judged on the plane as the whole fence is.
                size_t e = r;
                while (e + 1 < near.size() && near[e + 1] == near[e] + 1) ++e;
                Object run;
                run.points = std::vector<Vec3>(points.begin() + near[r], points.begin() + near[e] + 2);
                run.closed = false;
                run.bounds = fence_.bounds;
                for (double v : curveCutParams(piece, F, run)) out.push_back(j + v);
                r = e + 1;
            }
        }
        return out;
    }

private:
    static std::vector<Box3> segmentBoxes(const std::vector<Vec3>& points) {
        std::vector<Box3> boxes;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            Box3 b;
            expandBox(b, points[k]);
            expandBox(b, points[k + 1]);
            boxes.push_back(b);
        }
        return boxes;
    }

    // Whether every fence point lies well within the distance from the
    // plane at which curveCutParams takes the fence as lying on it: the
    // corners of the fence's box, which hold every point between them, lie
    // within half that distance.
    bool clearlyOnPlane(const Plane& F) const {
        const Box3& b = fence_.bounds;
        if (!finite_ || boxIsEmpty(b)) return false;
        const Vec3 centre = (b.min + b.max) * 0.5;
        const double tol = (vecDistance(centre, F.origin) + boxDiagonal(b) + 1) * 1e-6;
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
            if (!(std::fabs(vecDot(corner - F.origin, F.normal)) < 0.5 * tol)) return false;
        }
        return true;
    }

    const Object& fence_;
    const std::vector<Vec3>& points_;
    BoxTree tree_;
    bool finite_ = false;
};

// The cuts of the cutters on an open piece, enough to decide the span
// around t: the cutters are taken from ever wider distances of the piece's
// point at t, and once the nearest cut on each side of t is known (or the
// piece's end, where there is none), a cutter farther from that point than
// the piece runs from t to those cuts cannot cut in between, and the rest
// are left out. The distances are measured to the cutters' boxes, less
// their margins. Closed pieces, which need every cut, take every cutter
// that may meet the curve.
std::vector<double> cutsAround(const Polyline2& piece, const Plane& plane, double t, const CutterIndex& cutters,
                               const Object& curve, double diagonal) {
    std::vector<double> cuts;
    if (piece.closed) {
        for (const Cutter* c : cutters.meeting(curve.bounds, diagonal, curve.id)) {
            const std::vector<double> found = curveCutParams(piece, plane, *c->curve);
            cuts.insert(cuts.end(), found.begin(), found.end());
        }
        return cuts;
    }
    const Vec3 at = planePoint(plane, polyline2PointAt(piece, t));
    const double m = piece.segmentCount();
    double below = -1, above = m + 1;  // the nearest counted cuts found on either side of t
    double before = polyline2Length(subCurve(piece, 0, t)), after = polyline2Length(subCurve(piece, t, m));
    auto keep = [&](const Cutter& c) {
        return c.curve->id != curve.id && boxesMayMeet(curve.bounds, diagonal, c.curve->bounds, c.diagonal);
    };
    cutters.within(at, std::max(before, after), keep, [&](const Cutter& c) {
        const std::vector<double> found = curveCutParams(piece, plane, *c.curve);
        cuts.insert(cuts.end(), found.begin(), found.end());
        for (double v : found) {
            // Only cuts away from the piece's ends count, as in trimming.
            if (!(v > 1e-7 && v < m - 1e-7)) continue;
            if (v < t - 1e-9 && v > below) {
                below = v;
                before = polyline2Length(subCurve(piece, below, t));
            } else if (v > t + 1e-9 && v < above) {
                above = v;
                after = polyline2Length(subCurve(piece, t, above));
            }
        }
        return std::max(before, after);
    });
    return cuts;
}

// The span of the piece around t that trimming at t removes, between the
// nearest cuts on either side (cuts normalised, as trimPolyline2At leaves
// them).
Polyline2 removedSpan(const Polyline2& piece, double t, const std::vector<double>& cuts) {
    bool hasG = false, hasH = false;
    double g = 0, h = 0;
    for (double c : cuts) {
        if (c > t + 1e-9 && (!hasG || c < g)) g = c, hasG = true;
        if (c < t - 1e-9 && (!hasH || c > h)) h = c, hasH = true;
    }
    if (piece.closed) {
        if (cuts.empty()) return {};
        if (!hasH) h = *std::max_element(cuts.begin(), cuts.end());
        if (!hasG) g = *std::min_element(cuts.begin(), cuts.end());
        return subCurve(piece, h, g);
    }
    return subCurve(piece, hasH ? std::max(h, 0.0) : 0.0, hasG ? g : double(piece.segmentCount()));
}

// What the fence object does to one candidate curve; false when it trims
// nothing.
bool trimCandidate(const std::shared_ptr<const Object>& curve, const Object& fence, const FenceIndex& fenceIndex,
                   const CutterIndex& cutters, FenceTrimItem& item) {
    Plane plane;
    Polyline2 polyline;
    const double diagonal = boxDiagonal(curve->bounds);
    if (!boxesMayMeet(curve->bounds, diagonal, fence.bounds, boxDiagonal(fence.bounds))) return false;
    if (!curveToPolyline2(*curve, plane, polyline)) return false;
    const std::vector<double> crossings = fenceIndex.cuts(polyline, plane);
    if (crossings.empty()) return false;
    std::vector<Vec2> points;
    for (double p : crossings) points.push_back(polyline2PointAt(polyline, p));

    const double tolerance = (diagonal + 1) * 1e-6;
    std::vector<Polyline2> pieces{polyline};
    std::vector<Polyline2> removed;
    bool trimmed = false;
    for (const Vec2& q : points) {
        size_t best = 0;
        double bestDistance = 0, t = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            double d = 0;
            const double x = polyline2ClosestParam(pieces[i], q, &d);
            if (i == 0 || d < bestDistance) best = i, bestDistance = d, t = x;
        }
        // A crossing in a span already removed.
        if (pieces.empty() || bestDistance > tolerance) continue;
        const Polyline2 piece = pieces[best];
        std::vector<double> cuts = cutsAround(piece, plane, t, cutters, *curve, diagonal);
        bool changed = false;
        std::vector<Polyline2> kept = trimPolyline2At(piece, t, cuts, changed);
        if (!changed) continue;
        removed.push_back(removedSpan(piece, t, cuts));
        pieces.erase(pieces.begin() + std::ptrdiff_t(best));
        pieces.insert(pieces.end(), kept.begin(), kept.end());
        trimmed = true;
    }
    if (!trimmed) return false;
    item.curve = curve;
    item.plane = plane;
    item.pieces = std::move(pieces);
    item.removed = std::move(removed);
    return true;
}

class FenceTrimTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (fence_.empty()) return "Primer punto de la cerca (línea que cruza los tramos que sobran)";
        return "Siguiente punto de la cerca  ·  Intro para recortar  ·  Esc para cancelar";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (!fence_.empty()) {
            const Vec3 d = point - fence_.back();
            if (std::sqrt(vecDot(d, d)) < 1e-9) return;
        }
        if (fence_.size() >= kMaxFencePoints) return;
        fence_.push_back(point);
    }

    void onEnter() override {
        if (fence_.size() < 2) {
            finished = true;
            return;
        }
        const std::vector<FenceTrimItem> items = computeFenceTrims(fence_);
        if (items.empty()) {
            setStatus("La cerca no cruza ningún tramo limitado por otras curvas.");
            fence_.clear();
            return;
        }
        pushUndo();
        for (const FenceTrimItem& item : items) replaceWithPieces(*item.curve, item.plane, item.pieces);
        const size_t n = items.size();
        setStatus(n == 1 ? std::string("Recortada 1 curva.") : "Recortadas " + std::to_string(n) + " curvas.");
        finished = true;
    }

    bool basePoint(Vec3& out) override {
        if (fence_.empty()) return false;
        out = fence_.back();
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (fence_.empty()) return;
        std::vector<Vec3> line = fence_;
        line.push_back(cursor);
        pushPreviewObject(out, line, PreviewLine::Open);
        for (const FenceTrimItem& item : computeFenceTrims(line)) {
            const double diagonal = boxDiagonal(item.curve->bounds);
            const double tolerance = boxIsEmpty(item.curve->bounds) ? 0.001 : (diagonal + 1) * 0.001;
            for (const Polyline2& span : item.removed) {
                const Object o = objectFromPolyline2(*item.curve, item.plane, span);
                std::vector<Vec3> points;
                if (o.prim == PrimNone || !o.sampleCurve(tolerance, points)) points = o.points;
                if (points.empty()) continue;
                pushPreviewObject(out, points, closedIf(span.closed) | PreviewLine::Warning);
                out.markers.push_back(points[points.size() / 2]);
            }
        }
    }

private:
    std::vector<Vec3> fence_;
};

}  // namespace

std::vector<FenceTrimItem> computeFenceTrims(const std::vector<Vec3>& fencePoints, FenceSearch search) {
    std::vector<FenceTrimItem> result;
    if (fencePoints.size() < 2) return result;
    Object fence;
    fence.points = fencePoints;
    fence.closed = false;
    fence.recompute();

    const Document& doc = activeDocument();
    // Every shown curve cuts, locked or not; the fence itself does not.
    std::vector<Cutter> cutters;
    for (const auto& o : doc.objects)
        if (isCurveObject(o) && isShown(doc, *o)) cutters.push_back(makeCutter(*o));

    const CutterIndex index(std::move(cutters));
    const FenceIndex fenceIndex(fence, fencePoints, search == FenceSearch::Indexed);
    size_t examined = 0;
    for (const auto& o : doc.objects) {
        if (!isCurveObject(o)) continue;
        if (!isShown(doc, *o) || !doc.isEditable(*o)) continue;
        if (++examined > kMaxFenceCurves) break;
        FenceTrimItem item;
        if (trimCandidate(o, fence, fenceIndex, index, item)) result.push_back(std::move(item));
    }
    return result;
}

std::unique_ptr<Tool> newFenceTrimTool() { return std::make_unique<FenceTrimTool>(); }
