/*
 * Turns a program window size and a UI scale into the tool map window's rectangles, and a map plus
 * a search text into positioned rows. The two halves meet in the geometry's listWidth, which is
 * meant to be passed on to layoutToolMapRows. Row positions count from the top of the content, so
 * the caller adds the list position and subtracts the scroll. Nothing is stored between calls, and
 * the same input gives the same layout.
 */
#include "help/tool_map_rows.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the step a valid index into kMapIconFactors.
int clampStep(int step) { return std::clamp(step, 0, kMapIconSteps - 1); }

bool has(const std::string& text, const std::string& foldedQuery, MapSearchFold fold) {
    return fold(text).find(foldedQuery) != std::string::npos;
}

}  // namespace

// Truncating after adding 0.5 rounds halves up for the non-negative sizes used here: base 10 at
// scale 1.25 is 12.5 and becomes 13.
float mapPx(float base, float scale) { return float(int(base * scale + 0.5f)); }

int mapIconSize(int step, float scale) {
    return int(std::lround(double(mapPx(30, scale)) * double(kMapIconFactors[clampStep(step)])));
}

ToolMapGeometry toolMapGeometry(gfx::Size window, float scale, float closeLabelWidth, float exportLabelWidth) {
    const auto px = [scale](float b) { return mapPx(b, scale); };
    ToolMapGeometry g;
    // A 1280 × 800 window at scale 1 gives W = min(1250, 1180) = 1180 and H = min(770, 940) = 770,
    // so the box starts at (50, 15).
    const float W = std::min(float(window.width) - px(30), px(1180));
    const float H = std::min(float(window.height) - px(30), px(940));
    const float X = std::floor((float(window.width) - W) / 2), Y = std::floor((float(window.height) - H) / 2);
    g.box = {X, Y, W, H};
    const float FW = std::min(0.3f * W, px(250));
    const float FX = X + W - px(26) - FW, FY = Y + px(18) - px(3);
    g.searchField = {FX, FY, FW, px(30)};
    g.plus = {FX - px(10) - px(30), FY, px(30), px(30)};
    g.minus = {g.plus.x - px(34), FY, px(30), px(30)};
    const float LT = Y + px(58) + 1;
    // The height subtracts the header, its 1 px line and the footer, so the list ends exactly at
    // footerTop: with Y = 15 and H = 770 both are at 733.
    g.list = {X, LT, W, H - px(58) - px(52) - 1};
    g.contentLeft = X + px(26);
    g.listWidth = W - px(26) - px(26) - px(12);
    g.footerTop = Y + H - px(52);
    const float closeW = std::max(px(30) + closeLabelWidth, px(92));
    g.close = {X + W - px(26) - closeW, g.footerTop + px(8), closeW, px(32)};
    const float exportW = std::max(px(30) + exportLabelWidth, px(120));
    g.exportButton = {g.close.x - px(8) - exportW, g.close.y, exportW, px(32)};
    return g;
}

// The query must already be folded; the tool's texts are folded here. The fields are searched one
// at a time, so a query cannot match across the end of a name and the start of the aliases.
bool toolMatchesQuery(const ToolMapTool& tool, const std::string& q, MapSearchFold fold) {
    if (q.empty()) return true;
    if (has(tool.name, q, fold) || has(tool.aliases, q, fold) || has(tool.description, q, fold)) return true;
    return std::any_of(tool.variants.begin(), tool.variants.end(),
                       [&](const ToolMapEntry& v) { return has(v.name, q, fold) || has(v.aliases, q, fold); });
}

ToolMapRows layoutToolMapRows(const ToolMap& map, std::string_view search, float listWidth, float scale, int step,
                              MapSearchFold fold) {
    const auto px = [scale](float b) { return mapPx(b, scale); };
    ToolMapRows out;
    const std::string query = fold(search);
    const float f = kMapIconFactors[clampStep(step)];
    const int icon = mapIconSize(step, scale);
    const float fit = std::floor(listWidth / (px(236) * f));
    // A list 1116 px wide at step 1 and scale 1 holds floor(1116 / 236) = 4 columns of 279 px. The
    // cap is applied before the conversion to int, which would be undefined for a huge or infinite
    // quotient; a list too narrow for one cell still gets one column.
    out.columns = fit >= 1 ? int(std::min(fit, 1000.0f)) : 1;
    out.cellWidth = listWidth / float(out.columns);
    out.cellHeight = std::max(px(66) * f, px(14) + float(icon));
    float y = 0;
    for (const ToolMapSection& section : map.sections) {
        // These pointers go into the map's own tools and end up in the cells, so changing the
        // map's tool lists afterwards leaves the rows dangling.
        std::vector<const ToolMapTool*> shown;
        for (const ToolMapTool& t : section.tools)
            if (toolMatchesQuery(t, query, fold)) shown.push_back(&t);
        if (shown.empty()) continue;
        ToolMapRow header;
        header.header = true;
        header.title = section.title;
        header.y = y;
        header.height = px(34);
        out.rows.push_back(std::move(header));
        float top = y + px(34);
        for (size_t first = 0; first < shown.size(); first += size_t(out.columns)) {
            ToolMapRow row;
            row.y = top;
            row.height = out.cellHeight;
            for (size_t k = first; k < shown.size() && k < first + size_t(out.columns); ++k)
                row.cells.push_back({shown[k], float(k - first) * out.cellWidth, out.cellWidth, out.cellHeight});
            out.rows.push_back(std::move(row));
            top += out.cellHeight;
        }
        // With four columns and 66 px cells, ten matches make rows of 4, 4 and 2, and the section
        // takes 34 + 3 × 66 + 12 = 244 px.
        y = top + px(12);
    }
    out.contentHeight = y + px(10);
    return out;
}

std::string toolMapCellTooltip(const ToolMapTool& tool) {
    std::string s = tool.name + "  —  " + tool.description;
    if (!tool.variants.empty()) {
        s += "  ·  Variantes: ";
        for (size_t i = 0; i < tool.variants.size(); ++i) s += (i ? ", " : "") + tool.variants[i].name;
    }
    return s + "  ·  clic: ver cómo se usa";
}
