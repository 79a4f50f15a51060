/*
 * Finds the point a tool should use for the cursor position, together with a plane and the kind of
 * snap. findSnap runs its search phases from the most specific points to the least and stops at
 * the first that finds something; the hit is then bound to the tool's axis or surface if there is
 * one. Without a hit it falls back to the axis, the surface or the work plane, where grid,
 * alignment and ortho act in that order. The phases share a Candidate whose best distance shrinks
 * as points are offered. Settings, tracked points and guides live in one static state that
 * persists between calls.
 */
#include "view/snap.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "geom/curve_object.h"
#include "gfx/input.h"
#include "mesh/mesh_query.h"
#include "model/document.h"
#include "model/object_eval.h"
#include "model/polyline3d.h"
#include "sheets/viewport_arcs.h"
#include "sheets/viewport_projection.h"
#include "view/pick.h"
#include "view/render_cache.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

namespace {

// The settings and tracked points last from call to call, while the guides describe the latest
// search and are emptied at its start.
struct SnapState {
    SnapSettings settings;
    std::vector<Vec3> tracked;
    AlignmentGuides guides;
};

// One instance created on first use. It has no lock, so all callers belong on the same thread.
SnapState& state() {
    static SnapState s;
    return s;
}

constexpr double kHalfPi = 1.5707963267948966;

// Scales a pixel distance with the interface and rounds to whole pixels: 10 at a scale of 1.25 is
// 12.5 and becomes 13.
int px(double base) { return int(base * uiScale() + 0.5); }

double screenDistance(gfx::Vec2 a, gfx::Vec2 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Here i counts floats, not points, and i + 2 must be inside the list.
Vec3 linePoint(const std::vector<float>& lines, std::size_t i) { return {lines[i], lines[i + 1], lines[i + 2]}; }

bool isPlainCurve(const Object& o) { return !o.isMesh && o.annot == AnnotNone; }

// The nearest candidate so far of one search phase.
struct Candidate {
    // In pixels. It starts as the search radius, so a point exactly at the limit does not count.
    double best;
    bool found = false;
    Vec3 point{0, 0, 0};
    char kind = 0;

    explicit Candidate(double limit) : best(limit) {}
    // Takes the point when it projects strictly nearer to the cursor.
    void offer(const View& view, gfx::Vec2 cursor, Vec3 p, char k) {
        // Points that cannot be projected are passed over. Of two equally near points the one
        // offered first stays, so the order of offers decides ties.
        gfx::Vec2 s;
        if (!worldToScreen(view, p, s)) return;
        const double d = screenDistance(s, cursor);
        if (d < best) take(d, p, k);
    }
    // Does no comparison of its own; callers have already decided that this point wins.
    void take(double d, Vec3 p, char k) {
        best = d;
        found = true;
        point = p;
        kind = k;
    }
};

// Vertices follow the end setting and quadrants the centre setting. Kinds not listed are off,
// which is why the tool's own points are offered without asking here.
bool kindEnabled(const SnapSettings& s, char k) {
    switch (k) {
    case 'e':
    case 'v': return s.snapEnd;
    case 'm': return s.snapMid;
    case 'c':
    case 'q': return s.snapCentre;
    default: return false;
    }
}

// The ends and midpoints of the linework of the viewport windows near the
// cursor (sheet view only). A run of facets that follows a circle (a hole
// or a rounded edge seen end-on) is offered as the arc it shows: its centre
// and quadrant points, its ends and its middle, not the facets' own points.
void viewportWindowPoints(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Candidate& c) {
    const SnapSettings& s = state().settings;
    if (!ctx.visibleModel || !(s.snapEnd || s.snapMid || s.snapCentre)) return;
    const Document& doc = *ctx.doc;
    const double margin = px(12);
    // A page scale of 0 or less is replaced by 1 before the projection uses it.
    const double scale = doc.page.scale > 0 ? doc.page.scale : 1;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (o.annot != AnnotViewport || !isShown(doc, o)) continue;
        const Box3 box = viewportFrameBox(o);
        if (boxIsEmpty(box)) continue;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool projected = true;
        for (Vec3 corner : {Vec3{box.min.x, box.min.y, 0}, Vec3{box.max.x, box.min.y, 0},
                            Vec3{box.max.x, box.max.y, 0}, Vec3{box.min.x, box.max.y, 0}}) {
            gfx::Vec2 sc;
            if (!worldToScreen(view, corner, sc)) projected = false;
            x0 = std::min(x0, sc.x), y0 = std::min(y0, sc.y), x1 = std::max(x1, sc.x), y1 = std::max(y1, sc.y);
        }
        // This rejects distant windows before the costlier projection. The 12 pixel margin exceeds
        // the 10 pixel snap radius, so a point on the frame is still found with the cursor just
        // outside it.
        if (!projected || cursor.x < x0 - margin || cursor.x > x1 + margin || cursor.y < y0 - margin ||
            cursor.y > y1 + margin)
            continue;
        const ViewportDrawing* drawing = projectViewport(o, *ctx.visibleModel, scale, true);
        if (!drawing) continue;
        // The arcs come in the order of their line sets and polylines: one
        // walk along them alongside the polylines.
        std::vector<const SheetArc*> arcs;
        // Moves forward alone across all line sets of the drawing, which spares a full arc search
        // per polyline but relies on the arcs being sorted by line set and then polyline.
        std::size_t nextArc = 0;
        for (std::size_t si = 0; si < drawing->lineSets.size(); ++si)
            for (std::size_t pi = 0; pi < drawing->lineSets[si].polylines.size(); ++pi) {
                const SheetPolyline& pl = drawing->lineSets[si].polylines[pi];
                arcs.clear();
                auto before = [&](const SheetArc& a) {
                    const std::size_t set = std::size_t(a.lineSet), line = std::size_t(a.polyline);
                    return set < si || (set == si && line < pi);
                };
                while (nextArc < drawing->arcs.size() && before(drawing->arcs[nextArc])) ++nextArc;
                // Reads ahead with its own index and leaves nextArc in place; the skip loop above
                // moves past these arcs when the next polyline comes.
                for (std::size_t k = nextArc; k < drawing->arcs.size(); ++k) {
                    const SheetArc& a = drawing->arcs[k];
                    if (std::size_t(a.lineSet) != si || std::size_t(a.polyline) != pi) break;
                    arcs.push_back(&a);
                }
                // Asks whether a point is interior to an arc. Its ends are not, so they are still
                // offered as ends.
                auto facetPoint = [&](Vec3 p) {
                    for (const SheetArc* a : arcs)
                        if (insideSheetArc(*a, p)) return true;
                    return false;
                };
                // Both points must lie on the same arc: a straight segment joining two different
                // arcs keeps its midpoint.
                auto facet = [&](Vec3 p, Vec3 q) {
                    for (const SheetArc* a : arcs)
                        if (onSheetArc(*a, p) && onSheetArc(*a, q)) return true;
                    return false;
                };
                const std::size_t n = pl.points.size();
                if (s.snapEnd)
                    for (const Vec3& p : pl.points)
                        if (!facetPoint(p)) c.offer(view, cursor, p, 'e');
                if (!s.snapMid || n < 2) continue;
                // A closed polyline has one more segment, from the last point back to the first.
                const std::size_t segments = pl.closed ? n : n - 1;
                for (std::size_t i = 0; i < segments; ++i) {
                    const Vec3 p = pl.points[i], q = pl.points[(i + 1) % n];
                    if (!facet(p, q)) c.offer(view, cursor, (p + q) * 0.5, 'm');
                }
            }
        for (const SheetArc& a : drawing->arcs) {
            if (s.snapCentre) {
                c.offer(view, cursor, a.centre, 'c');
                for (int k = 0; k < 4; ++k) {
                    const double angle = k * kHalfPi;
                    // Quadrants lie at 0, 90, 180 and 270 degrees on the sheet plane z = 0, and
                    // the test that follows drops those the arc does not reach.
                    const Vec3 q{a.centre.x + a.radius * std::cos(angle), a.centre.y + a.radius * std::sin(angle), 0};
                    if (insideSheetArc(a, q)) c.offer(view, cursor, q, 'q');
                }
            }
            // An arc's ends are points of its polyline, offered above.
            if (s.snapMid && !a.full) c.offer(view, cursor, sheetArcPoint(a, 0.5), 'm');
        }
    }
}

// Phase 1: snap points of the render records, viewport-window linework and
// the tool's own points.
void pointPhase(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Candidate& c) {
    // Object points, viewport linework and tool points all compete in the one candidate, so the
    // nearest wins whatever its source.
    const SnapSettings& s = state().settings;
    const Document& doc = *ctx.doc;
    std::vector<SnapPoint> scratch;
    for (const auto& obj : doc.objects) {
        if (!isShown(doc, *obj)) continue;
        for (const SnapPoint& sp : snapPointsOf(obj, scratch))
            if (kindEnabled(s, sp.kind)) c.offer(view, cursor, sp.pos, sp.kind);
    }
    if (view.isSheet) viewportWindowPoints(ctx, view, cursor, c);
    // The tool's points do not depend on the end, middle and centre settings, but the whole phase
    // is skipped when object snaps are off.
    if (ctx.tool) {
        std::vector<Vec3> extra;
        ctx.tool->extraSnapPoints(extra);
        for (const Vec3& p : extra) c.offer(view, cursor, p, 'p');
    }
}

struct NearSegment {
    Vec3 a, b;
    std::size_t object = 0;     // index in the candidate list's objects
    std::size_t index = 0;      // segment index within its object
    std::size_t segCount = 0;   // segments of its object
};

// Phase 2: crossings of curve segments near the cursor.
void intersectionPhase(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Candidate& c) {
    // Caps the pair test at 48 · 47 / 2 = 1128 pairs. The list fills in document order, so in a
    // crowded spot later objects do not take part.
    constexpr std::size_t kMaxSegments = 48;
    const Document& doc = *ctx.doc;
    const double near = px(12);
    std::vector<NearSegment> list;
    std::vector<float> scratch;
    for (std::size_t oi = 0; oi < doc.objects.size() && list.size() < kMaxSegments; ++oi) {
        const auto& obj = doc.objects[oi];
        if (!isPlainCurve(*obj) || !isShown(doc, *obj)) continue;
        const std::vector<float>& lines = edgeLinesOf(obj, scratch);
        // Six floats make a segment, two points of three coordinates.
        const std::size_t count = lines.size() / 6;
        for (std::size_t i = 0; i < count && list.size() < kMaxSegments; ++i) {
            const Vec3 a = linePoint(lines, 6 * i), b = linePoint(lines, 6 * i + 3);
            gfx::Vec2 sa, sb;
            if (!worldToScreen(view, a, sa) || !worldToScreen(view, b, sb)) continue;
            if (screenSegmentDistance(cursor, sa, sb) < near) list.push_back({a, b, oi, i, count});
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const NearSegment &p = list[i], &q = list[j];
            if (p.object == q.object) {
                // Neighbouring segments of an object meet at their common end, which is no
                // crossing. The second test covers the seam of a closed curve: in a square,
                // segments 0 and 3 have gap 3, and 3 + 1 equals its 4 segments.
                const std::size_t gap = p.index > q.index ? p.index - q.index : q.index - p.index;
                if (gap == 1 || gap + 1 == p.segCount) continue;
            }
            const Vec3 da = p.b - p.a, db = q.b - q.a;
            const double la = vecLength(da), lb = vecLength(db);
            if (la <= 1e-300 || lb <= 1e-300) continue;
            // The cross product of unit directions is the sine of their angle; below 0.02, about
            // 1.1 degrees, the crossing point would be poorly defined.
            if (vecLength(vecCross(da / la, db / lb)) < 0.02) continue;
            Vec3 x;
            // The permitted gap grows with the segments: two of length 10 may pass each other at
            // about 0.00002.
            if (!closestPointsOfSegments(p.a, p.b, q.a, q.b, x, (la + lb) * 1e-6 + 1e-9)) continue;
            // Positions along each segment, 0 at its start and 1 at its end, with a hair of
            // tolerance so that a crossing right at an end counts.
            const double sa = vecDot(x - p.a, da) / (la * la), sb = vecDot(x - q.a, db) / (lb * lb);
            if (sa < -1e-9 || sa > 1.000000001 || sb < -1e-9 || sb > 1.000000001) continue;
            c.offer(view, cursor, x, 'i');
        }
}

// The foot of the perpendicular from the base point on the segment s0–s1. A
// segment of a point list needs |d|² of at least 1e-24, one of a bulge
// polyline only a positive length.
void perpendicularFoot(SnapSearch& search, Vec3 s0, Vec3 s1, bool bulgeSegment) {
    if (!search.perpendicular) return;
    const Vec3 d = s1 - s0;
    const double d2 = vecDot(d, d);
    if (bulgeSegment ? !(d2 > 0) : !(d2 >= 1e-24)) return;
    // Projects the base on the line as a fraction of the segment; a foot beyond either end is
    // rejected, not moved to the end.
    const double s = vecDot(search.base - s0, d) / d2;
    if (s < -1e-9 || s > 1.000000001) return;
    const Vec3 foot = s0 + d * s;
    gfx::Vec2 sf;
    if (!worldToScreen(*search.view, foot, sf)) return;
    const double dist = screenDistance(sf, search.cursor);
    // When the base itself lies on the segment the foot coincides with it, and a snap there would
    // give a line of no length.
    if (dist < search.best && vecDistance(foot, search.base) > 1e-9) {
        search.best = dist;
        search.found = true;
        search.point = foot;
        search.kind = 'P';
    }
}

// Phase 3: perpendicular and tangent points from the tool's base point.
void perpendicularPhase(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Vec3 base, Candidate& c) {
    const SnapSettings& s = state().settings;
    const Document& doc = *ctx.doc;
    SnapSearch search;
    search.view = &view;
    search.cursor = cursor;
    search.base = base;
    search.perpendicular = s.snapPerpendicular;
    search.tangent = s.snapTangent;
    // Wider than the 10 pixels within which the curve must pass the cursor, because the foot or
    // tangent point may lie well along the curve from where the user points.
    search.best = px(60);
    const double segLimit = px(10);
    // A circle's points are made for this pass only; the object keeps none.
    std::vector<Vec3> made;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (!isPlainCurve(o) || o.points.size() < 2 || !isShown(doc, o)) continue;
        const std::vector<Vec3>& pts = o.points.read(made);
        const std::size_t n = pts.size(), segments = o.closed ? n : n - 1;
        double best = segLimit;
        // The segment count serves as the mark for nothing found, since valid indices stay below
        // it.
        std::size_t nearest = segments;
        for (std::size_t i = 0; i < segments; ++i) {
            gfx::Vec2 a, b;
            if (!worldToScreen(view, pts[i], a) || !worldToScreen(view, pts[(i + 1) % n], b)) continue;
            const double d = screenSegmentDistance(cursor, a, b);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest == segments) continue;
        const Vec3 s0 = pts[nearest], s1 = pts[(nearest + 1) % n];
        // The sampled points have served just to pick the object. The snap itself is computed from
        // the true circle, otherwise it would land on a chord.
        if (o.prim == PrimCircle || o.prim == PrimArc) {
            circleSnapCandidates(search, o.frame, o.frame->origin, o.p0, o.prim == PrimCircle, o.p1, o.p2);
        } else if (o.prim == PrimBulgePolyline) {
            BulgeSegment3d seg;
            // The sampled segments do not match the polyline's own one to one, so the middle of
            // the nearest sampled one is used to look up the real segment.
            const int k = nearestBulgeSegment(o, (s0 + s1) * 0.5);
            if (k < 0 || !bulgeSegment3d(o, k, seg)) continue;
            if (seg.isArc)
                circleSnapCandidates(search, seg.plane, seg.centre, seg.radius, false, seg.startAngle, seg.sweep);
            else
                perpendicularFoot(search, seg.start, seg.end, true);
        } else {
            perpendicularFoot(search, s0, s1, false);
        }
    }
    // Taken without a comparison, because the distance may be up to 60 pixels and the candidate's
    // own 10 pixel limit would refuse it.
    if (search.found) c.take(search.best, search.point, search.kind);
}

// Phase 4: the nearest point of any drawn edge.
void nearPhase(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Candidate& c) {
    const Document& doc = *ctx.doc;
    Vec3 origin, dir;
    screenRay(view, cursor, origin, dir);
    // Replaces the 10 pixel limit of the earlier phases by a tighter one. This is sound because
    // the phase runs when none of them found a point.
    c.best = px(8);
    std::vector<float> scratch;
    for (const auto& obj : doc.objects) {
        if (!isShown(doc, *obj)) continue;
        const std::vector<float>& lines = edgeLinesOf(obj, scratch);
        for (std::size_t i = 0; i + 5 < lines.size(); i += 6) {
            const Vec3 a = linePoint(lines, i), b = linePoint(lines, i + 3);
            gfx::Vec2 sa, sb;
            if (!worldToScreen(view, a, sa) || !worldToScreen(view, b, sb)) continue;
            const double d = screenSegmentDistance(cursor, sa, sb);
            // The distance is judged on screen, but the point is computed in space against the
            // cursor ray; interpolating the screen position would be off in perspective.
            if (d < c.best) c.take(d, segmentPointNearestRay(a, b, origin, dir), 'n');
        }
    }
}

// The test for 0 is needed because strchr also finds the terminating zero. Perpendicular, tangent
// and nearest points are left out.
bool trackable(char k) { return k && std::strchr("emcqvip", k) != nullptr; }

// A point already tracked is not added again and keeps its place in the queue, so it can still be
// the next to drop out when the limit is passed.
void track(Vec3 p) {
    std::vector<Vec3>& t = state().tracked;
    for (const Vec3& q : t)
        if (vecDistance(p, q) <= 1e-9) return;
    t.push_back(p);
    if (t.size() > kMaxTrackedPoints) t.erase(t.begin());
}

// The plane touching the tool's surface at p, facing the viewer.
Plane surfacePlane(Vec3 p, Vec3 n, Vec3 rayDir) {
    // The ray runs away from the viewer, so a normal pointing along it is turned round.
    if (vecDot(rayDir, n) > 0) n = -n;
    Plane pl;
    pl.origin = p;
    // The x axis serves as helper unless the normal is nearly parallel to it, where the cross
    // product would shrink towards zero. A normal of (0, 0, 1) gives u = (0, 1, 0) and v = (−1, 0,
    // 0), a right-handed frame.
    pl.u = vecNormalize(std::fabs(n.x) < 0.9 ? vecCross(n, {1, 0, 0}) : vecCross(n, {0, 1, 0}));
    pl.v = vecCross(n, pl.u);
    pl.normal = n;
    return pl;
}

// Halves go away from zero: with step 5, 7.4 becomes 5 and 7.5 becomes 10. The step must not be 0.
double roundToStep(double x, double step) { return std::round(x / step) * step; }

}  // namespace

// These accessors return references to the live state, so a change made through them affects the
// next search.
SnapSettings& snapSettings() { return state().settings; }
std::vector<Vec3>& trackedPoints() { return state().tracked; }
void clearTrackedPoints() { state().tracked.clear(); }
AlignmentGuides& alignmentGuides() { return state().guides; }

// Case matters here: 'p' is a point and 'P' a perpendicular. A kind of 0, meaning no snap, yields
// the empty string.
const char* snapKindName(char kind) {
    switch (kind) {
    case 'e': return "Fin";
    case 'm': return "Medio";
    case 'c': return "Centro";
    case 'q': return "Cuadrante";
    case 'v': return "Vértice";
    case 'p': return "Punto";
    case 'i': return "Intersección";
    case 'P': return "Perpendicular";
    case 't': return "Tangente";
    case 'n': return "Cerca";
    case 'g': return "Alineación";
    default: return "";
    }
}

// Holds pointers to the active document and tool, so it is meant for immediate use and not for
// keeping. visibleModel is not set here.
SnapContext currentSnapContext() {
    SnapContext ctx;
    ctx.doc = &activeDocument();
    ctx.tool = activeTool();
    ctx.ctrlHeld = gfx::isKeyDown(gfx::kKeyLeftControl) || gfx::isKeyDown(gfx::kKeyRightControl);
    ctx.shiftHeld = gfx::isKeyDown(gfx::kKeyLeftShift) || gfx::isKeyDown(gfx::kKeyRightShift);
    const AngleLock& lock = angleLock();
    ctx.angleLock = lock.on;
    ctx.angleLockDir = lock.direction;
    return ctx;
}

bool findSnap(const View& view, gfx::Vec2 cursor, Vec3& point, Plane& plane, char& kind) {
    SnapContext ctx = currentSnapContext();
    // The model as displayed is only needed for viewport windows on a sheet;
    // the copy is kept alive for the whole call.
    std::shared_ptr<const Document> model;
    if (view.isSheet) {
        model = visibleDocument();
        ctx.visibleModel = model.get();
    }
    return findSnap(ctx, view, cursor, point, plane, kind);
}

// True means that point is usable, even with kind 0, which marks a free position without a snap.
// False is returned without a document, or when the ray cannot meet the work plane and the tool
// has not turned snapping off.
bool findSnap(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Vec3& point, Plane& plane, char& kind) {
    SnapState& st = state();
    const SnapSettings& s = st.settings;
    // Outputs and guides are reset before the first early return, so nothing from the previous
    // cursor position lingers.
    plane = viewPlane(view);
    kind = 0;
    st.guides.count = 0;
    Vec3 rayO, rayD;
    screenRay(view, cursor, rayO, rayD);
    if (!ctx.doc) return false;

    // What the tool asks for.
    Tool* tool = ctx.tool;
    const bool noSnap = tool && tool->noSnap();
    Vec3 base{0, 0, 0};
    const bool hasBase = tool && tool->basePoint(base);
    bool hasAxis = false;
    Vec3 axisO{0, 0, 0}, axisD{0, 0, 0};
    // The tool's own axis comes first, then Ctrl for the view plane's normal through the base
    // point, then the angle lock. Ctrl has no effect on sheets or for tools without snapping.
    if (tool && tool->heightAxis(axisO, axisD)) {
        hasAxis = true;
    } else if (hasBase) {
        if (!noSnap && !view.isSheet && ctx.ctrlHeld) {
            hasAxis = true;
            axisO = base;
            axisD = plane.normal;
        } else if (ctx.angleLock) {
            hasAxis = true;
            axisO = base;
            axisD = ctx.angleLockDir;
        }
    }
    const TriMesh* surface = tool ? tool->snapSurface() : nullptr;

    // Object snaps, phase by phase until one finds something.
    Candidate c(px(10));
    if (!noSnap && s.objectSnaps) {
        pointPhase(ctx, view, cursor, c);
        // Later phases run when nothing has been found yet, so an end point 9 pixels away beats a
        // crossing right under the cursor.
        if (!c.found && s.snapIntersection) intersectionPhase(ctx, view, cursor, c);
        Vec3 b;
        if (!c.found && (s.snapPerpendicular || s.snapTangent) && tool && tool->basePoint(b))
            perpendicularPhase(ctx, view, cursor, b, c);
        if (!c.found && s.snapNear) nearPhase(ctx, view, cursor, c);
    }

    if (c.found) {
        // Under an axis the result is just a projection of the snapped point, so that point is not
        // remembered for alignment.
        if (tool && s.tracking && !hasAxis && trackable(c.kind)) track(c.point);
        if (hasAxis) {
            const Vec3 a = vecNormalize(axisD);
            // Takes over the snapped point's position along the axis alone: with a vertical axis
            // through (1, 1, 0), a snap at (5, 6, 7) gives (1, 1, 7).
            point = axisO + a * vecDot(c.point - axisO, a);
            kind = c.kind;
            return true;
        }
        double t = 0;
        Vec3 n;
        if (surface && rayHitMesh(*surface, rayO, rayD, t, n)) {
            const Vec3 h = rayO + rayD * t;
            // The snapped point is kept if it lies in the plane touching the surface at the hit.
            // Otherwise it belongs to something in front or behind, and the surface hit is used
            // with kind 0. The tolerance grows with the distance along the ray.
            if (std::fabs(vecDot(c.point - h, n)) < (std::fabs(t) + 1) * 1e-6) {
                point = c.point;
                kind = c.kind;
            } else {
                point = h;
            }
            plane = surfacePlane(point, n, rayD);
            return true;
        }
        point = c.point;
        kind = c.kind;
        return true;
    }

    const double g = gridStep(view);
    if (hasAxis) {
        const Vec3 a = vecNormalize(axisD), w = axisO - rayO;
        const double cs = vecDot(rayD, a);
        double sAlong = 0;
        // The point of the axis closest to the cursor ray, from the closest approach of two lines
        // with unit directions. Looking straight along the axis makes the divisor vanish, and the
        // axis origin is then kept.
        if (1 - cs * cs > 1e-9) sAlong = (vecDot(rayD, w) * cs - vecDot(w, a)) / (1 - cs * cs);
        // Steps are counted from the axis origin, so a height is a multiple of the grid step above
        // the base even if the base is off the grid.
        if (s.gridSnap) sAlong = roundToStep(sAlong, g);
        point = axisO + a * sAlong;
        return true;
    }
    if (surface) {
        double t = 0;
        Vec3 n;
        // A miss is no failure: the search goes on with the work plane below.
        if (rayHitMesh(*surface, rayO, rayD, t, n)) {
            point = rayO + rayD * t;
            plane = surfacePlane(point, n, rayD);
            return true;
        }
    }

    // The work plane, through the base point when there is one.
    const Vec3 o = plane.origin, u = plane.u, v = plane.v, n = plane.normal;
    const Vec3 p0 = hasBase ? base : o;
    const double denom = vecDot(rayD, n);
    const double t = std::fabs(denom) < 1e-9 ? 0 : vecDot(p0 - rayO, n) / denom;
    // A negative t lies behind the eye in perspective. In a parallel view the ray's origin has no
    // such meaning, so negative values are accepted there.
    if (std::fabs(denom) < 1e-9 || (isPerspective(view) && t < 0)) {
        // A tool without snapping still gets a point, at the view's distance along the ray.
        if (!noSnap) return false;
        point = rayO + rayD * view.distance;
        return true;
    }
    Vec3 y = rayO + rayD * t;
    // The height of the base above the work plane. Rounding starts at the plane's origin and adds
    // h back, so the result stays level with the base.
    const double h = vecDot(p0 - o, n);
    if (s.gridSnap && !noSnap)
        y = o + u * roundToStep(vecDot(y - o, u), g) + v * roundToStep(vecDot(y - o, v), g) + n * h;

    // Alignment with the tracked points and the base point.
    bool aligned = false;
    if (s.tracking && tool && !noSnap) {
        // A copy, so that the base can take part without entering the tracked list.
        std::vector<Vec3> candidates = st.tracked;
        if (hasBase) candidates.push_back(base);
        const double limit = px(8);
        const Vec3 axes[2] = {u, v};
        bool found[2] = {false, false};
        Vec3 chosen[2];
        for (int ax = 0; ax < 2; ++ax) {
            double best = limit;
            for (const Vec3& q : candidates) {
                // Moves the point to the level of the work plane through the base, so that the
                // alignment compares positions within one plane.
                const Vec3 qp = q - n * vecDot(q - o, n) + n * h;
                gfx::Vec2 a, b;
                // A second point ten grid steps along the axis gives the axis direction on screen,
                // perspective included.
                if (!worldToScreen(view, qp, a) || !worldToScreen(view, qp + axes[ax] * (10 * g), b)) continue;
                const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
                // An axis seen end-on has no direction on screen, and the division below would
                // fail.
                if (len < 1e-6) continue;
                // Distance in pixels from the cursor to the endless guide line, not to the tracked
                // point, which may be far away.
                const double d = std::fabs(dx * (double(cursor.y) - a.y) - dy * (double(cursor.x) - a.x)) / len;
                if (d < best) {
                    best = d;
                    found[ax] = true;
                    chosen[ax] = qp;
                }
            }
        }
        if (found[0] || found[1]) {
            // A line along u fixes the v coordinate, and one along v fixes u. With (10, 4) found
            // along u and (2, 9) along v the result is their crossing (2, 4); with one alone, the
            // other coordinate stays as it was.
            const double vc = vecDot((found[0] ? chosen[0] : y) - o, v);
            const double uc = vecDot((found[1] ? chosen[1] : y) - o, u);
            y = o + u * uc + v * vc + n * h;
            // At most one guide per axis is stored, in the order u, then v.
            for (int ax = 0; ax < 2; ++ax)
                if (found[ax]) st.guides.points[std::size_t(st.guides.count++)] = chosen[ax];
            kind = 'g';
            aligned = true;
        }
    }

    // Shift inverts the ortho setting. An aligned point is left alone, since forcing it on an axis
    // would pull it off its guide.
    if (!aligned && hasBase && !noSnap && s.ortho != ctx.shiftHeld) {
        const double du = vecDot(y - base, u), dv = vecDot(y - base, v);
        // The larger component survives: 3 along u and −7 along v give the base moved by −7 along
        // v. A tie goes to u.
        y = std::fabs(du) < std::fabs(dv) ? base + v * dv : base + u * du;
    }
    point = y;
    return true;
}

// Works from the base point projected into the circle's plane. Angles phi are measured from the
// direction centre to base, so perpendicular points are at 0 and 180 degrees and the tangent
// points lie symmetrically about 0.
void circleSnapCandidates(SnapSearch& search, const Plane& plane, Vec3 centre, double radius, bool fullCircle,
                          double startAngle, double sweep) {
    const Vec3 n = plane.normal, b = search.base;
    const Vec3 bp = b - n * vecDot(b - centre, n);
    const Vec3 e = bp - centre;
    const double el = vecLength(e);
    // At the centre there is no direction to measure from, and every point of the circle would be
    // perpendicular.
    if (el < (1 + radius) * 1e-9) return;
    const Vec3 d = e / el;
    const double theta = std::atan2(vecDot(d, plane.v), vecDot(d, plane.u));
    const Vec3 side = vecCross(n, d);
    auto offer = [&](double phi, char kind) {
        // theta turns phi back into an angle of the plane's own u and v axes, in which the arc's
        // start and sweep are given.
        if (!fullCircle && !isAngleInArc(theta + phi, startAngle, sweep, 1e-9)) return;
        const Vec3 p = centre + (d * std::cos(phi) + side * std::sin(phi)) * radius;
        gfx::Vec2 sp;
        if (!worldToScreen(*search.view, p, sp)) return;
        const float dx = sp.x - search.cursor.x, dy = sp.y - search.cursor.y;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // Points of all curves compete for search.best, so a nearer one from an earlier object
        // stays.
        if (dist < search.best && vecDistance(p, b) > 1e-9) {
            search.best = dist;
            search.found = true;
            search.point = p;
            search.kind = kind;
        }
    };
    if (search.perpendicular) {
        // The near and the far crossing of the line from the base through the centre; both meet
        // the circle at a right angle.
        offer(0, 'P');
        offer(std::numbers::pi, 'P');
    }
    // Tangents exist from outside the circle alone, and the margin also keeps radius / el below 1
    // for acos. Radius 3 and distance 5 give acos(0.6), about 53 degrees to either side.
    if (search.tangent && el > 1.000000001 * radius) {
        const double alpha = std::acos(radius / el);
        offer(alpha, 't');
        offer(-alpha, 't');
    }
}
