#include "app/sheets/sheet_views_command.h"
#include "app/commands/space_switch.h"

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "sheets/dimension_anchors.h"
#include "sheets/placed_windows.h"
#include "sheets/sheet_views_update.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// The current sheet brought up to the model: its generated views drawn
// again, its placed windows framed around the model again, and the
// dimensions anchored through those windows moved onto them.
void updateCurrentSheet(Document& sheets, const Document& model, ViewUpdateCounts& counts,
                        ViewLinesCache& projections) {
    if (!sheets.viewDefs.empty()) regenerateSheetViews(sheets, model, counts, &projections);
    if (hasPlacedWindows(sheets) && refitPlacedWindows(sheets, model) > 0)
        counts.dimensionsUpdated += resyncSheetDimensions(sheets, model);
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

}  // namespace

void updateSheetViews() {
    if (modelDocument().objects.empty()) {
        setStatus("No hay modelo abierto: abre la l\u00e1mina junto con su modelo para poner al d\u00eda sus vistas.");
        return;
    }
    if (!sheetsActive()) switchSpace(true);
    if (!sheetsActive()) return;
    Document& sheets = activeDocument();
    const Document& model = modelDocument();
    if (!sheetsHaveLinkedViews(sheets)) {
        setStatus("Esta l\u00e1mina no tiene vistas vinculadas al modelo (se crean con Archivo \u2192 Vistas, Secci\u00f3n o "
                  "Corte).");
        return;
    }
    pushUndo();
    const int32_t remembered = sheets.activePage;
    const std::vector<int32_t> selected = sheets.selection;
    ViewUpdateCounts counts;
    ViewLinesCache projections;
    const int sheetCount = sheets.pages.empty() ? 1 : int(sheets.pages.size());
    if (sheets.pages.empty()) {
        updateCurrentSheet(sheets, model, counts, projections);
    } else {
        for (size_t i = 0; i < sheets.pages.size(); ++i) {
            sheets.setActivePage(int32_t(i));
            updateCurrentSheet(sheets, model, counts, projections);
        }
        sheets.setActivePage(remembered);
    }
    sheets.selection.clear();
    for (int32_t id : selected)
        if (sheets.find(id)) sheets.selection.push_back(id);
    viewUpdateSignature() = model.modelSignature();

    std::string text = sheetCount == 1 ? "Vistas actualizadas con el modelo"
                                       : "Vistas de las " + std::to_string(sheetCount) + " l\u00e1minas actualizadas con el modelo";
    if (counts.dimensionsUpdated > 0)
        text += "; " + plural(counts.dimensionsUpdated, " cota se ha puesto al d\u00eda", " cotas se han puesto al d\u00eda");
    if (counts.retouchedKept > 0)
        text += "; " + plural(counts.retouchedKept, " l\u00ednea retocada a mano se conserva",
                              " l\u00edneas retocadas a mano se conservan");
    if (counts.brokenAnchors > 0) text += ". Hay cotas que apuntaban a geometr\u00eda que ya no existe: rev\u00edsalas";
    setStatus(text + ".");
}
