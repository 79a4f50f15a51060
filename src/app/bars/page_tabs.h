#pragma once

// The tab bar along the bottom of the sheet view: one tab per sheet (click
// opens it, double click renames it, right click opens its popup menu), the
// new-sheet button after the last tab shown, and the count of sheets at the
// right when there are two or more. The bar's rectangle comes from the
// window layout (empty outside the sheets space, while a template is
// designed and while a viewport window is worked through). Main thread only.

#include <string>
#include <vector>

#include "gfx/types.h"

// Where the tabs go in a bar, for tabs whose names are the given widths in
// pixels: the tabs that fit (those ending beyond the bar's right edge less
// 40 s-pixels are left out, with all later ones) and the new-sheet button.
struct PageTabsLayout {
    std::vector<gfx::Rect> tabs;
    gfx::Rect newSheetButton{};
};
PageTabsLayout layoutPageTabs(gfx::Rect bar, const std::vector<float>& nameWidths, float scale);

// Draws the bar and handles its mouse input; once per frame after the views.
void drawPageTabs();

// What the last drawPageTabs drew, as layout lines for the window checks:
// "pestaña <n>" (1-based) for each tab shown, "botón lámina nueva", and
// "lámina actual<TAB><n>" and "láminas<TAB><count>".
const std::string& pageTabsLayoutText();
