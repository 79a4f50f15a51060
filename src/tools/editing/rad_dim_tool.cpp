#include "tools/editing/rad_dim_tool.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "tools/editing/dim_tool.h"
#include "view/pick.h"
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
            const int32_t id = view ? pickObject(*view, pointerPosition(), PickKinds::Curves) : -1;
            std::shared_ptr<const Object> o = id >= 0 ? activeDocument().find(id) : nullptr;
            WindowArcHit hit;
            if (o && (o->prim == PrimCircle || o->prim == PrimArc)) {
                circle_ = o;
                setStatus("");
            } else if (view && pickViewportArc(*view, pointerPosition(), hit)) {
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

// The radius or diameter dimension of the circle (centre k, radius r, u the
// direction used when p lies on the centre) with its text at p.
Object dimensionOfCircle(Vec3 k, double r, Vec3 u, const Vec3& p, bool diameter) {
    const Vec3 d = p - k;
    const double len = vecLength(d);
    Vec3 dir = u;
    if (len > 1e-300) {
        const Vec3 unit = d / len;
        if (vecLength(unit) >= 0.5) dir = unit;
    }
    return newDimensionObject({k, k + dir * r, p}, diameter ? DimKind::Diameter : DimKind::Radius);
}

}  // namespace

std::unique_ptr<Tool> newRadDimTool(bool diameter) { return std::make_unique<RadDimTool>(diameter); }

Object radiusDimension(const Object& circle, const Vec3& p, bool diameter) {
    const Plane& plane = circle.frame.get();
    Object o = dimensionOfCircle(plane.origin, circle.p0, plane.u, p, diameter);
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
    Object o = dimensionOfCircle(hit.arc.centre, hit.arc.radius, {1, 0, 0}, p, diameter);
    // The window's scale taken out, as for the lengths measured through it,
    // so that the text gives the size in the model.
    const double ds = sheets.page.scale > 0 ? sheets.page.scale : 1.0;
    const double unit = model.unit > 0 ? model.unit : 1.0;
    if (hit.windowScale > 0) o.p2 = unit * hit.windowScale / ds;
    o.extras.edit().dimAnchors = std::vector<int32_t>{-hit.windowId, -1, -1};
    return o;
}
