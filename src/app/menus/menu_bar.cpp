/*
 * Lays out and draws the menu bar, turns the mouse into opening, switching or closing a menu, and
 * offers openers that put freshly built lists in the popup. Each frame drawMenuBar measures the
 * titles, finds the hovered one, asks menuBarDecision and acts through openPopup or closePopup. It
 * shares the popup and the frame input with the rest of the interface, and changes the input's
 * layer only while it works. A title's index is also the menu number for menuItems and the popup's
 * owner.
 */
#include "app/menus/menu_bar.h"

#include "app/menus/menu_appearance.h"
#include "app/menus/menu_items.h"
#include "app/menus/menu_view.h"
#include "app/menus/toolbar_menus.h"
#include "gfx/window.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"

namespace {

// Rounds to whole pixels: 6 at scale 1.25 is 7.5 and becomes 8. Adding a half before the cut suits
// only values that are not negative.
float scaled(float base, float scale) { return float(int(base * scale + 0.5f)); }

// Where the menus opened from a menu item go: under "Edición" or "Ver".
gfx::Vec2 underTitle(float baseX) { return {float(uiPx(baseX)), menuBarBottom()}; }

gfx::Vec2 popupPlace() { return popupMenu().position; }

}  // namespace

const std::vector<std::string>& menuBarTitles() {
    static const std::vector<std::string> titles{"Archivo", "Edición", "Ver", "Predeterminados", "Ayuda"};
    return titles;
}

std::vector<gfx::Rect> menuBarTitleRects(const std::vector<float>& widths, float scale, float barHeight) {
    std::vector<gfx::Rect> rects;
    float x = scaled(6, scale);
    for (float w : widths) {
        // At scale 1, text widths 40 and 50 give titles 58 and 68 wide at x = 6 and x = 66.
        const float width = w + scaled(18, scale);
        rects.push_back({x, scaled(3, scale), width, barHeight - scaled(6, scale)});
        x += width + scaled(2, scale);
    }
    return rects;
}

MenuBarAction menuBarDecision(int hovered, int openTitle, bool pressed) {
    if (hovered < 0) return MenuBarAction::None;
    if (pressed) return hovered == openTitle ? MenuBarAction::Close : MenuBarAction::Open;
    if (openTitle >= 0 && hovered != openTitle) return MenuBarAction::Open;
    return MenuBarAction::None;
}

float menuBarBottom() { return windowLayout().menuBarHeight; }

void drawMenuBar() {
    const WindowLayout& layout = windowLayout();
    const Theme& t = theme();
    const float h = layout.menuBarHeight;
    if (h < 1) return;
    uiRoundRect({0, 0, float(layout.windowWidth), h}, 0, t.panel);

    FrameInput& in = frameInput();
    PopupMenu& popup = popupMenu();
    // ownerMenu counts only while the popup is open.
    const int openTitle = popup.open ? popup.ownerMenu : -1;
    const std::int32_t previousLayer = in.layer;
    // The titles react on the popup's layer while one of their menus is open.
    if (openTitle >= 0) in.layer = 1;

    const gfx::Font& font = uiFont();
    const auto& titles = menuBarTitles();
    std::vector<float> widths;
    for (const std::string& title : titles) widths.push_back(uiTextWidth(title, font));
    const std::vector<gfx::Rect> rects = menuBarTitleRects(widths, uiScale(), h);
    int hovered = -1;
    for (size_t i = 0; i < rects.size(); ++i)
        if (uiHover(rects[i])) hovered = int(i);
    for (size_t i = 0; i < rects.size(); ++i) {
        const gfx::Rect& r = rects[i];
        if (int(i) == openTitle)
            uiRoundRect(r, float(uiPx(5)), t.active);
        else if (int(i) == hovered)
            uiRoundRect(r, float(uiPx(5)), t.hover);
        uiText(titles[i], r.x + float(uiPx(9)), r.y + (r.height - float(font.baseSize)) / 2, t.text, font);
    }
    // A click that something else took earlier in the frame does not act on the titles.
    const bool pressed = in.leftPressed && !in.clickTaken;
    switch (menuBarDecision(hovered, openTitle, pressed)) {
        case MenuBarAction::Open:
            // Switching by hover gets here without a press and leaves the click flag alone.
            if (pressed) in.clickTaken = true;
            openPopup({rects[size_t(hovered)].x, h}, menuItems(hovered), hovered);
            break;
        case MenuBarAction::Close:
            in.clickTaken = true;
            closePopup();
            break;
        case MenuBarAction::None: break;
    }
    // A return between the layer change and this line would leave later code in the frame on the
    // popup's layer.
    in.layer = previousLayer;
}

void openPopupAtMouse(const std::vector<MenuItem>& items) {
    const FrameInput& in = frameInput();
    openPopup({in.mouseX, in.mouseY}, items);
}

void openCatVisibilityMenu() { openPopup(underTitle(60), catVisibilityMenu()); }
void openCatSelectMenu() { openPopup(underTitle(60), catSelectMenu()); }
void openSavedViewsMenu() { openPopup(underTitle(110), savedViewsMenu()); }
void openToolbarsMenu() { openPopup(underTitle(110), barsMenu()); }
void openAccentMenu() { openPopup(underTitle(110), accentMenu()); }
void openFontMenu() { openPopup(underTitle(110), fontMenu()); }
void openBackgroundMenu(bool is3d) { openPopup(underTitle(110), backgroundMenu(is3d)); }

// The position is read before openPopup runs, so the new list lands where the menu it replaces
// stood.
void openBarsMenuHere() { openPopup(popupPlace(), barsMenu()); }
void openBarMenuHere(int bar) { openPopup(popupPlace(), barMenu(bar)); }
void openBarMenuBelow(int bar, gfx::Rect button) { openPopup({button.x, button.y + button.height}, barMenu(bar)); }
