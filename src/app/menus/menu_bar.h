#pragma once

// The menu bar along the top of the window with its five titles
// ("Archivo", "Edición", "Ver", "Predeterminados", "Ayuda"): pressing a
// title opens its menu below it as the shell's popup; while one of its menus
// is open, moving over another title switches to that one, and pressing the
// open title closes it. Also the family of openers that put a menu in the
// popup from a menu item, a toolbar or a panel. Main thread only.

#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"
#include "gfx/types.h"

// The titles in order; the index is the argument of menuItems.
const std::vector<std::string>& menuBarTitles();

// The title rectangles for titles of the given text widths (pixels) at the
// UI scale, in a bar of the given height: from x = 6, each text width + 18
// wide, 2 apart, 3 from the top and the bottom. Pure.
std::vector<gfx::Rect> menuBarTitleRects(const std::vector<float>& textWidths, float scale, float barHeight);

// What the bar does this frame. Pure: `hovered` is the title under the
// mouse (-1 none), `openTitle` the title whose menu is open (-1 none).
enum class MenuBarAction { None, Open, Close };
MenuBarAction menuBarDecision(int hovered, int openTitle, bool pressed);

// Draws the bar and handles its titles; once per frame after the views.
void drawMenuBar();
// The bottom edge of the bar in pixels (where its menus open).
float menuBarBottom();

// The openers: each opens a fresh list in the popup, with no menu-bar
// owner. A menu opened from a menu item replaces that menu.
void openPopupAtMouse(const std::vector<MenuItem>& items);
void openCatVisibilityMenu();
void openCatSelectMenu();
void openSavedViewsMenu();
void openToolbarsMenu();
void openAccentMenu();
void openFontMenu();
void openBackgroundMenu(bool is3d);
// The list of all toolbars, or one toolbar's menu, where the popup is now.
void openBarsMenuHere();
void openBarMenuHere(int bar);
// One toolbar's menu at the left edge of a button, just below it.
void openBarMenuBelow(int bar, gfx::Rect button);
