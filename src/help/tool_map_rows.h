#pragma once

// The tool map window's geometry and the rows of its list: the window box,
// search field, list area and buttons in a program window of a given size,
// and the sections and cells of the map laid out at an icon size step for a
// search text. Pure arithmetic at a given UI scale; no drawing, no state.

#include <string>
#include <string_view>
#include <vector>

#include "gfx/types.h"
#include "gfx/window.h"
#include "help/tool_map.h"

// The icon size steps: the factors of the base sizes.
inline constexpr int kMapIconSteps = 4;
inline constexpr float kMapIconFactors[kMapIconSteps] = {0.75f, 1.0f, 1.3f, 1.7f};

// A base size in pixels at the scale: int(base × scale + 0.5).
float mapPx(float base, float scale);
// The icon side of a step: 30 px × the factor, rounded half away from zero
// (23, 30, 39, 51 at scale 1). A step outside 0 … 3 is clamped.
int mapIconSize(int step, float scale);

// Where the window's parts lie in a program window of W × H pixels.
struct ToolMapGeometry {
    gfx::Rect box;          // the window
    gfx::Rect searchField;  // "mp-filtro"
    gfx::Rect plus, minus;  // the icon size buttons
    gfx::Rect list;         // the scrolling list area
    float contentLeft = 0;  // left of the rows
    float listWidth = 0;    // width the rows are laid out in
    float footerTop = 0;
    gfx::Rect close;        // "Cerrar"
    gfx::Rect exportButton; // "Exportar…"
};
// The buttons' widths depend on their labels: give the widths of "Cerrar"
// and "Exportar…" in the regular font.
ToolMapGeometry toolMapGeometry(gfx::Size window, float scale, float closeLabelWidth, float exportLabelWidth);

// One cell: a tool of the map (pointing into it), its left within the row,
// its size.
struct ToolMapCell {
    const ToolMapTool* tool = nullptr;
    float x = 0, width = 0, height = 0;
};

// A section title row, or a row of cells.
struct ToolMapRow {
    bool header = false;
    std::string title;  // header rows only
    float y = 0;        // top within the content
    float height = 0;
    std::vector<ToolMapCell> cells;
};

struct ToolMapRows {
    std::vector<ToolMapRow> rows;
    float contentHeight = 0;  // rows plus 10 px
    int columns = 1;
    float cellWidth = 0, cellHeight = 0;
};

// How search texts are folded before they are compared (the help's folding:
// ASCII capitals and the Spanish accents ignored).
using MapSearchFold = std::string (*)(std::string_view);

// True when the folded query is empty or occurs in the folded name, aliases
// or description of the tool, or in the name or aliases of a variant.
bool toolMatchesQuery(const ToolMapTool& tool, const std::string& foldedQuery, MapSearchFold fold);

// The rows of the map for the list width, scale, icon step and search text:
// a section none of whose tools match is left out. The cells point into the
// map, which must outlive the rows.
ToolMapRows layoutToolMapRows(const ToolMap& map, std::string_view search, float listWidth, float scale, int step,
                              MapSearchFold fold);

// The tooltip of a cell: the name, "  —  ", the description, the variants'
// names and the click hint.
std::string toolMapCellTooltip(const ToolMapTool& tool);
