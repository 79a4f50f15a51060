#include "sheets/window_circle_dims.h"

#include <cmath>
#include <memory>
#include <vector>

#include "model/dimension.h"
#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"

namespace {

bool isWindowCircleDimension(const Object& o) {
    if (o.annot != AnnotDimension || o.controlPoints.size() < 3) return false;
    const DimKind type = dimensionKind(o);
    const std::vector<int32_t>& a = *o.extras->dimAnchors;
    return (type == DimKind::Radius || type == DimKind::Diameter) && a.size() == 3 && a[0] < 0 && a[0] != INT32_MIN && a[1] == -1 &&
           a[2] == -1;
}

}  // namespace

int32_t followWindowCircleDimensions(Document& sheets, const Document& model) {
    const double ds = sheets.page.scale > 0 && std::isfinite(sheets.page.scale) ? sheets.page.scale : 1;
    const double unit = model.unit > 0 ? model.unit : 1;
    const std::vector<std::shared_ptr<const Object>> list = sheets.objects;
    int32_t changed = 0;
    for (const std::shared_ptr<const Object>& o : list) {
        if (!o || !isWindowCircleDimension(*o)) continue;
        const std::shared_ptr<const Object> w = sheets.find(-o->extras->dimAnchors[0]);
        ViewCamera camera;
        if (!w || w->annot != AnnotViewport || !viewportCamera(w->extras->vp, camera) || camera.frame.perspective)
            continue;
        // Where the dimension's circle lay in the view's model units: its
        // length factor still holds the window's scale it was drawn at.
        const PaperFrame frame = viewportPaperFrame(*w, camera, ds);
        const double oldFactor = o->p2 > 0 ? o->p2 / unit : frame.factor;
        if (!(oldFactor > 0) || !(frame.factor > 0)) continue;
        const std::vector<Vec3>& pts = *o->controlPoints;
        const double u = (pts[0].x - frame.centreX) / oldFactor + frame.offsetX;
        const double v = (pts[0].y - frame.centreY) / oldFactor + frame.offsetY;
        const double radius = vecLength(pts[1] - pts[0]) / oldFactor;
        const ViewportDrawing* drawing = projectViewport(*w, model, ds, true);
        const SheetArc* best = nullptr;
        double bestScore = 0;
        for (const SheetArc& arc : drawing->arcs) {
            const double apart = std::hypot(arc.modelCentreX - u, arc.modelCentreY - v);
            if (apart > radius + 1e-9) continue;
            const double score = std::fabs(arc.modelRadius - radius) + apart;
            if (!best || score < bestScore) {
                best = &arc;
                bestScore = score;
            }
        }
        if (!best) continue;
        const double factor = unit * w->extras->vp->scale / ds;
        const double current = vecLength(pts[1] - pts[0]);
        if (vecLength(best->centre - pts[0]) <= 1e-9 && std::fabs(best->radius - current) <= 1e-9 &&
            std::fabs(factor - o->p2) <= 1e-12 * factor)
            continue;
        Object copy = *o;
        const Vec3 dir = current > 0 ? (pts[1] - pts[0]) * (1 / current) : Vec3{1, 0, 0};
        std::vector<Vec3>& edit = copy.controlPoints.edit();
        edit[2] = best->centre + (pts[2] - pts[0]) * (frame.factor / oldFactor);
        edit[0] = best->centre;
        edit[1] = best->centre + dir * best->radius;
        copy.p2 = factor;
        sheets.replace(copy.id, std::move(copy));
        ++changed;
    }
    return changed;
}

int32_t carryWindowCircleDimensions(Document& sheets, const Object& before, const Object& after) {
    if (before.id != after.id || before.annot != AnnotViewport || after.annot != AnnotViewport) return 0;
    const double ds = sheets.page.scale > 0 && std::isfinite(sheets.page.scale) ? sheets.page.scale : 1;
    ViewCamera oldCamera, newCamera;
    if (!viewportCamera(before.extras->vp, oldCamera) || oldCamera.frame.perspective ||
        !viewportCamera(after.extras->vp, newCamera) || newCamera.frame.perspective)
        return 0;
    const PaperFrame from = viewportPaperFrame(before, oldCamera, ds), to = viewportPaperFrame(after, newCamera, ds);
    if (!(from.factor > 0) || !(to.factor > 0)) return 0;
    auto carried = [&](const Vec3& p) {
        const double u = (p.x - from.centreX) / from.factor + from.offsetX;
        const double v = (p.y - from.centreY) / from.factor + from.offsetY;
        return Vec3{(u - to.offsetX) * to.factor + to.centreX, (v - to.offsetY) * to.factor + to.centreY, p.z};
    };
    const std::vector<std::shared_ptr<const Object>> list = sheets.objects;
    int32_t moved = 0;
    for (const std::shared_ptr<const Object>& o : list) {
        if (!o || !isWindowCircleDimension(*o) || -o->extras->dimAnchors[0] != after.id) continue;
        Object copy = *o;
        bool changed = false;
        for (Vec3& p : copy.controlPoints.edit()) {
            const Vec3 q = carried(p);
            changed = changed || vecLength(q - p) > 1e-12;
            p = q;
        }
        if (!changed) continue;
        sheets.replace(copy.id, std::move(copy));
        ++moved;
    }
    return moved;
}
