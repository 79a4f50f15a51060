/*
 * Keeps the help window's single state object and runs the window one frame at a time. In
 * drawGlossary the search field updates the search text, rebuildIfChanged turns text and width
 * into rows through searchGlossary, the scroll range follows from the new height, and drawHelpRow
 * draws the rows in view and may hand back a jump target. That order matters, since each step uses
 * the result of the one before. helpWindowGeometry gives drawing and visibleIndexChips the same
 * pixel places. Opening replaces the whole state, so the column is empty until a draw builds it.
 */
#include "help/help_window.h"

#include <algorithm>
#include <cmath>

#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "help/help_window_rows.h"
#include "ui/scrollbar.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"

namespace {

// The window's widgets react on the layer of the overlay windows.
constexpr std::int32_t kHelpLayer = 2;
const std::string kSearchField(kGlossarySearchField);

float px(float base) { return float(uiPx(base)); }

// The left and top edges count as inside, the right and bottom ones do not, so rectangles that
// touch share no point.
bool inside(gfx::Rect r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// Builds the column again when the content width, the scale or the search
// changed. A new search starts at the top (also the full help when the
// search is cleared); a new size keeps the relative scroll of the full help.
void rebuildIfChanged(HelpWindowState& s, const HelpWindowGeometry& g) {
    if (g.contentWidth == s.cachedWidth && uiScale() == s.cachedScale && s.search == s.cachedSearch) return;
    const bool newSearch = s.search != s.cachedSearch;
    // Taken before the new column replaces the old height. A scroll of 300 out of 1200 gives 0.25,
    // and with a new room of 2000 the view lands at 500.
    const float fraction = s.maxScroll > 0 && !newSearch ? s.scroll / s.maxScroll : 0;
    HelpColumn column = searchGlossary(s.search, g.contentWidth);
    s.items = std::move(column.items);
    s.anchors = std::move(column.anchors);
    s.contentHeight = column.contentHeight;
    s.cachedWidth = g.contentWidth;
    s.cachedScale = uiScale();
    s.cachedSearch = s.search;
    const float room = s.contentHeight - g.list.height;
    // Search results go back to the top even after a mere resize; a column that fits the list has
    // no room and stays at 0.
    s.scroll = !s.search.empty() ? 0 : room > 0 ? fraction * room : 0;
}

}  // namespace

HelpWindowState& helpWindowState() {
    static HelpWindowState state;
    return state;
}

HelpWindowHooks& helpWindowHooks() {
    static HelpWindowHooks hooks;
    return hooks;
}

bool isGlossaryOpen() { return helpWindowState().open; }

void openGlossary() {
    helpWindowState() = HelpWindowState{};
    helpWindowState().open = true;
    if (helpWindowHooks().closePopup) helpWindowHooks().closePopup();
    uiDropFieldEdits();
}

void openGlossaryAt(std::string_view toolName) {
    openGlossary();
    // Set after openGlossary, whose reset would erase it.
    helpWindowState().search = std::string(toolName);
}

void closeGlossary() {
    // The id test leaves an edit in some other field alone.
    if (textEdit().id == kSearchField) textEdit() = TextFieldEdit{};
    helpWindowState().open = false;
}

HelpWindowGeometry helpWindowGeometry(gfx::Size window) {
    // At scale 1 a window of 1280 by 800 gives a box of 1100 by 770 at (90, 15), content 1036 wide
    // and a list from y 74 to 733, exactly where the footer line is drawn.
    HelpWindowGeometry g;
    const float w = std::min(float(window.width) - px(30), px(1100));
    const float h = std::min(float(window.height) - px(30), px(960));
    g.box = {std::floor((float(window.width) - w) / 2), std::floor((float(window.height) - h) / 2), w, h};
    const float fieldWidth = std::min(0.4f * w, px(280));
    g.searchField = {g.box.x + w - px(26) - fieldWidth, g.box.y + px(18) - px(3), fieldWidth, px(30)};
    g.list = {g.box.x, g.box.y + px(58) + 1, w, h - px(58) - px(52) - 1};
    g.contentLeft = g.box.x + px(26);
    g.contentWidth = w - px(26) - px(26) - px(12);
    const float footerTop = g.box.y + h - px(52);
    const float closeWidth = std::max(px(30) + uiTextWidth("Cerrar", uiFont()), px(92));
    g.closeButton = {g.box.x + w - px(26) - closeWidth, footerTop + px(8), closeWidth, px(32)};
    const float indexWidth = std::max(px(30) + uiTextWidth("Ir al índice", uiFont()), px(110));
    g.indexButton = {g.closeButton.x - px(8) - indexWidth, footerTop + px(8), indexWidth, px(32)};
    return g;
}

std::vector<HelpChipPlace> visibleIndexChips(gfx::Size window) {
    const HelpWindowState& s = helpWindowState();
    std::vector<HelpChipPlace> chips;
    if (!s.open) return chips;
    const HelpWindowGeometry g = helpWindowGeometry(window);
    for (const HelpItem& item : s.items) {
        if (item.kind != HelpItemKind::Index) continue;
        // Repeats the row position used in drawGlossary, and the rectangle below repeats the one
        // in drawIndex; change them together, or the reported places drift from the drawn ones.
        const float top = g.list.y + px(10) - s.scroll + item.y;
        const std::vector<ChipPlace> places = indexChipPlaces(item.chips, g.contentWidth);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const gfx::Rect r{g.contentLeft + places[i].x, top + px(30) * float(places[i].row) + px(2),
                              places[i].width, px(24)};
            if (r.y >= g.list.y && r.y + r.height <= g.list.y + g.list.height) chips.push_back({item.chips[i], r});
        }
    }
    return chips;
}

void drawGlossary() { drawGlossary(gfx::windowSize(), gfx::mouseWheel()); }

void drawGlossary(gfx::Size window, float wheel) {
    HelpWindowState& s = helpWindowState();
    if (!s.open) return;
    FrameInput& in = frameInput();
    // Widgets called from here on belong to this layer until the last line sets it back to 0. A
    // closed window returns earlier and leaves the layer untouched.
    in.layer = kHelpLayer;
    const Theme& t = theme();
    gfx::fillRect({0, 0, float(window.width), float(window.height)}, gfx::Color{20, 20, 18, 70});

    const HelpWindowGeometry g = helpWindowGeometry(window);
    const gfx::Rect& box = g.box;
    uiRoundRect({box.x, box.y + px(6), box.width, box.height}, px(12), gfx::Color{0, 0, 0, 30});
    uiRoundRect(box, px(12), t.panel);
    gfx::drawText(uiFontLargeBold(), "Cómo se usa", {box.x + px(26), box.y + px(18) - px(2)}, {0, 0}, 0,
                  px(19) + px(2), 0, t.text);

    uiTextField(g.searchField, kSearchField, s.search, "Buscar herramienta o alias…",
                [](const std::string& text) { helpWindowState().search = text; });
    // While the field is edited the column follows every keystroke.
    if (textEdit().id == kSearchField) s.search = textEdit().text;
    gfx::fillRect({box.x + px(26), box.y + px(58), box.width - px(26) - px(26), 1}, t.border);

    // Runs after the field, so a letter typed in this frame already filters the rows below, and
    // before the scroll range, which needs the new height.
    rebuildIfChanged(s, g);
    s.maxScroll = std::max(0.0f, s.contentHeight - g.list.height);
    // The wheel works over the whole box, not just the list. The finite test keeps a NaN out of
    // the scroll, from where it would reach every row position.
    if (wheel != 0 && std::isfinite(wheel) && inside(box, in.mouseX, in.mouseY)) s.scroll -= px(64) * wheel;
    uiScrollByKeys(s.scroll, s.maxScroll, g.list.height, in);

    uiScrollbar(g.box, g.list, s.contentHeight, s.maxScroll, s.scroll, s.scrollbar, in);

    // The rows inside the list area; those wholly above it or starting
    // below it are skipped.
    gfx::setScissor(int(g.list.x), int(g.list.y), int(std::ceil(g.list.width)), int(std::ceil(g.list.height)));
    // 0 is a real target, the top of the column, so a negative value stands for no jump.
    float jump = -1;
    const float listBottom = g.list.y + g.list.height;
    for (const HelpItem& item : s.items) {
        const float top = g.list.y + px(10) - s.scroll + item.y;
        if (top + item.height < g.list.y || top > listBottom) continue;
        const float target = drawHelpRow(item, {g.contentLeft, top, g.contentWidth, g.list, &s.anchors});
        if (target >= 0) jump = target;
    }
    gfx::resetScissor();
    // Applied after the loop so that the rows of one frame share one scroll. A heading near the
    // end can lie beyond the range: target 1900 with a maximum of 1500 stops at 1500.
    if (jump >= 0) s.scroll = std::min(s.maxScroll, jump);

    const float footerTop = box.y + box.height - px(52);
    gfx::fillRect({box.x + px(26), footerTop, box.width - px(26) - px(26), 1}, t.border);
    uiText("Los alias propios llevan *. Se cambian en Ver > Alias y atajos de teclado.", box.x + px(26),
           footerTop + px(8) + px(9), t.textFaint, uiFontSmall());
    const bool closeClicked = uiButton(g.closeButton, "Cerrar", true);
    // The button comes last in the condition, so near the top or during a search it is neither
    // drawn nor able to take a click.
    if (s.scroll > px(200) && s.search.empty() && uiButton(g.indexButton, "Ir al índice", false)) s.scroll = 0;
    if (closeClicked) closeGlossary();

    // Whatever press no widget took stays with the window: nothing under it
    // reacts, and the window stays open.
    if (in.leftPressed && !in.clickTaken && in.layer == in.reactLayer) in.clickTaken = true;
    in.layer = 0;
}
