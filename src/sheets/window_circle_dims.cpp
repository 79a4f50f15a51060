#include "sheets/window_circle_dims.h"

#include <cmath>
#include <memory>
#include <vector>

#include "model/dimension.h"
#include "model/document.h"
#include "model/object.h"
#include "sheets/dimension_anchors.h"
#include "sheets/viewport_projection.h"

namespace {

bool isWindowCircleDimension(const Object& o) {
    if (o.annot != AnnotDimension || o.controlPoints.size() < 3) return false;
    const DimKind type = dimensionKind(o);
    const std::vector<int32_t>& a = *o.extras->dimAnchors;
    return (type == DimKind::Radius || type == DimKind::Diameter) && a.size() == 3 && a[0] < 0 && a[0] != INT32_MIN && a[1] == -1 &&
           a[2] == -1;
}

// The arc of the drawing that a circle dimension whose circle lay at the
// model centre (u, v) with that model radius stands on, among those whose
// model centre lies within the radius: the nearest of its own radius (the
// fitted radii within a thousandth), else the closest in radius and
// place (the sum of the two differences). Its score (into score when given)
// ranks every arc of the dimension's own radius before any other: the
// distance for those, the reach plus the sum for the others. None when no
// arc is that near.
const SheetArc* arcNear(const ViewportDrawing& drawing, double u, double v, double radius, double* score = nullptr) {
    const double slack = 1e-3 * radius + 1e-9;
    const double reach = radius + slack;
    const SheetArc* best = nullptr;
    double bestScore = 0;
    for (const SheetArc& arc : drawing.arcs) {
        const double apart = std::hypot(arc.modelCentreX - u, arc.modelCentreY - v);
        if (apart > reach) continue;
        const double off = std::fabs(arc.modelRadius - radius);
        const double score = off <= slack ? apart : reach + off + apart;
        if (!best || score < bestScore) {
            best = &arc;
            bestScore = score;
        }
    }
    if (score) *score = bestScore;
    return best;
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
        const SheetArc* best = arcNear(*projectViewport(*w, model, ds, true), u, v, radius);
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

int32_t carryWindowCircleDimensions(Document& sheets, const Object& before, const Object& after, const Document* model) {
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
    // A model that moved as a whole moves the window's view centre with it:
    // its holes then show where they showed, and a circle dimension whose
    // circle matches better at its paper place than at its model place (where
    // another circle may lie within its radius, or none) stays.
    const ViewportDrawing* drawing = model ? projectViewport(after, *model, ds, true) : nullptr;
    auto staysOnPaper = [&](const Object& dim) {
        if (!drawing) return false;
        const std::vector<Vec3>& pts = *dim.controlPoints;
        const double radius = vecLength(pts[1] - pts[0]) / from.factor;
        const double u = (pts[0].x - from.centreX) / from.factor + from.offsetX;
        const double v = (pts[0].y - from.centreY) / from.factor + from.offsetY;
        double onModel = 0, onPaper = 0;
        const bool atModel = arcNear(*drawing, u, v, radius, &onModel) != nullptr;
        const bool atPaper = arcNear(*drawing, (pts[0].x - to.centreX) / to.factor + to.offsetX,
                                   (pts[0].y - to.centreY) / to.factor + to.offsetY, radius, &onPaper) != nullptr;
        return atPaper && (!atModel || onPaper < onModel - 1e-9);
    };
    // The same for a window's own point of another dimension: it stays when
    // it lies better on the new drawing at its paper place (a hole's centre
    // rather than a line, a line rather than nothing) than where it is
    // carried.
    double tolerance = -1;
    auto pointStaysOnPaper = [&](const Vec3& p) {
        if (!drawing) return false;
        if (tolerance < 0) {
            const Box3 box = sheets.bounds(false);
            tolerance = boxIsEmpty(box) ? 1e-6 : 1e-6 * (boxDiagonal(box) + 1);
        }
        return windowDrawingPointKind(*drawing, p, tolerance) > windowDrawingPointKind(*drawing, carried(p), tolerance);
    };
    const std::vector<std::shared_ptr<const Object>> list = sheets.objects;
    int32_t moved = 0;
    for (const std::shared_ptr<const Object>& o : list) {
        if (!o || o->annot != AnnotDimension) continue;
        Object copy = *o;
        bool changed = false;
        if (isWindowCircleDimension(*o)) {
            if (-o->extras->dimAnchors[0] != after.id || staysOnPaper(*o)) continue;
            for (Vec3& p : copy.controlPoints.edit()) {
                const Vec3 q = carried(p);
                changed = changed || vecLength(q - p) > 1e-12;
                p = q;
            }
        } else {
            // The window's own points of other dimensions (a hole's centre,
            // a line's middle) go the same way; the points anchored nowhere
            // (the line's place) too when every anchored point is such a
            // point of this window, else by half the two measured points'
            // shift. The length factor follows the window's new scale.
            const std::vector<int32_t>& anchors = *o->extras->dimAnchors;
            if (anchors.size() != 3 * o->controlPoints.size()) continue;
            bool any = false, all = true;
            int32_t firstWindow = 0;
            for (size_t i = 0; i < anchors.size(); i += 3) {
                if (anchors[i] == 0) continue;
                if (firstWindow == 0 && anchors[i] < 0 && anchors[i] != INT32_MIN) firstWindow = -anchors[i];
                const bool ours = isWindowPointAnchor(anchors, i) && -anchors[i] == after.id;
                any = any || ours;
                all = all && ours;
            }
            if (!any) continue;
            std::vector<Vec3>& pts = copy.controlPoints.edit();
            // A point that lies on the new drawing at its paper place (a
            // hole's centre there) and less well at its place in the model
            // stays: the model moved as a whole with the view's centre and
            // the point follows the part as its vertices do.
            bool kept = false;
            std::vector<bool> stays(pts.size(), false);
            for (size_t i = 0; i < pts.size(); ++i)
                if (isWindowPointAnchor(anchors, 3 * i) && -anchors[3 * i] == after.id && pointStaysOnPaper(pts[i])) {
                    stays[i] = true;
                    kept = true;
                }
            Vec3 shift{0, 0, 0};
            for (size_t i = 0; i < pts.size(); ++i) {
                const bool ours = isWindowPointAnchor(anchors, 3 * i) && -anchors[3 * i] == after.id;
                if (stays[i] || (!ours && !(all && !kept && anchors[3 * i] == 0))) continue;
                const Vec3 q = carried(pts[i]);
                if (ours && i < 2) shift += q - pts[i];
                changed = changed || vecLength(q - pts[i]) > 1e-12;
                pts[i] = q;
            }
            if ((!all || kept) && isLinearDimension(dimensionKind(copy)))
                for (size_t i = 2; i < pts.size() && i < 4; ++i)
                    if (anchors[3 * i] == 0) pts[i] += shift * 0.5;
            if (firstWindow == after.id && copy.p2 > 0 && to.factor != from.factor) {
                copy.p2 *= to.factor / from.factor;
                changed = true;
            }
        }
        if (!changed) continue;
        sheets.replace(copy.id, std::move(copy));
        ++moved;
    }
    return moved;
}
