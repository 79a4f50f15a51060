/*
 * Runs the tool map window: its state, its opening and closing, and the drawing that also handles
 * input in the same pass. openMapa resets the shared state and builds the map from the tool
 * registry; drawMapa then runs once per frame, reads the search field, buttons and wheel, lays the
 * rows out again if needed, and draws them. The rows point into the map held in that same state,
 * so the two must be replaced together. A click on a tool closes the window and opens the glossary
 * at its name.
 */
#include "help/tool_map_window.h"

#include <algorithm>
#include <cmath>

#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "help/glossary.h"
#include "help/help_window.h"
#include "help/tool_map_export.h"
#include "platform/log.h"
#include "ui/icon_atlas.h"
#include "ui/scrollbar.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "workspace/tool_registry.h"

namespace {

// The window's widgets react on the layer of the overlay windows.
constexpr std::int32_t kMapLayer = 2;
const std::string kSearchField(kMapSearchField);

float px(float base) { return float(uiPx(base)); }

// The right and bottom edges do not belong to the rectangle, so a point on the border of two
// adjoining ones is inside just one.
bool inside(gfx::Rect r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }


// At either end of the range the step stays as it was, so another press or wheel turn causes no
// new layout.
void setStep(ToolMapWindowState& s, int step) { s.mapIconStep = std::clamp(step, 0, kMapIconSteps - 1); }

// Lays the rows out again when the list width, the scale, the icon step or
// the search changed. A new search starts at the top; anything else keeps
// the relative scroll.
void layOutIfChanged(ToolMapWindowState& s, const ToolMapGeometry& g) {
    // The list height is not compared, because it does not affect the rows; drawMapa works out
    // maxScroll from it on each pass.
    if (g.listWidth == s.cachedWidth && uiScale() == s.cachedScale && s.mapIconStep == s.cachedStep &&
        s.search == s.cachedSearch)
        return;
    // maxScroll still belongs to the previous layout here. Scrolled 300 of 600 gives 0.5; if the
    // new content exceeds the list by 800, the scroll becomes 400.
    const float fraction = s.maxScroll > 0 ? s.scroll / s.maxScroll : 0;
    ToolMapRows laid = layoutToolMapRows(s.map, s.search, g.listWidth, uiScale(), s.mapIconStep, foldForSearch);
    s.rows = std::move(laid.rows);
    s.contentHeight = laid.contentHeight;
    s.cachedWidth = g.listWidth;
    s.cachedScale = uiScale();
    s.cachedStep = s.mapIconStep;
    // Has to be worked out before cachedSearch is overwritten on the next line, or a new search
    // would never be noticed.
    const bool newSearch = s.search != s.cachedSearch;
    s.cachedSearch = s.search;
    const float room = s.contentHeight - g.list.height;
    s.scroll = newSearch ? 0 : room > 0 ? fraction * room : 0;
}

void drawHeader(const ToolMapRow& row, float left, float top, float width) {
    const Theme& t = theme();
    gfx::drawText(uiFontLargeBold(), row.title, {left, top}, {0, 0}, 0, px(18), 0, t.accent);
    gfx::fillRect({left, top + px(26), width, 2}, t.accentTint);
}

// One cell; returns true when it was clicked in this frame.
bool drawCell(const ToolMapCell& cell, float left, float top, const gfx::Rect& list, int icon) {
    const Theme& t = theme();
    FrameInput& in = frameInput();
    const ToolMapTool& tool = *cell.tool;
    // The frame is inset 2 px at the left and top and is 6 px smaller than the cell, which leaves
    // 4 px at the right and bottom. visibleMapCells repeats these numbers, so change both
    // together.
    const float CX = left + cell.x + px(2), CY = top + px(2);
    const float IW = cell.width - px(6), IH = cell.height - px(6);
    const gfx::Rect inner{CX, CY, IW, IH};
    // The scissor clips the drawing but not the hover test. Without the list check, the hidden
    // part of a half-scrolled cell would react under the header or footer.
    const bool hot = uiHover(inner) && inside(list, in.mouseX, in.mouseY);
    if (hot) uiRoundRect(inner, px(8), t.accentTint);
    else uiRoundRectOutline(inner, px(8), t.border);
    const float side = float(icon);
    drawIcon(tool.icon, {CX + px(10), CY + (IH - side) / 2, side, side}, hot ? t.accent : t.text);
    const float TXL = CX + px(10) + side + px(12), TY = CY + px(7);
    const float TW = CX + IW - TXL - px(8);
    uiTextFit(tool.name, {TXL, TY, TW, px(18)}, t.text, uiFontBold());
    if (!tool.aliases.empty()) uiTextFit(tool.aliases, {TXL, TY + px(18), TW, px(18)}, t.accent, uiFontSmall());
    // Tools with both low bits set get no badge. Of the rest, value 1 reads "3D" and any other
    // "2D".
    if ((tool.spaces & 3) != 3) {
        const char* label = tool.spaces == 1 ? "3D" : "2D";
        const float BW = px(10) + uiTextWidth(label, uiFontSmall());
        const gfx::Rect badge{CX + IW - BW - px(6), CY + px(6), BW, px(16)};
        uiRoundRectOutline(badge, px(8), t.border);
        uiText(label, badge.x + px(5), badge.y + (badge.height - float(uiFontSmall().baseSize)) / 2, t.textFaint,
               uiFontSmall());
    }
    if (!tool.variants.empty())
        uiTextFit(toolMapVariantsText(tool), {TXL, TY + px(36), TW, px(18)}, t.textFaint, uiFontSmall());
    if (!hot) return false;
    uiTooltip(inner, toolMapCellTooltip(tool));
    if (in.leftPressed && !in.clickTaken) {
        // Marks the press as used, so the check at the end of drawMapa does not claim it again.
        in.clickTaken = true;
        return true;
    }
    return false;
}

}  // namespace

// Created on first use and kept until the program ends, so references to it stay valid while its
// contents are replaced.
ToolMapWindowState& toolMapWindowState() {
    static ToolMapWindowState state;
    return state;
}

ToolMapWindowHooks& toolMapWindowHooks() {
    static ToolMapWindowHooks hooks;
    return hooks;
}

// Aliases are joined into one text, official ones first and the user's own marked with a star:
// official "a" and own "b" give "a, b*". Problems that checkToolMap finds go to the log and do not
// stop the map from being returned.
ToolMap buildToolMap() {
    std::vector<ToolMapEntry> entries;
    for (const ToolEntry& e : toolRegistry()) {
        ToolMapEntry m;
        m.name = e.name;
        m.section = e.group;
        m.icon = e.icon;
        m.spaces = e.spaces & 3;
        m.description = e.description;
        for (const std::string& a : officialAliasesOf(e.name)) m.aliases += (m.aliases.empty() ? "" : ", ") + a;
        for (const std::string& a : ownAliasesOf(e.name)) m.aliases += (m.aliases.empty() ? "" : ", ") + a + "*";
        entries.push_back(std::move(m));
    }
    ToolMap map = checkToolMap(entries, barNames());
    for (const std::string& problem : map.problems) appendLog("Mapa de herramientas: " + problem);
    return map;
}

bool isMapaOpen() { return toolMapWindowState().open; }

void openMapa() {
    ToolMapWindowState& s = toolMapWindowState();
    // Starting from a fresh state drops the old rows before the map they point into is replaced,
    // and also resets the search, scroll and icon step.
    s = ToolMapWindowState{};
    s.open = true;
    s.map = buildToolMap();
    // The hook is optional; it is called only when one has been set.
    if (toolMapWindowHooks().closePopup) toolMapWindowHooks().closePopup();
    uiDropFieldEdits();
    buildIconAtlas(mapIconSize(s.mapIconStep, uiScale()));
}

void closeMapa() {
    // An edit is discarded only if it belongs to the search field; one in another field is left
    // alone. The map and rows stay in the state until the next opening.
    if (textEdit().id == kSearchField) textEdit() = TextFieldEdit{};
    toolMapWindowState().open = false;
}

void mapaSearchCommit(const std::string& text) { toolMapWindowState().search = text; }

// Drawing and visibleMapCells both take their geometry from here, so the reported places match
// what is drawn for the same window size.
ToolMapGeometry toolMapWindowGeometry(gfx::Size window) {
    return toolMapGeometry(window, uiScale(), uiTextWidth("Cerrar", uiFont()), uiTextWidth("Exportar…", uiFont()));
}

// Gives the cell frames that lie wholly within the list's height, using the rows and scroll left
// by the last drawMapa. Cells cut off at the top or bottom are left out.
std::vector<MapCellPlace> visibleMapCells(gfx::Size window) {
    const ToolMapWindowState& s = toolMapWindowState();
    std::vector<MapCellPlace> cells;
    if (!s.open) return cells;
    const ToolMapGeometry g = toolMapWindowGeometry(window);
    for (const ToolMapRow& row : s.rows) {
        const float top = g.list.y + px(10) - s.scroll + row.y;
        for (const ToolMapCell& c : row.cells) {
            const gfx::Rect r{g.contentLeft + c.x + px(2), top + px(2), c.width - px(6), c.height - px(6)};
            if (r.y >= g.list.y && r.y + r.height <= g.list.y + g.list.height) cells.push_back({c.tool->name, r});
        }
    }
    return cells;
}

void drawMapa() {
    drawMapa(gfx::windowSize(), gfx::mouseWheel(),
             gfx::isKeyDown(gfx::kKeyLeftControl) || gfx::isKeyDown(gfx::kKeyRightControl));
}

void drawMapa(gfx::Size window, float wheel, bool ctrlHeld) {
    ToolMapWindowState& s = toolMapWindowState();
    if (!s.open) return;
    FrameInput& in = frameInput();
    // Widgets called from here on belong to the window's layer, until the last line of the
    // function sets it back to 0.
    in.layer = kMapLayer;
    const Theme& t = theme();
    gfx::fillRect({0, 0, float(window.width), float(window.height)}, gfx::Color{20, 20, 18, 70});

    const ToolMapGeometry g = toolMapWindowGeometry(window);
    const gfx::Rect& box = g.box;
    uiRoundRect({box.x, box.y + px(6), box.width, box.height}, px(12), gfx::Color{0, 0, 0, 30});
    uiRoundRect(box, px(12), t.panel);
    gfx::drawText(uiFontLargeBold(), "Mapa de herramientas", {box.x + px(26), box.y + px(18) - px(2)}, {0, 0}, 0,
                  px(21), 0, t.text);

    // While the field is edited the cells follow every keystroke.
    uiTextField(g.searchField, kSearchField, s.search, "Buscar herramienta o alias…", mapaSearchCommit);
    // Takes the text being typed before it is committed, so layOutIfChanged sees a different
    // search in this same frame.
    if (textEdit().id == kSearchField) s.search = textEdit().text;
    if (uiButton(g.plus, "+", false)) setStep(s, s.mapIconStep + 1);
    if (uiButton(g.minus, "-", false)) setStep(s, s.mapIconStep - 1);
    for (const gfx::Rect& button : {g.plus, g.minus})
        if (uiHover(button)) uiTooltip(button, "Tamaño de los iconos (Ctrl + rueda también)", true);
    gfx::fillRect({box.x + px(26), box.y + px(58), box.width - px(26) - px(26), 1}, t.border);

    // NaN also passes the test against 0, and a non-finite wheel value would spoil the scroll
    // position for good, hence the isfinite check. With Ctrl the step moves by one however large
    // the wheel value is; otherwise a value of 1 scrolls up 64 px at scale 1.
    if (wheel != 0 && std::isfinite(wheel) && inside(box, in.mouseX, in.mouseY)) {
        if (ctrlHeld) setStep(s, s.mapIconStep + (wheel > 0 ? 1 : -1));
        else s.scroll -= px(64) * wheel;
    }
    // Must come before layOutIfChanged, which sets cachedStep to the current step and would hide
    // the change.
    if (s.mapIconStep != s.cachedStep) buildIconAtlas(mapIconSize(s.mapIconStep, uiScale()));
    layOutIfChanged(s, g);
    // Needs the new contentHeight, so it follows the layout, and precedes the key and scrollbar
    // handling, which both receive it.
    s.maxScroll = std::max(0.0f, s.contentHeight - g.list.height);
    uiScrollByKeys(s.scroll, s.maxScroll, g.list.height, in);

    uiScrollbar(g.box, g.list, s.contentHeight, s.maxScroll, s.scroll, s.scrollbar, in);

    // The rows inside the list area; those wholly above it or starting
    // below it are skipped.
    gfx::setScissor(int(g.list.x), int(g.list.y), int(std::ceil(g.list.width)), int(std::ceil(g.list.height)));
    // A click is only remembered while the rows are drawn and is acted on after the footer, so the
    // frame is finished before the window closes.
    const ToolMapTool* clicked = nullptr;
    const float listBottom = g.list.y + g.list.height;
    const int icon = mapIconSize(s.mapIconStep, uiScale());
    for (const ToolMapRow& row : s.rows) {
        const float top = g.list.y + px(10) - s.scroll + row.y;
        if (top > listBottom || top + row.height < g.list.y) continue;
        if (row.header) {
            drawHeader(row, g.contentLeft, top, g.listWidth);
            continue;
        }
        for (const ToolMapCell& cell : row.cells)
            if (drawCell(cell, g.contentLeft, top, g.list, icon)) clicked = cell.tool;
    }
    if (s.rows.empty())
        uiText("Nada coincide con «" + s.search + "». Prueba con el nombre de la herramienta o con su alias.",
               g.contentLeft + px(2), g.list.y + px(14), t.textDim, uiFont());
    gfx::resetScissor();

    gfx::fillRect({g.contentLeft, g.footerTop, box.width - px(26) - px(26), 1}, t.border);
    uiText("Clic en una herramienta: cómo se usa. Los alias propios llevan *.", g.contentLeft,
           g.footerTop + px(8) + px(9), t.textFaint, uiFontSmall());
    // Both buttons are called before any result is examined, so they are drawn whatever was
    // clicked. A clicked cell takes precedence over closing, and closing over exporting.
    const bool closeClicked = uiButton(g.close, "Cerrar", true);
    const bool exportClicked = uiButton(g.exportButton, "Exportar…", false);
    if (clicked) {
        // A copy, so the name no longer depends on the map in the window's state once the window
        // is closed.
        const std::string name = clicked->name;
        closeMapa();
        openGlossaryAt(name);
    } else if (closeClicked) {
        closeMapa();
    } else if (exportClicked) {
        closeMapa();
        exportMapaDialog(kToolMapVersion);
    }

    // Whatever press no widget took stays with the window: nothing under it
    // reacts, and the window stays open.
    if (s.open && in.leftPressed && !in.clickTaken && in.layer == in.reactLayer) in.clickTaken = true;
    in.layer = 0;
}
