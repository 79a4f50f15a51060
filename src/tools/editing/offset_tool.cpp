#include "tools/editing/offset_tool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "geom/curve_object.h"
#include "geom/offset.h"
#include "geom/polyline_ops.h"
#include "model/bulge.h"
#include "model/document.h"
#include "model/number_format.h"
#include "model/object_copy.h"
#include "model/polyline3d.h"
#include "model/sampling.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

constexpr double kTiny = 1e-9;

Vec3 projectOnto(const Plane& plane, Vec3 p) { return p - plane.normal * vecDot(p - plane.origin, plane.normal); }

// The plane of the view under the pointer, else of the active view.
Plane pointerViewPlane() {
    const ViewSelection& sel = viewSelection();
    int index = sel.hoveredView >= 0 ? sel.hoveredView : sel.activeView;
    if (index < 0 || index >= kViewRecordCount) return Plane{};
    return viewPlane(viewRecords()[size_t(index)]);
}

// The segment index a polyline parameter falls in, at most the last one.
int segmentOf(double param, int segments) { return std::clamp(int(std::floor(param)), 0, std::max(0, segments - 1)); }

// How far the click lies from the centre of a circle, in its plane.
double centreDistance(const Object& circle, Vec3 click) {
    const Plane& frame = circle.frame;
    return vecLength(projectOnto(frame, click) - frame.origin);
}

// A circle's copy: the radius grows towards a click outside, shrinks
// towards one inside. The copy is a new free circle: no link, no radius
// bound to a measure (it would pull the copy back onto the source), and no
// place in a generated sheet view.
bool offsetCircle(const Object& o, double d, Vec3 click, Object& out) {
    const double radius = centreDistance(o, click) > o.p0 ? o.p0 + d : o.p0 - d;
    if (!(radius > kTiny)) return false;
    out = o;
    out.id = 0;
    out.linkId = 0;
    out.linkTransform = Mat4{};
    if (ObjectExtras* x = out.extras.editIfStored()) {
        x->bindings.clear();
        x->isCopy = false;
    }
    detachFromGeneratedView(out);
    out.p0 = radius;
    out.tessellate();
    return true;
}

// The copy of a curve that lies in `plane` as the Polyline2 `curve`.
bool offsetFlat(const Object& o, const Plane& plane, const Polyline2& curve, double distance, Vec3 click,
                Object& out) {
    const Vec3 q = projectOnto(plane, click) - plane.origin;
    const Vec2 c{vecDot(q, plane.u), vecDot(q, plane.v)};
    const double param = polyline2ClosestParam(curve, c);
    const int index = segmentOf(param, curve.segmentCount());
    const CurveSegment seg = polylineSegment(curve, index);
    const Vec2 at = segmentPointAt(seg, param - index);
    Vec2 direction = seg.end - seg.start;
    if (seg.isArc) {
        const Vec2 r = at - seg.centre;
        direction = seg.sweep >= 0 ? Vec2{-r.y, r.x} : Vec2{r.y, -r.x};
    }
    const double d = distance > 0 ? distance : std::hypot(c.x - at.x, c.y - at.y);
    if (!(d >= kTiny)) return false;
    const double side = direction.x * (c.y - at.y) - direction.y * (c.x - at.x) >= 0 ? 1.0 : -1.0;
    Polyline2 copy;
    if (!offsetPolyline(curve, side * d, copy)) return false;
    out = objectFromPolyline2(o, plane, copy);
    return true;
}

// The copy of a curve that no plane holds, moved sideways in `plane`.
bool offsetInPlane(const Object& o, const Plane& plane, double param, double d, Vec3 click, Object& out) {
    const auto& pts = o.points;
    const int count = int(pts.size());
    const int segments = o.closed ? count : count - 1;
    const int index = segmentOf(param, segments);
    const Vec3 t = vecNormalize(pts[size_t((index + 1) % count)] - pts[size_t(index)]);
    const Vec3 at = polylinePointAt(pts, o.closed, param);
    const double side = vecDot(vecCross(plane.normal, t), click - at) >= 0 ? 1.0 : -1.0;
    std::vector<Vec3> moved = offsetPolylineOnPlane(pts, o.closed, plane, side * d);
    if (moved.size() < 2) return false;
    out = newCurveObject(std::move(moved), o.closed, "Curva", activeDocument().currentLayer);
    out.layer = o.layer;
    out.hasColor = o.hasColor;
    out.color = o.color;
    return true;
}

bool offsetOne(const Object& o, double distance, Vec3 click, const Plane& fallback, Object& out) {
    if (o.isMesh || o.annot != AnnotNone || o.points.size() < 2) return false;
    Plane plane;
    if (!planeOfPoints(o.points, plane, 1e-6)) {
        plane = fallback;
        plane.origin = o.points.front();
    }
    const Vec3 q = projectOnto(plane, click);
    double near = 0;
    const double param = closestPointOnPolyline(o.points, o.closed, q, &near);
    // A circle's distance is to the circle itself, not to its sampling,
    // so that the copy passes through the click.
    if (o.prim == PrimCircle) near = std::fabs(centreDistance(o, q) - o.p0);
    const double d = distance > 0 ? distance : near;
    if (!(d >= kTiny)) return false;
    if (o.prim == PrimCircle) return offsetCircle(o, d, q, out);
    Plane own;
    Polyline2 curve;
    if (curveToPolyline2(o, own, curve)) return offsetFlat(o, own, curve, distance, click, out);
    return offsetInPlane(o, plane, param, d, q, out);
}

class OffsetTool : public SelTool {
public:
    OffsetTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las curvas para el desfase";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        if (distance_ < 0) return "Haz clic por donde debe pasar la copia  ·  o escribe la distancia";
        return "Distancia = " + formatNumber(distance_, 2) + "  ·  haz clic en el lado";
    }

    bool onNumber(double value) override {
        if (selecting || !(std::fabs(value) >= 1e-12)) return false;
        distance_ = std::fabs(value);
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        std::vector<Object> copies = offsetCopies(selected, distance_, point, pointerViewPlane());
        if (copies.empty()) {
            setStatus("No se ha podido calcular el desfase desde ese punto.");
            return;
        }
        pushUndo();
        Document& doc = activeDocument();
        for (Object& copy : copies) {
            // A copy kept in an array's group would be taken for one of its
            // sources or copies when the array is rebuilt.
            if (const Group* g = doc.findGroup(copy.groupId); g && g->isArray) copy.groupId = 0;
            doc.add(std::move(copy));
        }
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        for (const Object& copy : offsetCopies(selected, distance_, cursor, pointerViewPlane()))
            pushPreviewObject(out, copy.points, closedIf(copy.closed));
    }

private:
    double distance_ = -1;
};

}  // namespace

std::vector<Object> offsetCopies(const std::vector<std::shared_ptr<const Object>>& curves, double distance,
                                 const Vec3& click, const Plane& fallback) {
    std::vector<Object> copies;
    for (const auto& o : curves) {
        if (!o) continue;
        Object copy;
        if (offsetOne(*o, distance, click, fallback, copy)) copies.push_back(std::move(copy));
    }
    return copies;
}

std::unique_ptr<Tool> newOffsetTool() { return std::make_unique<OffsetTool>(); }
