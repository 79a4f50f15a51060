#pragma once

// The one popup of the program, behind every drop-down list: the menus of the
// menu bar, context menus, the lists behind bar buttons, colour choices with
// their swatch grid, and the variant palettes of the docked toolbars. An
// owner fills a list of MenuItem and calls openPopup; the frame loop draws it
// every frame after the command line and status bar and before the modal
// dialog. It is a list, or an icon palette anchored at a toolbar button.
//
// The popup is chosen from with the mouse only: any left press that reaches
// it closes it, and a press on an enabled entry (any swatch or icon cell)
// runs that entry's action after the popup has closed, so the action may open
// another popup or a dialog. While it is open, only it reacts (input layer
// 1). Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "gfx/window.h"
#include "model/color.h"

// One entry; a fresh item is an enabled text entry without extras.
struct MenuItem {
    std::string label{};
    std::string shortcut{};  // key text shown right-aligned in the list ("" none)
    std::function<void()> action{};  // may be empty
    bool separator = false;        // a thin dividing line
    bool ticked = false;           // list: a check mark; palette: the current variant
    bool enabled = true;           // disabled: drawn muted, never chosen
    int swatch = -1;               // ≥ 0: a cell of that colour of the 24-colour palette
    bool hasChip = false;          // a small colour chip before the label
    Color3 chipColor{};
    int icon = -1;        // palette layout: ≥ 0 makes the entry an icon cell
    std::string tooltip{};  // palette layout: shown for a hovered icon cell
    std::string actionId{};  // the registered action the row runs ("" none)
};

// A list entry and a dividing line, the pieces every menu is built of.
MenuItem menuEntry(const std::string& label, std::function<void()> action, bool enabled = true, bool ticked = false,
                   const std::string& shortcut = {});
MenuItem menuSeparator();

struct PopupMenu {
    bool open = false;
    gfx::Vec2 position{};  // top-left corner of the list layout
    std::vector<MenuItem> items{};
    int ownerMenu = -1;  // the menu-bar menu that opened it, -1 for others
    // Pixels by which a list taller than the window is scrolled up; reset
    // by openPopup, kept within popupMaxScroll when drawn.
    float scroll = 0;
    // The palette layout, anchored at a toolbar button: set by the toolbar
    // right after openPopup.
    bool paletteMode = false;
    gfx::Rect anchorRect{};
    int anchorSide = 0;  // 0 below the anchor, 1 above, 2 to its right, 3 to its left
};

// The one popup state.
PopupMenu& popupMenu();
// The view pane whose pane menu is open (-1 none); the view area sets it
// right after opening that menu.
int& labelMenuView();

// Opens the list layout at the position with a copy of the items, replacing
// any popup still open; clears the palette flag and labelMenuView.
void openPopup(gfx::Vec2 position, const std::vector<MenuItem>& items, int ownerMenu = -1);
// Closes the popup without running anything (the dispatcher's Escape, the
// modal dialog opening).
void closePopup();

// Draws the open popup and handles its hover and the press; nothing when it
// is closed. A press already taken by a widget drawn earlier in the frame
// leaves it open, and so does any press while another layer reacts (a
// popup under the modal dialog).
void drawPopupMenu();
// The same in a window of the given size (tests draw without a window),
// without or with this frame's wheel movement (up positive, in notches),
// which scrolls a list taller than the window.
void drawPopupMenu(gfx::Size window);
void drawPopupMenu(gfx::Size window, float wheel);

// The popup's box in a window of W × H pixels at the UI scale, as
// drawPopupMenu places it. Needs the UI fonts (measures text).
// A list taller than the window starts at the top edge and is cut at the
// bottom edge; it never reaches above the window's top edge by a pull-back.
gfx::Rect popupRect(const PopupMenu& popup, int windowWidth, int windowHeight);
// The entries of an open palette as drawPopupMenu places them in that
// window: the item's index and its rectangle (icon cells, then text rows;
// separators left out). Empty for a list layout.
struct PopupEntryPlace {
    std::size_t item = 0;
    gfx::Rect rect{};
};
std::vector<PopupEntryPlace> paletteEntryPlaces(const PopupMenu& popup, int windowWidth, int windowHeight);
// How far a list may scroll in that window (0 when it fits or is a palette).
float popupMaxScroll(const PopupMenu& popup, int windowWidth, int windowHeight);
