/*
 * Draws the tool bars docked on the four sides of the window and runs their clicks, menus and
 * drags. addToolbarsToLayout reports the room the bars need to the window layout; dragBars then
 * paints the resulting zones, side columns through drawColumnZone and rows through drawRowZone.
 * While painting, these record a BarHit per bar in the shared DragState, and a press on a title or
 * grip arms a drag there. runBarDrag reads those hits to choose the landing place, so it must run
 * after the zones are drawn, and drawBarDropTarget shows its choice.
 */
#include "app/bars/toolbar.h"

#include <algorithm>
#include <cmath>

#include "app/bars/bar_drop_target.h"
#include "app/input/dispatcher.h"
#include "app/input/frame_input.h"
#include "app/menus/menu_items.h"
#include "app/menus/toolbar_menus.h"
#include "gfx/input.h"
#include "gfx/shapes.h"
#include "gfx/window.h"
#include "help/tool_map.h"
#include "ui/icon_button.h"
#include "ui/key_chords.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "view/view_frame.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"
#include "workspace/actions.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

float r(float v) { return float(uiPx(v)); }
// Takes the scale as an argument, unlike r above, so the layout functions that use it depend on
// their arguments alone. Adding 0.5 and truncating rounds to nearest for lengths that are not
// negative.
float rs(float v, float scale) { return float(int(v * scale + 0.5f)); }

// One bar drawn this frame: its zone, grip, block and last rectangles.
struct BarHit {
    // For a column bar, grip and last are both the title and block spans the whole bar with its
    // margins. For a row bar, grip and block are the handle and last ends up as its final button.
    int bar = 0;
    int zone = 0;
    gfx::Rect grip{}, block{}, last{};
};

// How far each side column (left, right) is scrolled, in pixels: a column
// taller than its zone scrolls with the wheel so that every button can be
// reached in a small window.
float& columnScroll(int zone) {
    static float scroll[2] = {0, 0};
    // The positions live across frames; drawColumnZone clamps them again each time it draws, so a
    // shorter column or a taller zone corrects a stale value.
    return scroll[zone == kDockRight ? 1 : 0];
}

// bar is set by a press and dragging only once the pointer has moved far enough, so a press alone
// moves nothing. zone and before hold the landing place, with before at -1 when no bar follows it.
// The hits and drawnText are rebuilt by dragBars in each frame.
struct DragState {
    int bar = -1;
    bool dragging = false;
    gfx::Vec2 press{};
    int zone = -1;
    int before = -1;
    std::vector<BarHit> hits;
    // The buttons and titles drawn this frame, as layout lines.
    std::string drawnText;
};

DragState& drag() {
    static DragState d;
    return d;
}

int spaceBit() { return sheetsActive() ? kToolInSheets : kToolInModel; }

// The registry entries of a group usable in the current space, in order.
std::vector<int> barTools(int bar) {
    std::vector<int> out;
    const auto& reg = toolRegistry();
    for (size_t i = 0; i < reg.size(); ++i)
        if (reg[i].group == bar && (reg[i].spaces & spaceBit())) out.push_back(int(i));
    return out;
}

bool contains(gfx::Rect rc, gfx::Vec2 p) {
    // The right and bottom edges are excluded, so a point on the line shared by two zones belongs
    // to just one of them.
    return p.x >= rc.x && p.x < rc.x + rc.width && p.y >= rc.y && p.y < rc.y + rc.height;
}

gfx::Color withAlpha(Color3 c, int alpha) { return gfx::Color{c.r, c.g, c.b, std::uint8_t(alpha)}; }

void fill(gfx::Rect rc, gfx::Color c) { uiRoundRect(rc, 0, c); }

void drawBarGrip(gfx::Rect rc, bool vertical, bool highlighted) {
    // The lower limit of 1.5 keeps the dots visible at small scales. The loops place six dots: two
    // columns of three when vertical, two rows of three otherwise.
    const float d = std::max(r(1.6f), 1.5f);
    const gfx::Color c = highlighted ? theme().accent : theme().textFaint;
    const float cx = rc.x + rc.width / 2, cy = rc.y + rc.height / 2;
    for (int a = -1; a <= 1; a += 2)
        for (int i = -1; i <= 1; ++i) {
            const float x = vertical ? cx + float(a) * r(2) : cx + float(i) * r(3.5f);
            const float y = vertical ? cy + float(i) * r(3.5f) : cy + float(a) * r(2);
            fill({x - d / 2, y - d / 2, d, d}, c);
        }
}

// The family of the variant table named like the tool, or null.
const ToolVariantGroup* familyOf(const std::string& name) {
    for (const ToolVariantGroup& g : toolVariantNames())
        if (name == g.base) return &g;
    return nullptr;
}

// The button is lit for its own tool and for any variant of its family.
bool toolIsActive(const ToolEntry& e) {
    const Tool* t = activeTool();
    if (!t) return false;
    // The direct match covers tools without a family. Otherwise the family whose base is this
    // button's tool is searched, so the base button stays lit while one of its variants is in use.
    if (t->name == e.name) return true;
    if (const ToolVariantGroup* g = familyOf(e.name))
        for (const char* member : g->names)
            if (t->name == member) return true;
    return false;
}

// The small triangle in the bottom-right corner of a button with variants.
void drawVariantMark(gfx::Rect rc, bool hovered) {
    const float right = rc.x + rc.width, bottom = rc.y + rc.height;
    const gfx::Color c = hovered ? theme().accent : theme().textFaint;
    gfx::fillTriangle({right - r(2), bottom - r(2) - r(5)}, {right - r(2) - r(5), bottom - r(2)},
                      {right - r(2), bottom - r(2)}, c);
}

std::string toolTooltip(const ToolEntry& e) {
    std::string tip = e.name + "  —  " + e.description;
    const std::string aliases = tooltipAliasesText(e.name);
    if (!aliases.empty()) tip += "  ·  " + aliases;
    const std::string keys = actionShortcutText(toolActionId(e.name));
    if (!keys.empty()) tip += "  ·  " + keys;
    return tip;
}

void drawToolButton(int index, int bar, gfx::Rect rc) {
    const ToolEntry& e = toolRegistry()[size_t(index)];
    const int size = uiPrefs().bars[size_t(bar)].size;
    // Sizes 0 and 2 are the small and large ones, and other values fall to the middle size, as in
    // barButtonSize: icons of 18, 22 and 28 in buttons of 27, 34 and 42.
    const float iconSize = size == 0 ? r(18) : size == 2 ? r(28) : r(22);
    const bool onTop = uiPrefs().bars[size_t(bar)].side == kDockTop;
    drag().drawnText += layoutRectLine("herramienta " + e.name, rc);
    if (iconButton(rc, e.icon, toolIsActive(e), toolTooltip(e), true, onTop, false, iconSize))
        runAction(toolActionId(e.name));
    const std::vector<int> variants = toolVariantsOf(e.name);
    if (!variants.empty()) drawVariantMark(rc, uiHover(rc));
    FrameInput& in = frameInput();
    if (in.rightPressed && uiHover(rc)) {
        // A right click opens the variants when the tool has some, else the bar's own menu. The
        // bar's menu stays within reach in the first case through the last palette item.
        if (variants.empty()) openPopup({in.mouseX, in.mouseY}, barMenu(bar));
        else openVariantPalette(variants, bar, rc);
    }
}

// The hover, right click and press of a bar's title or grip.
void barTitleInput(int bar, gfx::Rect rc, const std::string& tip) {
    drag().drawnText += layoutRectLine("barra " + uiPrefs().bars[size_t(bar)].name, rc);
    if (!uiHover(rc)) return;
    FrameInput& in = frameInput();
    in.tooltip = tip;
    in.tooltipX = rc.x;
    in.tooltipY = rc.y;
    in.tooltipWidth = rc.width;
    in.tooltipHeight = rc.height;
    in.tooltipBelow = uiPrefs().bars[size_t(bar)].side == kDockTop;
    cursorRequest() = int(gfx::Cursor::ResizeAll);
    if (in.rightPressed) {
        openPopup({in.mouseX, in.mouseY}, barMenu(bar));
        return;
    }
    // Only arms the drag: the bar and the press point are kept here, and runBarDrag decides later
    // whether the movement is a drag. Marking the click as taken stops other code that checks
    // clickTaken from using it.
    if (in.leftPressed && !in.clickTaken) {
        in.clickTaken = true;
        DragState& d = drag();
        d.bar = bar;
        d.dragging = false;
        d.press = {in.mouseX, in.mouseY};
    }
}

gfx::Color bandColor(const BarState& b) { return withAlpha(b.color, themeIsDark() ? 70 : 52); }

void drawColumnZone(int z, const DockZone& zone) {
    const Theme& t = theme();
    const gfx::Font& small = uiFontSmall();
    const float T = float(small.baseSize);
    const int cols = std::max(zone.columns, 1);
    const std::vector<int> shown = [z] {
        std::vector<int> out;
        for (int b : barsOnSide(uiPrefs().bars, z))
            if (barHasVisibleTools(b)) out.push_back(b);
        return out;
    }();
    // The column scrolls when it is taller than the zone: the wheel over the
    // zone moves it, and it never scrolls past its own end.
    std::vector<ColumnBar> column;
    // Counts and button sizes come from the same calls as the drawing loop below, and
    // columnContentHeight adds the same gaps. If the two drifted apart, the scroll range would end
    // short of the last button or past it.
    for (int b : shown) column.push_back({int(barTools(b).size()), barButtonSize(uiPrefs().bars[size_t(b)].size)});
    const float content = columnContentHeight(column, cols, T, uiScale());
    const gfx::Rect zoneRect{zone.x, zone.y, zone.width, zone.height};
    float& scroll = columnScroll(z);
    // The wheel counts only with the pointer over this zone, so the two side columns scroll
    // independently.
    const float wheel = uiHover(zoneRect) ? gfx::mouseWheel() : 0.f;
    scroll = scrolledColumn(scroll, wheel, content, zone.height, uiScale());
    // What lies outside the zone (under the command line, above the top
    // bar) is left out, never drawn where a click meant for it would land.
    const float top = zone.y, bottom = zone.y + zone.height;
    float y = zone.y + r(8) - scroll;
    for (int b : shown) {
        const BarState& bar = uiPrefs().bars[size_t(b)];
        const float S = barButtonSize(bar.size);
        const std::vector<int> tools = barTools(b);
        // Division rounded up: 7 tools in 2 columns need (7 + 1) / 2 = 4 rows.
        const int rows = (int(tools.size()) + cols - 1) / cols;
        const float N = r(5) + T + float(rows) * S;
        const float gx = zone.x + r(10), gy = y + T + r(5);
        // Bars are placed downwards, so once a block starts below the zone the remaining ones do
        // too.
        if (y - r(4) >= bottom) break;
        if (bar.hasColor) {
            // The band is clipped to the zone instead of being left out, so a partly scrolled bar
            // keeps its colour behind the buttons still shown. In the left zone it is one pixel
            // narrower, since that zone's border line takes up its last pixel column.
            const float bandTop = std::max(y - r(4), top);
            const float bandBottom = std::min(y - r(4) + N + r(8), bottom);
            if (bandBottom > bandTop)
                uiRoundRect({zone.x + r(4), bandTop, zone.width - r(8) - (z == kDockLeft ? 1.f : 0.f),
                             bandBottom - bandTop},
                            r(7), bandColor(bar));
        }
        // The title takes input and records its hit only when it fits in the zone completely, so a
        // bar with its title scrolled away is not among the bars runBarDrag looks at.
        if (y >= top && y + T + r(4) <= bottom) {
            const bool dragged = drag().bar == b && drag().dragging;
            uiText(bar.name, zone.x + r(10) + r(2), y, dragged ? t.textFaint : t.textDim, small);
            const gfx::Rect title{zone.x + r(10), y, zone.width - r(20), T + r(4)};
            const gfx::Rect grip{zone.x + zone.width - r(20), y + r(1), r(10), T + r(4) - r(2)};
            drawBarGrip(grip, false, uiHover(title) || dragged);
            barTitleInput(b, title,
                          "Barra «" + bar.name +
                              "»: arrastra su título para llevarla a otro lado; clic derecho para ocultarla o cambiar "
                              "su tamaño y su color");
            drag().hits.push_back({b, z, title, {zone.x, y - r(4), zone.width, N + r(8)}, title});
        }
        for (size_t i = 0; i < tools.size(); ++i) {
            const int col = int(i) % cols, row = int(i) / cols;
            const float by = gy + float(row) * S;
            // Rows above the zone are skipped, as later ones may still be in view; the first row
            // reaching past the bottom ends the loop, because those after it lie lower still. A
            // button is drawn whole or not at all.
            if (by < top) continue;
            if (by + S > bottom) break;
            drawToolButton(tools[i], b, {gx + float(col) * S, by, S, S});
        }
        y = gy + float(rows) * S + r(8);
    }
    // Where the column stands within its whole height: a thin bar along the
    // zone's inner edge while it scrolls.
    if (content > zone.height + 0.5f) {
        // The thumb has the zone's share of the content. With a zone of 400 and content of 800 it
        // is 200 tall, and a scroll of 200 puts it 200 * 200 / 400 = 100 below the top. The
        // condition above keeps the divisor over 0.5.
        const float thumb = std::max(zone.height * zone.height / content, r(24));
        const float at = zone.y + (zone.height - thumb) * scroll / (content - zone.height);
        const float x = z == kDockLeft ? zone.x + zone.width - r(5) : zone.x + r(2);
        uiRoundRect({x, at, r(3), thumb}, r(1.5f), t.textFaint);
    }
}

void drawRowZone(int z, const DockZone& zone) {
    const Theme& t = theme();
    std::vector<DockItem> items;
    layoutDockSide(z, zone.x, zone.y, zone.width, &items);
    int previousBar = -1;
    // Bands and separators are painted in a pass of their own, before the grips and buttons that
    // go on top of them.
    for (const DockItem& it : items) {
        const BarState& bar = uiPrefs().bars[size_t(it.bar)];
        if (it.rect.y + it.rect.height > zone.y + zone.height + 0.5f) continue;
        if (bar.hasColor) fill(it.rect, bandColor(bar));
        // Only a bar's first item gets a line, and not at the start of a row: items there begin 8
        // from the zone's edge, below the limit of 12. The line stands 6 before the item, in the
        // middle of the 12 gap that layoutDockRows leaves.
        if (it.bar != previousBar && it.rect.x - zone.x > r(12))
            fill({it.rect.x - r(6), it.rect.y + r(6), 1, it.rect.height - r(12)}, t.border);
        previousBar = it.bar;
    }
    for (const DockItem& it : items) {
        const BarState& bar = uiPrefs().bars[size_t(it.bar)];
        if (it.tool < 0) {
            const bool dragged = drag().bar == it.bar && drag().dragging;
            drawBarGrip(it.rect, true, uiHover(it.rect) || dragged);
            barTitleInput(it.bar, it.rect,
                          "Barra «" + bar.name +
                              "»: arrastra el asa para llevarla a otro lado; clic derecho para ocultarla o cambiar su "
                              "tamaño y su color");
            drag().hits.push_back({it.bar, z, it.rect, it.rect, it.rect});
        } else {
            drawToolButton(it.tool, it.bar, it.rect);
            // Overwritten with each tool, so it ends as the bar's final button. This relies on
            // layoutDockRows giving the grip before the tools, since the grip is what creates the
            // hit.
            for (BarHit& h : drag().hits)
                if (h.bar == it.bar) h.last = it.rect;
        }
    }
}

// The drag of a bar: start after a move of 5, cancel, drop.
void runBarDrag() {
    DragState& d = drag();
    if (d.bar < 0) return;
    FrameInput& in = frameInput();
    const gfx::Vec2 mouse{in.mouseX, in.mouseY};
    if (!in.leftDown || in.leftReleased) {
        if (d.dragging && d.zone >= 0) {
            std::vector<BarState>& bars = uiPrefs().bars;
            BarState& bar = bars[size_t(d.bar)];
            const bool wasVisible = bar.visible;
            // A bar hidden in the meantime is shown again, and that alone counts as a change, even
            // when placeBar reports that its place is the same.
            bar.visible = true;
            const bool changed = placeBar(bars, d.bar, d.zone, d.before);
            if (changed || !wasVisible) {
                barsChanged();
                // Indexed by dock side, so the texts must stay in the order of the side constants:
                // left, right, top, bottom.
                const char* where[4] = {"a la izquierda", "a la derecha", "arriba", "abajo"};
                setStatus("Barra «" + bar.name + "» " + where[d.zone] + ".");
            }
        }
        d.bar = -1;
        d.dragging = false;
        return;
    }
    if (!d.dragging) {
        // Below 5 scaled pixels it is still a plain press. The frame that passes the limit goes on
        // to set zone and before, so a drag never ends with the place left by an earlier one.
        if (std::hypot(mouse.x - d.press.x, mouse.y - d.press.y) < r(5)) return;
        d.dragging = true;
    }
    cursorRequest() = int(gfx::Cursor::ResizeAll);
    bool escape = false;
    for (const QueuedKey& k : keyQueue())
        if (k.key == gfx::kKeyEscape) escape = true;
    if (in.rightPressed || escape) {
        d.bar = -1;
        d.dragging = false;
        setStatus("Arrastre de la barra cancelado.");
        return;
    }
    const WindowLayout& layout = windowLayout();
    d.zone = -1;
    for (int z = 0; z < 4; ++z) {
        // Sides without bars can have a zone of no size, which is passed over here; the nearest
        // edge of the view area is then used, and that is how a bar reaches an empty side.
        const DockZone& zone = layout.dockZones[size_t(z)];
        if (zone.width >= 1 && zone.height >= 1 && contains({zone.x, zone.y, zone.width, zone.height}, mouse)) {
            d.zone = z;
            break;
        }
    }
    if (d.zone < 0) d.zone = nearestDockSide(viewAreaRect(layout), mouse);
    d.before = -1;
    for (const BarHit& h : d.hits) {
        if (h.zone != d.zone || h.bar == d.bar) continue;
        const bool column = d.zone == kDockLeft || d.zone == kDockRight;
        // The hits are in drawing order, so the first match is the bar to insert before. In a
        // column the block's middle decides: for one at 100 with height 80 the limit is 140, and a
        // pointer at 130 goes before it. In rows, a grip in a lower row matches, or one in the
        // pointer's row up to 6 px left of it.
        const bool after = column ? h.block.y + h.block.height / 2 > mouse.y
                                  : (h.grip.y > mouse.y ||
                                     (h.grip.y + h.grip.height >= mouse.y && h.grip.x + r(6) > mouse.x));
        if (after) {
            d.before = h.bar;
            break;
        }
    }
}

// Where the dragged bar would land: the zone, the insertion mark among the
// zone's other bars and the bar's name beside the pointer.
void drawBarDropTarget() {
    const DragState& d = drag();
    if (d.bar < 0 || !d.dragging || d.zone < 0) return;
    const WindowLayout& layout = windowLayout();
    const DockZone& zone = layout.dockZones[size_t(d.zone)];
    const bool column = d.zone == kDockLeft || d.zone == kDockRight;
    DropTargetScene scene;
    scene.side = d.zone;
    scene.zone = {zone.x, zone.y, zone.width, zone.height};
    scene.viewArea = viewAreaRect(layout);
    scene.leftZoneWidth = layout.leftZoneWidth;
    scene.rightDockWidth = layout.rightDockWidth;
    for (const BarHit& h : d.hits) {
        if (h.zone != d.zone || h.bar == d.bar) continue;
        // Tested before the bar is added, so the size of the list is the index that bar is about
        // to get. The dragged bar is left out, and the index counts only the others.
        if (h.bar == d.before) scene.following = int(scene.bars.size());
        scene.bars.push_back(column ? DropBar{h.block, h.block} : DropBar{h.grip, h.last});
    }
    const FrameInput& in = frameInput();
    scene.mouse = {in.mouseX, in.mouseY};
    scene.name = draggedBarName();
    scene.screenWidth = float(gfx::windowSize().width);
    scene.scale = uiScale();
    drawDropTarget(scene);
}

}  // namespace

// Shared by the measuring and the drawing code, so that both leave out the same bars: hidden ones,
// those on a collapsed side and those without tools in the current space. An index out of range or
// above 8 gives false.
bool barHasVisibleTools(int b) {
    const std::vector<BarState>& bars = uiPrefs().bars;
    if (b < 0 || b >= int(bars.size()) || b > 8) return false;
    const BarState& bar = bars[size_t(b)];
    if (!bar.visible) return false;
    const ViewSelection& sel = viewSelection();
    if (bar.side == kDockLeft && sel.leftZoneCollapsed) return false;
    if (bar.side == kDockRight && sel.rightPanelCollapsed) return false;
    return !barTools(b).empty();
}

float barButtonSize(int size) { return size == 0 ? r(27) : size == 2 ? r(42) : r(34); }

// At scale 1 with a font of 12, one bar of 5 tools with buttons of 34 in 2 columns has 3 rows and
// gives 8 + 12 + 5 + 102 + 8 = 135.
float columnContentHeight(const std::vector<ColumnBar>& bars, int columns, float smallFont, float scale) {
    const int cols = std::max(columns, 1);
    float h = rs(8, scale);
    for (const ColumnBar& b : bars) {
        const int rows = (std::max(b.toolCount, 0) + cols - 1) / cols;
        h += smallFont + rs(5, scale) + float(rows) * b.buttonSize + rs(8, scale);
    }
    return h;
}

// A positive wheel value moves back towards the top, by 40 scaled pixels per unit. With content of
// 800 in a zone of 400, a scroll of 380 and a wheel of -1 give 420, held at 400. A column that
// fits returns 0, and values that are not finite are dropped before the clamp.
float scrolledColumn(float scroll, float wheel, float contentHeight, float zoneHeight, float scale) {
    const float most = std::max(contentHeight - zoneHeight, 0.0f);
    if (std::isfinite(wheel)) scroll -= wheel * rs(40, scale);
    if (!std::isfinite(scroll)) scroll = 0;
    return std::clamp(scroll, 0.0f, most);
}

// Fills rows from left to right and returns the height used; a null items only measures. At scale
// 1, y 0 and width 200, with buttons of 34, bars of 3 and 2 tools run past the right limit of 192
// at the last button. It goes to a second row at 4 + 34 + 2 = 40, and the height is 4 + 40 + 34 =
// 78.
float layoutDockRows(const std::vector<RowBar>& bars, float x, float y, float width, float scale,
                     std::vector<DockItem>* items) {
    const float left = x + rs(8, scale), right = x + width - rs(8, scale);
    float rowY = y + rs(4, scale), cursor = left, rowHeight = 0;
    bool placed = false;
    auto newRow = [&] {
        cursor = left;
        rowY += rowHeight + rs(2, scale);
        rowHeight = 0;
    };
    for (const RowBar& b : bars) {
        const float S = b.buttonSize;
        // The gap separates bars within a row, so a bar that opens a row gets none.
        if (cursor > left) cursor += rs(12, scale);
        // Asks for room for the grip and one button together, so a grip is not left alone at the
        // end of a row. The test against left avoids an empty row when the width is too small even
        // for one item.
        if (cursor + rs(10, scale) + S > right && cursor > left) newRow();
        if (items) items->push_back({-1, b.bar, {cursor, rowY, rs(10, scale), S}});
        cursor += rs(10, scale);
        for (int tool : b.tools) {
            if (cursor + S > right && cursor > left) newRow();
            if (items) items->push_back({tool, b.bar, {cursor, rowY, S, S}});
            cursor += S;
            rowHeight = std::max(rowHeight, S);
            placed = true;
        }
    }
    // Without a single tool placed the height is 0, so an empty side takes no room from the views.
    return placed ? rs(4, scale) + rowY + rowHeight - y : 0;
}

// Both the measuring in addToolbarsToLayout and the drawing in drawRowZone come through here,
// which keeps the reserved height equal to the rows drawn for the same width.
float layoutDockSide(int side, float x, float y, float width, std::vector<DockItem>* items) {
    std::vector<RowBar> rows;
    for (int b : barsOnSide(uiPrefs().bars, side))
        if (barHasVisibleTools(b)) rows.push_back({b, barButtonSize(uiPrefs().bars[size_t(b)].size), barTools(b)});
    return layoutDockRows(rows, x, y, width, uiScale(), items);
}

// Must fill the side columns before it measures the rows, because their width depends on the
// columns.
void addToolbarsToLayout(LayoutInput& in) {
    for (int side = 0; side < 2; ++side) {
        in.sideBars[size_t(side)].clear();
        for (int b : barsOnSide(uiPrefs().bars, side))
            if (barHasVisibleTools(b))
                in.sideBars[size_t(side)].push_back(
                    {int(barTools(b).size()), barButtonSize(uiPrefs().bars[size_t(b)].size)});
    }
    // The rows' width is the view area's, known once the side columns are.
    WindowLayout scratch;
    // The selection and the view records are copied, so this trial layout leaves the live ones as
    // they are. Only the width of the top zone is used from it, for the top and the bottom rows
    // alike.
    ViewSelection sel = viewSelection();
    auto views = viewRecords();
    layoutScreen(in, scratch, sel, views);
    const float width = scratch.dockZones[kDockTop].width;
    in.topDockHeight = layoutDockSide(kDockTop, 0, 0, width);
    in.bottomDockHeight = layoutDockSide(kDockBottom, 0, 0, width);
}

void dragBars() {
    DragState& d = drag();
    // Emptied before drawing, so the hits and layout lines describe this frame only and a bar that
    // has gone cannot be chosen as a neighbour.
    d.hits.clear();
    d.drawnText.clear();
    FrameInput& in = frameInput();
    const std::int32_t previousLayer = in.layer;
    // During a drag the whole call works on layer 3; the earlier layer is put back at the end, so
    // code that runs afterwards is not left on the raised one.
    if (toolbarDragged()) in.layer = 3;
    const WindowLayout& layout = windowLayout();
    const Theme& t = theme();
    for (int z = 0; z < 4; ++z) {
        const DockZone& zone = layout.dockZones[size_t(z)];
        if (zone.width < 1 || zone.height < 1) continue;
        fill({zone.x, zone.y, zone.width, zone.height}, t.panel);
        // The border goes on the side facing the views: the right edge of the left zone, the lower
        // edge of the top one, and so on.
        gfx::Rect edge{};
        if (z == kDockLeft) edge = {zone.x + zone.width - 1, zone.y, 1, zone.height};
        if (z == kDockRight) edge = {zone.x, zone.y, 1, zone.height};
        if (z == kDockTop) edge = {zone.x, zone.y + zone.height - 1, zone.width, 1};
        if (z == kDockBottom) edge = {zone.x, zone.y, zone.width, 1};
        fill(edge, t.border);
        if (z <= kDockRight)
            drawColumnZone(z, zone);
        else
            drawRowZone(z, zone);
    }
    runBarDrag();
    drawBarDropTarget();
    in.layer = previousLayer;
}

bool toolbarDragged() { return drag().bar >= 0 && drag().dragging; }

const std::string& toolbarLayoutText() { return drag().drawnText; }

// Gives the name from the press onwards, before toolbarDragged turns true, and an empty string
// when no bar is held.
std::string draggedBarName() {
    const int b = drag().bar;
    return b >= 0 && b < int(uiPrefs().bars.size()) ? uiPrefs().bars[size_t(b)].name : std::string();
}

// Compares the distances to the four edge lines. In an area of 1000 by 600 at the origin, the
// point (20, 590) is 20 from the left and 10 from the bottom, so the bottom wins. On equal
// distances left goes before right, the sides before top, and top before bottom.
int nearestDockSide(gfx::Rect v, gfx::Vec2 p) {
    const float dl = std::abs(p.x - v.x), dr = std::abs(p.x - (v.x + v.width));
    const float dt = std::abs(p.y - v.y), db = std::abs(p.y - (v.y + v.height));
    int side = dl <= dr ? kDockLeft : kDockRight;
    float best = std::min(dl, dr);
    if (dt < best) {
        side = kDockTop;
        best = dt;
    }
    if (db < best) side = kDockBottom;
    return side;
}

// Official aliases come first, then the user's own marked with an asterisk, as in "L, li*". A tool
// without aliases gives an empty text, which the callers test before adding a separator.
std::string tooltipAliasesText(const std::string& toolName) {
    std::string out;
    for (const std::string& a : officialAliasesOf(toolName)) out += (out.empty() ? "" : ", ") + a;
    for (const std::string& a : ownAliasesOf(toolName)) out += (out.empty() ? "" : ", ") + a + "*";
    return out;
}

std::vector<int> toolVariantsOf(const std::string& toolName) {
    std::vector<int> out;
    const ToolVariantGroup* g = familyOf(toolName);
    if (!g) return out;
    const auto& reg = toolRegistry();
    // The result follows the order of the family's table, not that of the registry. A member not
    // usable in the current space is left out, and a tool that is not the base of a family gives
    // an empty list.
    for (const char* member : g->names)
        for (size_t i = 0; i < reg.size(); ++i)
            if (reg[i].name == member) {
                if (reg[i].spaces & spaceBit()) out.push_back(int(i));
                break;
            }
    return out;
}

std::vector<MenuItem> variantPaletteItems(const std::vector<int>& variants, int bar, gfx::Rect button) {
    std::vector<MenuItem> items;
    const auto& reg = toolRegistry();
    const Tool* active = activeTool();
    for (int index : variants) {
        if (index < 0 || size_t(index) >= reg.size()) continue;
        const ToolEntry& e = reg[size_t(index)];
        MenuItem m;
        m.label = e.name;
        m.icon = e.icon;
        m.ticked = active && active->name == e.name;
        m.tooltip = e.name;
        const std::string aliases = tooltipAliasesText(e.name);
        if (!aliases.empty()) m.tooltip += "  \u00b7  " + aliases;
        m.tooltip += "  \u2014  " + e.description;
        // Holds its own copy of the name, because the action runs when the item is picked, after
        // this function and its local reference have ended.
        m.action = [name = e.name] { runAction(toolActionId(name)); };
        items.push_back(std::move(m));
    }
    items.push_back(menuSeparator());
    // Keeps the bar index and the button's rectangle by value for the same reason, and opens the
    // bar's menu under the button the palette came from.
    items.push_back(menuEntry("Opciones de la barra\u2026", [bar, button] {
        openPopup({button.x, button.y + button.height}, barMenu(bar));
    }));
    return items;
}

void openVariantPalette(const std::vector<int>& variants, int bar, gfx::Rect button) {
    if (bar < 0 || bar >= int(uiPrefs().bars.size())) return;
    openPopup({button.x, button.y + button.height}, variantPaletteItems(variants, bar, button));
    // The palette fields are set after openPopup, so that they apply to the popup just opened.
    PopupMenu& p = popupMenu();
    p.paletteMode = true;
    p.anchorRect = button;
    // Beside the button, away from the window's edge the bar sits on.
    switch (uiPrefs().bars[size_t(bar)].side) {
        case kDockLeft: p.anchorSide = 2; break;
        case kDockRight: p.anchorSide = 3; break;
        case kDockBottom: p.anchorSide = 1; break;
        default: p.anchorSide = 0; break;
    }
}
