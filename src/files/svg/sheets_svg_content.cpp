/*
 * Turns the model's projection in one viewport window into path elements appended to the context's
 * output. projectViewport supplies the section fills and line sets in sheet coordinates, and the
 * path helpers scale them to paper. SVG paints in document order, so the fills go first, the
 * projected lines over them and the titles on top. The titles are built as ordinary objects and go
 * back through writeSheetObjects.
 */
#include "files/svg/sheets_svg_content.h"

#include <string>
#include <vector>

#include "files/svg/svg_format.h"
#include "model/annotation.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"

namespace {

constexpr double kQuarterTurn = 0.78539816339744830962;  // hatch lines at +45°
constexpr double kFillSpacingMm = 1.5;

// An empty dash is written as "none" because the enclosing layer group may carry a
// stroke-dasharray, which the path would otherwise inherit.
void path(std::string& out, Color3 color, const std::string& width, const std::string& dash, const std::string& d) {
    out += "        <path stroke=\"" + svgColor(color) + "\" stroke-width=\"" + width + "\" stroke-dasharray=\"" +
           (dash.empty() ? std::string("none") : dash) + "\" d=\"" + d + "\"/>\n";
}

}  // namespace

void writeViewportContentSvg(SvgWriteContext& c, const Object& window) {
    if (!c.model || !c.out || !c.doc) return;
    const ViewportDrawing* drawing = projectViewport(window, *c.model, c.s, true);
    // Copied at once: writing the titles below must not meet a cleared cache.
    const std::vector<SectionFill> fills = drawing->fills;
    const std::vector<LineSet> sets = drawing->lineSets;
    std::string& out = *c.out;
    for (const SectionFill& f : fills) {
        std::vector<Vec3> lines;
        hatchLines(f.loops, kQuarterTurn, kFillSpacingMm / c.s, lines);
        path(out, f.color, "0.13", "", svgSegmentPairs(c, lines));
    }
    for (const LineSet& set : sets) {
        if (set.polylines.empty()) continue;
        std::string d;
        for (const SheetPolyline& pl : set.polylines) d += svgPolylinePath(c, pl.points, pl.closed);
        path(out, set.color, svgNumber(set.width), dashPattern(set.lineType, set.width), d);
    }
    std::vector<Object> titles;
    viewportTitleObjects(window, c.s, c.model->north, window.layer, titles);
    for (Object& t : titles) {
        t.hasColor = true;
        t.color = {30, 30, 30};
        t.recompute();
        // Written at the indent of an ordinary object, two blanks deeper.
        std::string one;
        // The copy shares everything with c except the output string, so an object that writes
        // nothing leaves no stray blanks behind.
        SvgWriteContext inner = c;
        inner.out = &one;
        writeSheetObjects(inner, t);
        if (!one.empty()) out += "  " + one;
    }
}
