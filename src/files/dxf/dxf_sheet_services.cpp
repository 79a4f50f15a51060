/*
 * Binds the sheet code's viewport, title and field functions to the callbacks of one
 * DxfSheetServices, so its user needs no call to them by name. The lambdas capture nothing, and
 * the callbacks work on their arguments alone. Only projectView reshapes what it gets: line sets
 * and fills of the projected drawing become the linework of the DXF side, set by set and in the
 * same order.
 */
#include "files/dxf/dxf_r2000.h"

#include "model/document.h"
#include "sheets/sheet_composition.h"
#include "sheets/sheet_fields.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"

DxfSheetServices dxfCompositionServices() {
    DxfSheetServices s;
    s.frameBox = [](const Object& window) { return viewportFrameBox(window); };
    s.paperScale = [](const Object& window, double sheetScale) { return viewportPaperScale(window, sheetScale); };
    s.projectView = [](const Object& window, const Document& model, double sheetScale) {
        DxfViewLinework out;
        // The whole drawing: in model space nothing cuts it, and on the
        // layout the paper VIEWPORT shows only what lies inside the frame.
        const ViewportDrawing* drawing = projectViewport(window, model, sheetScale, false);
        // A window without a drawing gives empty linework, not an error, so callers must accept a
        // result with no lines and no fills.
        if (!drawing) return out;
        for (const LineSet& set : drawing->lineSets) {
            DxfViewLines lines;
            lines.modelLayer = set.layer;
            lines.lineClass = set.lineClass;
            lines.colour = set.color;
            lines.width = set.width;
            lines.lineType = set.lineType;
            for (const SheetPolyline& pl : set.polylines) lines.polylines.push_back({pl.points, pl.closed});
            // The set is built afresh in each turn of the loop, so it can be moved out.
            out.lines.push_back(std::move(lines));
        }
        for (const SectionFill& fill : drawing->fills) out.fills.push_back({fill.layer, fill.color, fill.loops});
        return out;
    };
    s.titleObjects = [](const Object& window, double sheetScale, double north, std::vector<Object>& out) {
        viewportTitleObjects(window, sheetScale, north, 0, out);
    };
    s.refreshScaleText = [](Document& sheet) { updateSheetScaleText(sheet); };
    s.expandFields = [](const PageInfo& page, const std::string& text) { return expandSheetFields(page, text); };
    return s;
}
