/*
 * Builds one text line per visible gizmo handle by asking gizmoGeometry for the active document in
 * each view and writing a 6 by 6 square around each point.
 */
#include "app/bars/gizmo_layout.h"

#include "model/document.h"
#include "tools/detailing/selection_gizmo.h"
#include "view/view_camera.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"

std::string gizmoLayoutText() {
    if (!gizmoActive()) return {};
    std::string out;
    for (int i = 0; i < kViewRecordCount; ++i) {
        const View& view = viewRecords()[size_t(i)];
        // Written as a negated test so that a NaN width is skipped too, along with panes under 4
        // pixels.
        if (!(view.pane.width >= 4)) continue;
        const GizmoGeometry g = gizmoGeometry(activeDocument(), view);
        if (!g.valid) continue;
        const std::string name = "manipulador " + std::to_string(i);
        out += layoutRectLine(name, {g.screenCentre.x - 3, g.screenCentre.y - 3, 6, 6});
        for (int a = 0; a < 3; ++a) {
            if (!g.arrowShown[size_t(a)]) continue;
            // The middle of the arrow's shaft, well past its first 12 px.
            const gfx::Vec2 tip = g.arrowTip[size_t(a)];
            // A tip 50 px right of the centre gives x = centre + 30.
            const float x = g.screenCentre.x + (tip.x - g.screenCentre.x) * 0.6f;
            const float y = g.screenCentre.y + (tip.y - g.screenCentre.y) * 0.6f;
            out += layoutRectLine(name + " " + gizmoHandleName(1 + a), {x - 3, y - 3, 6, 6});
        }
    }
    return out;
}
