#include "tools/editing/rad_dim_tool.h"

#include <cmath>
#include <string>
#include <utility>

#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "tools/editing/dim_tool.h"
#include "view/pick.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

constexpr int kRadius = 3, kDiameter = 5;

class RadDimTool : public Tool {
public:
    explicit RadDimTool(bool diameter) : diameter_(diameter) {}

    int pickMode() override { return 0; }
    std::string prompt() override { return circle_ ? "Posición del texto de la cota" : "Haz clic en un círculo o un arco"; }
    bool noSnap() override { return !circle_; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (!circle_) {
            const View* view = pointerView();
            const int32_t id = view ? pickObject(*view, pointerPosition(), kPickCurves) : -1;
            std::shared_ptr<const Object> o = id >= 0 ? activeDocument().find(id) : nullptr;
            if (o && (o->prim == PrimCircle || o->prim == PrimArc)) {
                circle_ = o;
                setStatus("");
            } else {
                setStatus("Eso no es un círculo ni un arco.");
            }
            return;
        }
        pushUndo();
        activeDocument().add(radiusDimension(*circle_, point, diameter_));
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!circle_) return;
        Object o = radiusDimension(*circle_, cursor, diameter_);
        o.recompute();
        out.ghostObjects.push_back(std::move(o));
    }

private:
    bool diameter_;
    std::shared_ptr<const Object> circle_;
};

}  // namespace

std::unique_ptr<Tool> newRadDimTool(bool diameter) { return std::make_unique<RadDimTool>(diameter); }

Object radiusDimension(const Object& circle, const Vec3& p, bool diameter) {
    const Plane& plane = circle.frame.get();
    const Vec3 k = plane.origin;
    const double r = circle.p0;
    const Vec3 d = p - k;
    const double len = vecLength(d);
    Vec3 dir = plane.u;
    if (len > 1e-300) {
        const Vec3 unit = d / len;
        if (vecLength(unit) >= 0.5) dir = unit;
    }
    Object o = newDimensionObject({k, k + dir * r, p}, diameter ? kDiameter : kRadius);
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
