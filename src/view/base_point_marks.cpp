/*
 * Marks, over one view, the base points of the groups touched by the selection. The selection is
 * first reduced to distinct group ids; each id is then looked up in the active document, its point
 * projected through the view and stroked as six screen-space lines inside the pane's scissor.
 */
#include "view/base_point_marks.h"

#include <algorithm>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "ui/theme.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

std::vector<int32_t> selectedGroupIds(const Document& doc) {
    std::vector<int32_t> ids;
    for (int32_t id : doc.selection) {
        const auto obj = doc.find(id);
        if (obj && obj->groupId != 0) ids.push_back(obj->groupId);
    }
    // Sorting puts equal ids side by side, which unique needs; ten selected members of one group
    // then give one mark.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void drawBasePointMarks(const View& view) {
    if (!(view.pane.width >= 4)) return;
    // The drag of the selection (the move tool that takes the release)
    // shows the objects moving; marks of where they were would mislead.
    if (Tool* tool = activeTool(); tool && tool->takesDragRelease()) return;
    const Document& doc = activeDocument();
    const std::vector<int32_t> groups = selectedGroupIds(doc);
    if (groups.empty()) return;
    const float s = uiScale();
    // Adding 0.5 before the cut rounds the arms to whole pixels: at a scale of 1.5 the cross gets
    // 11 and the diamond 6.
    const float e = float(int(7 * s + 0.5f)), a = float(int(4 * s + 0.5f)), width = 1.3f * s;
    const gfx::Color c = view.isSheet ? theme().paperHighlight : theme().modelAccent;
    gfx::flush();
    gfx::setScissor(int(view.pane.x), int(view.pane.y), int(view.pane.width), int(view.pane.height));
    for (int32_t id : groups) {
        const Group* g = doc.findGroup(id);
        gfx::Vec2 p;
        if (!g || !g->hasBasePoint || !worldToScreen(view, g->basePoint, p)) continue;
        const float x = p.x, y = p.y;
        gfx::drawThickLine({x - e, y}, {x + e, y}, width, c);
        gfx::drawThickLine({x, y - e}, {x, y + e}, width, c);
        gfx::drawThickLine({x, y - a}, {x + a, y}, width, c);
        gfx::drawThickLine({x + a, y}, {x, y + a}, width, c);
        gfx::drawThickLine({x, y + a}, {x - a, y}, width, c);
        gfx::drawThickLine({x - a, y}, {x, y - a}, width, c);
    }
    gfx::flush();
    gfx::resetScissor();
}
