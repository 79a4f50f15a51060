/*
 * Writes a computed layout as one text line per rectangle. The bars and the right panel are
 * rebuilt here from their sizes, while the zones, view area, tabs and panes are taken as they
 * stand, so layoutScreen must have filled both arguments first.
 */
#include "view/window_layout_text.h"

#include <cmath>

std::string layoutRectLine(const std::string& name, gfx::Rect r) {
    // Each number is rounded separately, halves away from zero, so x 10.5 with width 20.5 prints
    // as 11 and 21.
    auto n = [](float v) { return std::to_string(long(std::lround(v))); };
    return name + "\t" + n(r.x) + " " + n(r.y) + " " + n(r.width) + " " + n(r.height) + "\n";
}

std::string windowLayoutText(const WindowLayout& l, const std::array<View, kViewRecordCount>& views) {
    const float W = float(l.windowWidth), H = float(l.windowHeight);
    const float top = l.menuBarHeight + l.topBarHeight;
    // statusBarHeight already contains the update strip, so it is not added again.
    const float bottom = l.commandLineHeight + l.statusBarHeight;
    std::string out;
    out += layoutRectLine("ventana", {0, 0, W, H});
    out += layoutRectLine("barra de menús", {0, 0, W, l.menuBarHeight});
    out += layoutRectLine("barra superior", {0, l.menuBarHeight, W, l.topBarHeight});
    out += layoutRectLine("panel derecho", {W - l.rightPanelWidth, top, l.rightPanelWidth, H - top - bottom});
    out += layoutRectLine("línea de órdenes",
                          {0, H - bottom, W, l.commandLineHeight});
    out += layoutRectLine("barra de estado", {0, H - l.statusBarHeight, W, l.statusBarHeight});
    for (size_t z = 0; z < l.dockZones.size(); ++z) {
        const DockZone& d = l.dockZones[z];
        out += layoutRectLine("zona " + std::to_string(z), {d.x, d.y, d.width, d.height});
    }
    out += layoutRectLine("área de vistas", l.viewArea);
    if (l.pageTabsRect.width >= 1) out += layoutRectLine("pestañas", l.pageTabsRect);
    // The number is the record's index, so skipped records leave gaps: two model panes print as
    // vista 0 and vista 3.
    for (size_t i = 0; i < views.size(); ++i)
        if (views[i].pane.width >= 1 && views[i].pane.height >= 1)
            out += layoutRectLine("vista " + std::to_string(i), views[i].pane);
    return out;
}
