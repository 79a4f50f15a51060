/*
 * Lays out, draws and handles the row of sheet tabs in one pass per frame. drawPageTabs measures
 * the page names, lets layoutPageTabs turn the widths into rectangles, then draws each tab and
 * acts on its clicks at once through the page commands. While drawing, it appends what it shows to
 * one static string, which pageTabsLayoutText hands out until the next frame rewrites it.
 */
#include "app/bars/page_tabs.h"
#include "app/commands/view_commands.h"

#include <algorithm>
#include <cmath>

#include "app/commands/page_commands.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "ui/icon_button.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/window_layout.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// The icon of the new-sheet button.
constexpr int kNewSheetIcon = 46;

// Rounds a scaled length to whole pixels: 5 at scale 1.25 is 6.25 and gives 6.
float spx(float base, float scale) { return float(int(base * scale + 0.5f)); }

std::string& layoutText() {
    static std::string text;
    return text;
}

}  // namespace

// Works from its arguments alone. At scale 1, with bar.x 0 and a name 60 wide, the first tab spans
// 8 to 90 and the next starts at 94.
PageTabsLayout layoutPageTabs(gfx::Rect bar, const std::vector<float>& nameWidths, float scale) {
    PageTabsLayout out;
    const float top = bar.y + spx(3, scale), height = bar.height - spx(6, scale);
    float x = bar.x + spx(8, scale);
    for (float w : nameWidths) {
        const float width = std::min(w + spx(22, scale), spx(170, scale));
        // Stops at the first tab that does not fit instead of trying narrower ones, so the result
        // is a prefix of the names and a tab's position is its page index.
        if (x + width > bar.x + bar.width - spx(40, scale)) break;
        out.tabs.push_back({x, top, width, height});
        x += width + spx(4, scale);
    }
    out.newSheetButton = {x, top, height, height};
    return out;
}

void drawPageTabs() {
    std::string& text = layoutText();
    // Cleared before the early returns, so a hidden bar leaves an empty text and not the lines of
    // an older frame.
    text.clear();
    const gfx::Rect bar = windowLayout().pageTabsRect;
    if (bar.width < 4 || bar.height < 4) return;
    const Document& doc = activeDocument();
    if (!doc.holdsSheets) return;
    const Theme& t = theme();
    const float s = uiScale();
    gfx::fillRect(bar, t.panel);
    gfx::fillRect({bar.x, bar.y, bar.width, 1}, t.border);

    const int count = pageCount(doc);
    std::vector<std::string> names;
    std::vector<float> widths;
    for (int i = 0; i < count; ++i) {
        names.push_back(doc.pageName(i));
        // Measured in the regular font for the current page too, although that one is drawn bold,
        // so a tab keeps its width when it becomes current.
        widths.push_back(uiTextWidth(names.back(), uiFont()));
    }
    const PageTabsLayout tabs = layoutPageTabs(bar, widths, s);
    FrameInput& in = frameInput();
    for (size_t i = 0; i < tabs.tabs.size(); ++i) {
        const gfx::Rect r = tabs.tabs[i];
        const int index = int(i);
        const bool current = index == doc.activePage;
        const bool hover = uiHover(r);
        const float radius = spx(5, s);
        uiRoundRect(r, radius, current ? t.control : hover ? t.hover : t.panel);
        if (current) {
            uiRoundRectOutline(r, radius, t.border);
            const float underlineTop = r.y + r.height - std::round(2.5f * s);
            gfx::fillRect({r.x + spx(6, s), underlineTop, r.width - spx(12, s), spx(2, s)}, t.accent);
        }
        const gfx::Font& font = current ? uiFontBold() : uiFont();
        uiTextFit(names[i], {r.x + spx(11, s), r.y, r.width - spx(16, s), r.height}, current ? t.text : t.textDim,
                  font);
        text += layoutRectLine("pestaña " + std::to_string(index + 1), r);
        text += "nombre de pestaña " + std::to_string(index + 1) + "\t" + names[i] + "\n";
        if (!hover) continue;
        uiTooltip(r, names[i] + "  —  clic: abrir · doble clic: renombrar · clic derecho: más");
        // The press is marked as taken before the command runs, so that code checking clickTaken
        // later in the frame does not act on it again.
        if (in.leftPressed && !in.clickTaken) {
            in.clickTaken = true;
            if (in.doubleClick)
                renamePage(index);
            else
                switchToPage(index);
        } else if (in.rightPressed) {
            in.rightPressed = false;
            // Opens the menu above the tab, as the bar lies at the bottom: at scale 1 its top is 4
            // + 7 * 28 = 200 px higher than the tab's.
            const float menuTop = r.y - (spx(4, s) + 7 * spx(28, s));
            pageMenu(index, {r.x, menuTop});
        }
    }
    text += layoutRectLine("botón lámina nueva", tabs.newSheetButton);
    if (iconButton(tabs.newSheetButton, kNewSheetIcon, false, "Lámina nueva (mismo formato y cajetín)")) newPage();
    if (count >= 2) {
        const std::string label = std::to_string(count) + " láminas · el PDF las lleva todas";
        const gfx::Font& small = uiFontSmall();
        uiText(label, bar.x + bar.width - spx(10, s) - uiTextWidth(label, small),
               bar.y + (bar.height - float(small.baseSize)) / 2, t.textFaint, small);
    }
    text += "lámina actual\t" + std::to_string(doc.activePage + 1) + "\n";
    text += "láminas\t" + std::to_string(count) + "\n";
}

const std::string& pageTabsLayoutText() { return layoutText(); }
