#pragma once

// The nine docked toolbars, one per group of the tool registry, on the four
// sides of the window: columns on the left and right, rows on the top and
// bottom. A bar shows, as square icon buttons, the registered tools of its
// group that work in the current space; a click starts the tool. The user
// drags a bar by its title (columns) or its grip (rows) to another side or
// place, and opens its menu with a right click. The arrangement is the
// `bars` field of the UI preferences; every change is saved at once.
// Main thread only.

#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"
#include "gfx/types.h"
#include "view/window_layout.h"

// Whether bar b is drawn: a valid, visible bar whose side is not collapsed
// and whose group holds a tool of the current space.
bool barHasVisibleTools(int bar);
// The button side in pixels for a bar size: 27 compact (0), 42 large (2),
// 34 otherwise, at the UI scale.
float barButtonSize(int size);

// A bar of a side column as its height sees it.
struct ColumnBar {
    int toolCount = 0;
    float buttonSize = 0;
};
// The height a side column's bars take in a grid of that many columns: a
// margin of 8, then for each bar its title line (the small font's size plus
// 5), its rows of buttons and a gap of 8. Pure.
float columnContentHeight(const std::vector<ColumnBar>& bars, int columns, float smallFont, float scale);
// A column's scroll after a wheel movement (one notch moves it 40 pixels;
// up, a positive movement, shows the bars above), kept between 0 and what
// the content is taller than the zone (0 when it fits). Pure.
float scrolledColumn(float scroll, float wheel, float contentHeight, float zoneHeight, float scale);

// One item of a top or bottom row: a tool (registry index) or a bar's grip
// (tool -1).
struct DockItem {
    int tool = -1;
    int bar = 0;
    gfx::Rect rect{};
};
// A bar of a row as the layout sees it.
struct RowBar {
    int bar = 0;
    float buttonSize = 0;
    std::vector<int> tools;  // registry indices
};
// Lays the bars out in rows from (x, y) in a zone of the given width: a grip
// of 10 before each bar's buttons, 12 between bars, rows 2 apart, a new row
// when an item does not fit (never for the first item of a row). Returns
// the height taken (0 when nothing was placed). Pure.
float layoutDockRows(const std::vector<RowBar>& bars, float x, float y, float width, float scale,
                     std::vector<DockItem>* items);
// The same for the bars of a side of the current arrangement and space.
float layoutDockSide(int side, float x, float y, float width, std::vector<DockItem>* items = nullptr);

// Fills the toolbar fields of a layout input: the bars of the side columns
// and the heights of the top and bottom rows.
void addToolbarsToLayout(LayoutInput& in);

// Draws the four zones with their bars and handles their buttons, titles,
// grips and drags; once per frame after the top bar.
void dragBars();
// The toolbars' part of a frame, after the top bar: dragBars, then, when
// the variable FENDRO_TEST_LAYOUT names a file, the window's rectangles
// written there for the window checks (only when they changed).
void drawToolbars();
// What the last dragBars drew, as layout lines: "herramienta <name>" for
// each tool button and "barra <name>" for each bar's title or grip.
const std::string& toolbarLayoutText();
// The name of the bar pressed or dragged ("" when none).
std::string draggedBarName();
// Whether a bar is being dragged: the frame input then reacts only on the
// drag's own layer (3).
bool toolbarDragged();

// Where a drag dropped outside every zone lands: the side of the view area
// nearest to the point (left beats right on a tie, both beat top and
// bottom; top and bottom only when strictly nearer). Pure.
int nearestDockSide(gfx::Rect viewArea, gfx::Vec2 point);

// The aliases of a tool for its tooltip: the official ones the user kept,
// then the user's own each followed by "*", joined by ", ".
std::string tooltipAliasesText(const std::string& toolName);

// The variants of a tool's button: when the variant table of the help has a
// family named like the tool, the registry index of each member in the
// family's order (the first entry of that exact name), keeping those usable
// in the current space; otherwise empty.
std::vector<int> toolVariantsOf(const std::string& toolName);
// The items of a variant palette: one icon cell per variant (ticked for the
// active tool; its tooltip the name, the aliases and the description; it
// starts that tool), a separator, and "Opciones de la barra…", which opens
// the bar's menu at the button's left edge just below it.
std::vector<MenuItem> variantPaletteItems(const std::vector<int>& variants, int bar, gfx::Rect button);
// Opens that palette anchored to the button: to its right for a bar on the
// left, to its left for the right side, below for the top, above for the
// bottom. A right click on a button with variants calls it. Nothing for an
// invalid bar.
void openVariantPalette(const std::vector<int>& variants, int bar, gfx::Rect button);
