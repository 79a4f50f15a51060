#pragma once

// The tool map window «Mapa de herramientas»: a large panel over the whole
// program window that shows every registered tool as a cell (icon, name,
// aliases, a "3D" or "2D" badge, the variants of its family) under the title
// of its toolbar, in as many columns as fit. The search field filters the
// cells as the user types (accents and case folded as the help's search
// does), the icons have four sizes ("+" and "-", or Ctrl
// with the wheel), the list scrolls with the wheel, the keys and a
// scrollbar; a click on a cell closes the map and opens the help at that
// tool, "Exportar…" closes it and opens the export dialog, "Cerrar" closes
// it.
//
// The help menu opens it; the frame loop draws it every frame after the help
// window and before the modal dialog; while it is open only the widgets of
// input layer 2 react, the dispatcher discards typed characters and Escape
// closes it (or only drops the focus of its search field). The map is built
// at every opening; the rows only when the list width, the UI scale, the
// icon step or the search changes. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/types.h"
#include "gfx/window.h"
#include "help/tool_map_rows.h"
#include "ui/scrollbar.h"

struct ToolMapWindowState {
    bool open = false;
    ToolMap map;               // built at the last opening
    float scroll = 0;          // pixels of the list scrolled out above the list area
    float maxScroll = 0;       // content height less list height, at least 0
    float contentHeight = 0;   // rows plus 10 px
    int mapIconStep = 1;       // 0 … 3, an index into kMapIconFactors
    std::string search;
    float cachedWidth = -1;    // list width, UI scale, step and search of the last layout
    float cachedScale = -1;
    int cachedStep = -1;
    std::string cachedSearch;
    std::vector<ToolMapRow> rows;  // the last layout; its cells point into map
    ScrollbarDrag scrollbar;   // the drag of the scrollbar's thumb
};
ToolMapWindowState& toolMapWindowState();

// What the window needs of the shell above it: closing an open popup menu
// when the window opens. An empty hook does nothing.
struct ToolMapWindowHooks {
    std::function<void()> closePopup;
};
ToolMapWindowHooks& toolMapWindowHooks();

// The id of the search field.
inline constexpr std::string_view kMapSearchField = "mp-filtro";
// The version text the window's "Exportar…" passes to the export: the
// program's version, as the shell's fendroVersion() gives it ("0.8").
inline constexpr const char* kToolMapVersion = FENDRO_VERSION;

// The map of the tool registry and the alias tables: every registered tool
// with its official aliases and the user's own ones (each followed by "*"),
// under the nine toolbar names. Each problem of the definitions is appended
// to the log as "Mapa de herramientas: " + the problem.
ToolMap buildToolMap();

bool isMapaOpen();
// Opens the window afresh: the whole state back to its start, the map
// built, the popup closed, any text field's edit dropped without
// committing, and the atlas of the icon size asked for.
void openMapa();
// Drops the search field's focus without committing, then closes. The map,
// rows, search and scroll stay until the next opening.
void closeMapa();
// The search field's commit: the text becomes the search.
void mapaSearchCommit(const std::string& text);

// Draws the window and handles its input for this frame; nothing while it
// is closed. The second form takes the window size, this frame's wheel
// movement (up positive) and whether a Ctrl key is held, for tests.
void drawMapa();
void drawMapa(gfx::Size window, float wheel, bool ctrlHeld);

// Where the window's parts lie in a window of the given size, in pixels.
ToolMapGeometry toolMapWindowGeometry(gfx::Size window);

// The cells of the last layout that lie wholly inside the list area at the
// current scroll (the part of a cell that takes clicks), by tool name; none
// while closed.
struct MapCellPlace {
    std::string name;
    gfx::Rect rect;
};
std::vector<MapCellPlace> visibleMapCells(gfx::Size window);
