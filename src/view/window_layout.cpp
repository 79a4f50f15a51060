/*
 * Divides the window from the outside inwards. layoutScreen fixes the bars and the right panel
 * first, then the side zones, whose column count decides how much width is left, then the top and
 * bottom zones, and gives what remains to the viewport callback, the sheet or the model panes.
 * Each step uses the sizes of the ones before it, so their order matters. The rectangle functions
 * at the end only read a layout that layoutScreen has already filled.
 */
#include "view/window_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstColumns = 3;
constexpr int kMaxColumns = 8;

// A base size at the scale, in whole pixels.
float px(float base, float scale) { return float(int(base * scale + 0.5f)); }

// Columns and width of one side's toolbar zone: the columns grow from 3
// until the bars fit the zone's height, but never past 8.
void sideZone(const std::vector<DockedBar>& bars, float zoneHeight, float smallFont, float scale, int& columns,
              float& width) {
    columns = kFirstColumns;
    width = 0;
    if (bars.empty()) return;
    auto needed = [&](int c) {
        float h = px(8, scale);
        for (const DockedBar& b : bars) {
            // Rounded up so that a part-filled row counts: 7 tools in 3 columns give (7 + 2) / 3 =
            // 3 rows.
            int rows = (std::max(b.toolCount, 0) + c - 1) / c;
            h += px(8, scale) + px(5, scale) + smallFont + float(rows) * b.buttonSize;
        }
        return h;
    };
    while (columns < kMaxColumns && needed(columns) > zoneHeight) ++columns;
    // The largest button sets the width of the whole zone: at scale 1, buttons of 24 and 30 pixels
    // in 3 columns give 20 + 30 * 3 = 110.
    float largest = 0;
    for (const DockedBar& b : bars) largest = std::max(largest, b.buttonSize);
    if (largest > 0) width = px(20, scale) + largest * float(columns);
}

void layoutModelPanes(const LayoutInput& in, gfx::Rect r, WindowLayout& layout, ViewSelection& sel,
                      std::array<View, kViewRecordCount>& views) {
    for (int i = 0; i < 4; ++i) views[size_t(i)].pane = {};
    // A maximised view takes the whole rectangle and returns before paneArea is written, so the
    // earlier value stays.
    if (sel.maximisedView >= 0 && sel.maximisedView < kViewRecordCount) {
        views[size_t(sel.maximisedView)].pane = r;
        return;
    }
    layout.paneArea = r;
    const int count = std::clamp(in.paneCount, 1, 4);
    if (count < 2) {
        int v = sel.activeView >= 0 && sel.activeView < 4 ? sel.activeView : kPerspectiveView;
        views[size_t(v)].pane = r;
    } else {
        const float w = r.width, h = r.height;
        // Each column stops one pixel short of the split, which leaves a 2-pixel gap: with w = 801
        // and splitX = 0.5, sx is 400, the left pane is 399 wide and the right one starts at 401
        // with width 400.
        const float sx = std::floor(float(std::clamp(in.splitX, 0.15, 0.85)) * w);
        views[0].pane = {r.x, r.y, sx - 1, h};
        views[3].pane = {r.x + sx + 1, r.y, w - sx - 1, h};
        if (count >= 3) {
            // Three panes split only the left column; pane 3 keeps the full height until a fourth
            // goes below it.
            const float sy = std::floor(float(std::clamp(in.splitY, 0.15, 0.85)) * h);
            views[0].pane.height = sy - 1;
            views[1].pane = {r.x, r.y + sy + 1, sx - 1, h - sy - 1};
            if (count == 4) {
                views[3].pane.height = sy - 1;
                views[2].pane = {r.x + sx + 1, r.y + sy + 1, w - sx - 1, h - sy - 1};
            }
        }
    }
    // Going to two panes, for example, leaves views 1 and 2 without one, so an active view there
    // gives way to the perspective.
    if (sel.activeView >= 0 && sel.activeView < 4 && views[size_t(sel.activeView)].pane.width < 1)
        sel.activeView = kPerspectiveView;
}

}  // namespace

WindowLayout& windowLayout() {
    static WindowLayout layout;
    return layout;
}

ViewSelection& viewSelection() {
    static ViewSelection sel;
    return sel;
}

void layoutScreen(const LayoutInput& in, WindowLayout& layout, ViewSelection& sel,
                  std::array<View, kViewRecordCount>& views) {
    const float s = in.scale;
    const float W = float(in.width), H = float(in.height);
    // Bars.
    gfx::Rect keptPaneArea = layout.paneArea;
    // Starting from defaults leaves parts this frame does not lay out, such as modeBar or
    // pageTabsRect, empty instead of stale. paneArea is carried over because a maximised view and
    // the sheet layout do not set it.
    layout = WindowLayout{};
    layout.paneArea = keptPaneArea;
    layout.windowWidth = in.width;
    layout.windowHeight = in.height;
    layout.menuBarHeight = px(28, s);
    layout.topBarHeight = px(42, s);
    layout.rightPanelWidth = sel.rightPanelCollapsed ? px(34, s) : px(250, s);
    layout.commandLineHeight = px(34, s);
    layout.updateStripHeight = in.updateOffered ? px(30, s) : 0;
    // The strip counts as status bar, so every later subtraction of statusBarHeight makes room for
    // it: 28 + 30 = 58 at scale 1.
    layout.statusBarHeight = px(28, s) + layout.updateStripHeight;
    const float top = layout.menuBarHeight + layout.topBarHeight;
    const float avail = H - top;

    // 2, 3. Side zones: below the band of the edge buttons (when they sit
    // on top) and above the command line and the status bar, which run the
    // window's whole width: a zone reaching under them would hide its last
    // bars.
    const float band = in.sideButtonsOnTop ? px(34, s) : 0;
    // For a 900-pixel window at scale 1, with buttons on top and no update strip: 830 - 34 - 34 -
    // 28 = 734. A very short window gives 0.
    const float zoneHeight = std::max(
        avail - (in.sideButtonsOnTop ? px(34, s) : px(2, s)) - layout.commandLineHeight - layout.statusBarHeight, 0.0f);
    int columns[2];
    float widths[2];
    for (int side = 0; side < 2; ++side)
        sideZone(in.sideBars[size_t(side)], zoneHeight, in.smallFontSize, s, columns[side], widths[side]);

    // 4, 5.
    layout.leftZoneWidth = sel.leftZoneCollapsed ? px(34, s) : widths[0];
    layout.dockZones[kDockLeft] = {0, top + band, sel.leftZoneCollapsed ? 0 : widths[0], zoneHeight, columns[0]};
    layout.rightDockWidth = widths[1];
    layout.dockZones[kDockRight] = {W - layout.rightPanelWidth - layout.rightDockWidth, top + band,
                                   layout.rightDockWidth, zoneHeight, columns[1]};
    const float viewWidth = W - layout.leftZoneWidth - layout.rightDockWidth - layout.rightPanelWidth;

    // Top and bottom zones share what is left above a view of [160].
    float topH = std::max(in.topDockHeight, 0.0f), bottomH = std::max(in.bottomDockHeight, 0.0f);
    const float room = std::max(avail - layout.commandLineHeight - layout.statusBarHeight - px(160, s), 0.0f);
    // When both do not fit they shrink in proportion, rounded down so the total stays within the
    // room: 300 and 200 in a room of 400 become 240 and 160. The sum is taken before topH changes.
    if (topH + bottomH > room) {
        const float sum = topH + bottomH;
        topH = std::floor(topH * room / sum);
        bottomH = std::floor(bottomH * room / sum);
    }
    layout.dockZones[kDockTop] = {layout.leftZoneWidth, top, viewWidth, topH, 0};
    layout.dockZones[kDockBottom] = {layout.leftZoneWidth,
                                    H - layout.statusBarHeight - layout.commandLineHeight - bottomH, viewWidth,
                                    bottomH, 0};

    // The view area: what the docked zones, the command line and the status
    // bar leave.
    float y0 = top + topH;
    float viewHeight = avail - topH - bottomH - layout.commandLineHeight - layout.statusBarHeight;
    layout.viewArea = {layout.leftZoneWidth, y0, viewWidth, viewHeight};

    // The sheet and viewport-work panes start empty; the space laid out below
    // gives one of them its place.
    views[kSheetView].pane = {};
    views[kViewportWorkView].pane = {};

    // The bar of the template design or of the viewport work.
    if (in.designingTemplate || in.workingInViewport) {
        const float barH = px(34, s);
        layout.modeBar = {layout.leftZoneWidth, y0, viewWidth, barH};
        y0 += barH;
        viewHeight -= barH;
        // A false answer falls through to the layouts below, which then use the rectangle already
        // shortened by the bar.
        if (in.workingInViewport && in.setupViewportWorkView &&
            in.setupViewportWorkView({layout.leftZoneWidth, y0, viewWidth, viewHeight}))
            return;
    }

    // Sheets space: the sheet above its tabs.
    if (in.sheetsSpace) {
        // Without this the model panes would keep their old place under the sheet.
        for (int i = 0; i < 4; ++i) views[size_t(i)].pane = {};
        const float tabs = in.designingTemplate ? 0 : px(30, s);
        views[kSheetView].pane = {layout.leftZoneWidth, y0, viewWidth, viewHeight - tabs};
        layout.pageTabsRect = {layout.leftZoneWidth, y0 + viewHeight - tabs, viewWidth, tabs};
        return;
    }

    // Model space.
    layoutModelPanes(in, {layout.leftZoneWidth, y0, viewWidth, viewHeight}, layout, sel, views);
}

gfx::Rect viewAreaRect(const WindowLayout& l) {
    const float top = l.menuBarHeight + l.topBarHeight;
    return {0, top, float(l.windowWidth) - l.rightPanelWidth,
            float(l.windowHeight) - top - l.commandLineHeight - l.statusBarHeight};
}

gfx::Rect viewLabelRect(const View& v, float scale, float labelWidth) {
    return {v.pane.x + px(6, scale), v.pane.y + px(6, scale), px(30, scale) + labelWidth, px(24, scale)};
}

// The width comes from the layout, so it must match the selection: after a collapse flag flips,
// the old width stays until layoutScreen runs again.
gfx::Rect collapsedStripRect(const WindowLayout& l, const ViewSelection& sel, int side) {
    const float top = l.menuBarHeight + l.topBarHeight;
    const float H = float(l.windowHeight), W = float(l.windowWidth);
    if (side == 0 && sel.leftZoneCollapsed) return {0, top, l.leftZoneWidth, H - top};
    if (side == 1 && sel.rightPanelCollapsed) return {W - l.rightPanelWidth, top, l.rightPanelWidth, H - top};
    return {};
}

// Needs the scale and button placement the layout was computed with. At scale 1 the button is
// centred with (34 - 26) / 2 = 4 pixels above and below, in either place.
gfx::Rect edgeToggleRect(const WindowLayout& l, int side, bool sideButtonsOnTop, float scale) {
    const float size = px(26, scale);
    const float top = l.menuBarHeight + l.topBarHeight;
    const float x = side == 0 ? px(4, scale) : float(l.windowWidth) - size - px(4, scale);
    const float y = sideButtonsOnTop
                        ? top + (px(34, scale) - size) / 2
                        : float(l.windowHeight) - l.statusBarHeight - l.commandLineHeight +
                              (l.commandLineHeight - size) / 2;
    return {x, y, size, size};
}
