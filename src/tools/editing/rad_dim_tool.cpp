#include "tools/editing/rad_dim_tool.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "tools/editing/dim_tool.h"
#include "view/pick.h"
#include "view/view_camera.h"
#include "view/viewport_arc_pick.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

class RadDimTool : public Tool {
public:
    explicit RadDimTool(bool diameter) : diameter_(diameter) {}

    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        return picked() ? "Posición del texto de la cota" : "Haz clic en un círculo o un arco";
    }
    bool noSnap() override { return !picked(); }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (!picked()) {
            const View* view = pointerView();
            // The circle is looked for at the point given: under the
            // pointer for a click, where the coordinates say for a typed one.
            gfx::Vec2 at = pointerPosition();
            if (view) worldToScreen(*view, point, at);
            const int32_t id = view ? pickObject(*view, at, PickKinds::Curves) : -1;
            std::shared_ptr<const Object> o = id >= 0 ? activeDocument().find(id) : nullptr;
            WindowArcHit hit;
            if (o && (o->prim == PrimCircle || o->prim == PrimArc)) {
                circle_ = o;
                setStatus("");
            } else if (view && pickViewportArc(*view, at, hit)) {
                // A hole or a rounded edge that a window shows end-on.
                windowArc_ = hit;
                setStatus("");
            } else {
                setStatus("Eso no es un círculo ni un arco.");
            }
            return;
        }
        pushUndo();
        activeDocument().add(dimensionAt(point));
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!picked()) return;
        Object o = dimensionAt(cursor);
        o.recompute();
        out.ghostObjects.push_back(std::move(o));
    }

private:
    bool picked() const { return circle_ || windowArc_; }

    Object dimensionAt(const Vec3& p) const {
        if (circle_) return radiusDimension(*circle_, p, diameter_);
        return windowArcDimension(*windowArc_, activeDocument(), modelDocument(), p, diameter_);
    }

    bool diameter_;
    std::shared_ptr<const Object> circle_;
    std::optional<WindowArcHit> windowArc_;
};

// The part of its circle an arc covers: from the angle start, sweep radians
// (above 0) on from u towards v, u and v the axes of its plane.
struct ArcSpan {
    Vec3 u{1, 0, 0}, v{0, 1, 0};
    double start = 0, sweep = 0;
};

// The direction from the centre to the point of the arc that a radius
// dimension points at, dir being the one towards its text: dir itself when
// it meets the arc; else the opposite one when that meets it (the text stands
// across the centre, as for a rounded inner corner dimensioned from outside
// the material: the line then runs through the centre to the arc); else the
// direction of the arc's end nearer to dir.
Vec3 directionOnArc(Vec3 dir, const ArcSpan& s) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    auto along = [&s](double angle) {
        double a = std::fmod(angle - s.start, kTwoPi);
        return a < 0 ? a + kTwoPi : a;
    };
    auto toward = [&s](double angle) { return s.u * std::cos(angle) + s.v * std::sin(angle); };
    const double a = std::atan2(vecDot(dir, s.v), vecDot(dir, s.u));
    if (along(a) <= s.sweep) return dir;
    if (along(a + std::numbers::pi) <= s.sweep) return dir * -1.0;
    // Beyond the end by along(a) − sweep, before the start by 2π − along(a).
    return along(a) - s.sweep < kTwoPi - along(a) ? toward(s.start + s.sweep) : toward(s.start);
}

// The radius or diameter dimension of the circle (centre k, radius r, u the
// direction used when p lies on the centre) with its text at p; a radius of
// an arc (span given) points at the arc itself.
Object dimensionOfCircle(Vec3 k, double r, Vec3 u, const Vec3& p, bool diameter, const ArcSpan* span = nullptr) {
    const Vec3 d = p - k;
    const double len = vecLength(d);
    Vec3 dir = u;
    if (len > 1e-300) {
        const Vec3 unit = d / len;
        if (vecLength(unit) >= 0.5) dir = unit;
    }
    if (span && !diameter && span->sweep > 0 && span->sweep < 2 * std::numbers::pi) dir = directionOnArc(dir, *span);
    return newDimensionObject({k, k + dir * r, p}, diameter ? DimKind::Diameter : DimKind::Radius);
}

}  // namespace

std::unique_ptr<Tool> newRadDimTool(bool diameter) { return std::make_unique<RadDimTool>(diameter); }

Object radiusDimension(const Object& circle, const Vec3& p, bool diameter) {
    const Plane& plane = circle.frame.get();
    ArcSpan span{plane.u, plane.v, circle.p1, circle.p2};
    if (span.sweep < 0) {
        span.start += span.sweep;
        span.sweep = -span.sweep;
    }
    Object o = dimensionOfCircle(plane.origin, circle.p0, plane.u, p, diameter,
                                 circle.prim == PrimArc && std::isfinite(span.start) ? &span : nullptr);
    // A circle of a generated view: the text gives the size in the model,
    // and the dimension stays with that view.
    const Document& doc = activeDocument();
    if (circle.extras->viewId != 0) {
        for (const ViewDef& def : doc.viewDefs) {
            if (def.id != circle.extras->viewId) continue;
            const double sheetScale = doc.page.scale > 0 ? doc.page.scale : 1.0;
            o.p2 = unitFactor() * def.scale / sheetScale;
            o.extras.edit().dimAnchors = std::vector<int32_t>{def.id, -1, -1};
            break;
        }
    }
    return o;
}

Object windowArcDimension(const WindowArcHit& hit, const Document& sheets, const Document& model, const Vec3& p,
                          bool diameter) {
    const ArcSpan span{{1, 0, 0}, {0, 1, 0}, hit.arc.startAngle, hit.arc.sweep};
    Object o = dimensionOfCircle(hit.arc.centre, hit.arc.radius, {1, 0, 0}, p, diameter, hit.arc.full ? nullptr : &span);
    // The window's scale taken out, as for the lengths measured through it,
    // so that the text gives the size in the model.
    const double ds = sheets.page.scale > 0 ? sheets.page.scale : 1.0;
    const double unit = model.unit > 0 ? model.unit : 1.0;
    if (hit.windowScale > 0) o.p2 = unit * hit.windowScale / ds;
    o.extras.edit().dimAnchors = std::vector<int32_t>{-hit.windowId, -1, -1};
    return o;
}
