/*
 * Maps each eligible axis line point by point, from paper to model through the old window and from
 * model to paper through the new one. A line is carried whole or left alone, and the sheet changes
 * only through replace, once for each line that really shifted.
 */
#include "sheets/window_axis_lines.h"

#include <memory>
#include <vector>

#include "model/document.h"
#include "model/object_kind.h"
#include "sheets/viewport_projection.h"

namespace {

// Only x and y are tested, so a point's z never keeps its line from being carried.
bool inside(const Box3& box, Vec3 p, double tol) {
    return p.x >= box.min.x - tol && p.x <= box.max.x + tol && p.y >= box.min.y - tol && p.y <= box.max.y + tol;
}

}  // namespace

int32_t carryWindowAxisLines(Document& sheets, const Object& before, const Object& after) {
    if (before.id != after.id || before.annot != AnnotViewport || after.annot != AnnotViewport) return 0;
    const Box3 frame = viewportFrameBox(before);
    if (frame.min.x > frame.max.x || frame.min.y > frame.max.y) return 0;
    const double scale = sheets.page.scale;
    // The list is copied: replacing an object changes the document's.
    const std::vector<std::shared_ptr<const Object>> objects = sheets.objects;
    int32_t moved = 0;
    for (const auto& o : objects) {
        if (o->kind != ObjectKind::AxisLine || o->isMesh || o->annot != AnnotNone || o->points.empty()) continue;
        std::vector<Vec3> points;
        bool carried = true, changed = false;
        for (const Vec3& p : o->points) {
            Vec3 model, paper;
            if (!inside(frame, p, 1e-9) || !vpPaperToModel(before, scale, p, model) ||
                !vpModelToPaper(after, scale, model, paper)) {
                carried = false;
                break;
            }
            // The line keeps its own z, so the shift measured next lies purely in the sheet's
            // plane.
            paper.z = p.z;
            changed = changed || vecLength(paper - p) > 1e-9;
            points.push_back(paper);
        }
        if (!carried || !changed) continue;
        Object copy = *o;
        copy.points = std::move(points);
        sheets.replace(copy.id, std::move(copy));
        ++moved;
    }
    return moved;
}
