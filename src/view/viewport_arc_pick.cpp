/*
 * Finds the arc in a sheet's viewport windows that passes nearest the cursor. The cursor's ray is
 * cut with the sheet plane z = 0, each arc gives its point nearest that spot, and the candidates
 * are compared in pixels. The view must have been set up beforehand, since both the ray and the
 * projections read its derived fields.
 */
#include "view/viewport_arc_pick.h"

#include <cmath>
#include <memory>

#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_arcs.h"
#include "view/pick.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

double screenDistance(gfx::Vec2 a, gfx::Vec2 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The point of the arc nearest the sheet point p: along the direction to p
// when that lies within the arc, else the nearer end.
Vec3 nearestOnArc(const SheetArc& arc, Vec3 p) {
    const double dx = p.x - arc.centre.x, dy = p.y - arc.centre.y;
    const double len = std::hypot(dx, dy);
    // At the centre there is no direction to follow, so the arc's start stands in; the negated
    // test also catches NaN.
    if (!(len > 1e-300)) return sheetArcPoint(arc, 0);
    // With centre (0, 0), radius 5 and p = (6, 8), the length is 10 and the radial point (3, 4).
    const Vec3 radial{arc.centre.x + dx / len * arc.radius, arc.centre.y + dy / len * arc.radius, 0};
    if (arc.full || onSheetArc(arc, radial)) return radial;
    const Vec3 a = sheetArcPoint(arc, 0), b = sheetArcPoint(arc, 1);
    return vecLength(a - p) <= vecLength(b - p) ? a : b;
}

}  // namespace

bool pickViewportArc(const Document& sheets, const Document& model, const View& view, gfx::Vec2 cursor,
                     WindowArcHit& hit) {
    if (!view.isSheet) return false;
    Vec3 origin, dir;
    screenRay(view, cursor, origin, dir);
    // A ray parallel to the sheet never meets z = 0, and the division below would blow up.
    if (!(std::fabs(dir.z) > 1e-12)) return false;
    const double t = -origin.z / dir.z;
    const Vec3 p{origin.x + dir.x * t, origin.y + dir.y * t, 0};
    const double tolerance = pickTolerance();
    const double scale = sheets.page.scale > 0 ? sheets.page.scale : 1;
    // Starting at the tolerance makes one comparison serve as both limit and contest; on equal
    // distances the earlier arc stays.
    double best = tolerance;
    bool found = false;
    for (const std::shared_ptr<const Object>& w : sheets.objects) {
        if (!w || w->annot != AnnotViewport || !isShown(sheets, *w)) continue;
        const Box3 box = viewportFrameBox(*w);
        if (boxIsEmpty(box)) continue;
        gfx::Vec2 lo, hi;
        if (!worldToScreen(view, {box.min.x, box.min.y, 0}, lo) || !worldToScreen(view, {box.max.x, box.max.y, 0}, hi))
            continue;
        // Screen y runs downwards, so the box's minimum corner projects to the larger y; fmin and
        // fmax put the bounds in order.
        if (cursor.x < std::fmin(lo.x, hi.x) - tolerance || cursor.x > std::fmax(lo.x, hi.x) + tolerance ||
            cursor.y < std::fmin(lo.y, hi.y) - tolerance || cursor.y > std::fmax(lo.y, hi.y) + tolerance)
            continue;
        const ViewportDrawing* drawing = projectViewport(*w, model, scale, true);
        if (!drawing) continue;
        for (const SheetArc& arc : drawing->arcs) {
            gfx::Vec2 s;
            if (!worldToScreen(view, nearestOnArc(arc, p), s)) continue;
            const double d = screenDistance(s, cursor);
            if (d < best) {
                best = d;
                found = true;
                // The hit is written only on an improvement, so a miss leaves the caller's record
                // untouched.
                hit.windowId = w->id;
                hit.windowScale = w->extras->vp->scale;
                hit.arc = arc;
            }
        }
    }
    return found;
}

bool pickViewportArc(const View& view, gfx::Vec2 cursor, WindowArcHit& hit) {
    // Held in a local so that a filtered copy of the model outlives the search.
    const std::shared_ptr<const Document> model = visibleDocument(activeDocument(), &modelDocument());
    if (!model) return false;
    return pickViewportArc(activeDocument(), *model, view, cursor, hit);
}
