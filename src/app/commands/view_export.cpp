/*
 * Exports projections and sections of the model, either as an SVG file or as windows placed on a
 * sheet. A dialog built by svgViewRows is read back by svgViewOptions and destinationOf, which
 * rely on the same row order, and the answers stay in viewExportChoices() for the next dialog.
 * Files go through saveSvgText; placement goes through hooks that have to be set beforehand,
 * otherwise the user is told it is unavailable.
 */
#include "app/commands/view_export.h"

#include <cmath>

#include "app/project/project_paths.h"
#include "model/document.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

constexpr const char* kNothingToDraw = "No hay geometría visible que dibujar.";
// Millimetres of paper that "Ajustar" lets the model's diagonal take.
constexpr double kFitPaperLength = 380;

struct ViewKindTexts {
    int32_t kind;
    const char* title;
    const char* fileName;
};
// Kind -1 stands for the three views together; the others match the kinds modelViewSvgText
// accepts.
constexpr ViewKindTexts kViewKinds[] = {
    {-1, "Vistas: alzado, planta y perfil", "vistas.svg"},
    {0, "Planta", "planta.svg"},
    {1, "Alzado", "alzado.svg"},
    {2, "Perfil", "perfil.svg"},
};

// The pointer leads into a constant table and stays valid; an unknown kind gives null, which
// exportViewSvg uses to stop before opening a dialog.
const ViewKindTexts* viewKindTexts(int32_t kind) {
    for (const ViewKindTexts& k : kViewKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The chosen index of row i, or fallback when there is no such row or the
// index is not one of its choices.
int rowChoice(const std::vector<Modal::Row>& rows, size_t i, int fallback) {
    if (i >= rows.size()) return fallback;
    const Modal::Row& row = rows[i];
    // An index outside the choices gives 0, the row's first choice; fallback serves for a missing
    // row.
    return row.selected >= 0 && static_cast<size_t>(row.selected) < row.choices.size() ? row.selected : 0;
}

// The destination row is the last one.
int destinationOf(const std::vector<Modal::Row>& rows, bool withHiddenLines) {
    // Without the hidden lines row the others move up by one, so the destination is row 2 instead
    // of 3.
    return rowChoice(rows, withHiddenLines ? 3 : 2, viewExportChoices().destination);
}

}  // namespace

ViewExportChoices& viewExportChoices() {
    static ViewExportChoices choices;
    return choices;
}

ViewPlacementHooks& viewPlacementHooks() {
    static ViewPlacementHooks hooks;
    return hooks;
}

// Choice 0 is "Ajustar", so choice i is list entry i - 1: choice 1 gives the first scale. Both 0
// and an index past the end return 0, which means "no fixed scale".
double scaleChoiceAt(int i) {
    const std::vector<double> list = scaleChoices();
    return i >= 1 && static_cast<size_t>(i) <= list.size() ? list[static_cast<size_t>(i) - 1] : 0;
}

// Takes the first scale in list order that neither enlarges nor exceeds the paper length, so the
// order of choices decides. With a diagonal of 10000, 1/20 would need 500 mm and is passed over,
// while 1/50 needs 200 mm and fits. A diagonal that is not finite, or too large for each choice,
// gives 1.
double fitExportScale(const std::vector<double>& choices, double diagonal) {
    if (!std::isfinite(diagonal)) return 1;
    for (double f : choices)
        if (f <= 1 && f * diagonal <= kFitPaperLength) return f;
    return 1;
}

double modelDiagonal(const Document& model) {
    const Box3 b = model.bounds(false);
    // An empty box has no meaningful corners to subtract; the resulting 0 lets any scale up to 1
    // fit.
    if (boxIsEmpty(b)) return 0;
    return vecLength(b.max - b.min);
}

std::vector<Modal::Row> svgViewRows(bool withHiddenLines) {
    ViewExportChoices& c = viewExportChoices();
    const std::vector<double> list = scaleChoices();
    // The remembered index may equal list.size(), because "Ajustar" shifts the scales by one;
    // anything beyond falls back to "Ajustar".
    if (c.scale < 0 || static_cast<size_t>(c.scale) > list.size()) c.scale = 0;
    std::vector<Modal::Row> rows;
    if (withHiddenLines) rows.push_back({"Líneas ocultas", {"No dibujar", "A trazos"}, c.hiddenLines});
    rows.push_back({"Color de línea", {"El de cada capa", "Negro"}, c.lineColour});
    Modal::Row scale{"Escala", {"Ajustar"}, c.scale};
    for (double f : list) scale.choices.push_back(scaleRatioText(f));
    rows.push_back(std::move(scale));
    rows.push_back({"Destino", {"Ventana en la lámina", "Archivo SVG"}, c.destination});
    return rows;
}

// Reads the rows in the order svgViewRows adds them, so a change to one needs the same change in
// the other and in destinationOf. The answers are stored as the next defaults, except the
// destination, which the callers store themselves.
ViewSvgSettings svgViewOptions(const std::vector<Modal::Row>& rows, bool withHiddenLines, const Document& model) {
    ViewExportChoices& c = viewExportChoices();
    size_t at = 0;
    // Without that row the remembered hidden lines choice is left alone, so exporting a plain
    // section does not reset it for the next view.
    if (withHiddenLines) c.hiddenLines = rowChoice(rows, at++, c.hiddenLines);
    c.lineColour = rowChoice(rows, at++, c.lineColour);
    c.scale = rowChoice(rows, at, c.scale);

    ViewSvgSettings s;
    s.showHidden = withHiddenLines && c.hiddenLines == 1;
    s.layerColours = c.lineColour == 0;
    s.fillSections = true;
    s.scale = scaleChoiceAt(c.scale);
    // Written as a negation so that NaN is caught as well as the 0 of "Ajustar".
    if (!(s.scale > 0)) s.scale = fitExportScale(scaleChoices(), modelDiagonal(model));
    return s;
}

// Sets message on each path, success included, so the caller can show it without checking the
// result.
bool writeViewSvgFile(const std::string& svg, const std::string& path, std::string& message) {
    if (svg.empty()) {
        message = kNothingToDraw;
        return false;
    }
    if (path.empty() || !writeFileAtomic(path, svg)) {
        message = "No se ha podido exportar el SVG.";
        return false;
    }
    message = "SVG exportado: " + baseName(path);
    return true;
}

std::string modelViewSvgText(const Document& model, int32_t kind, const ViewSvgSettings& settings) {
    if (kind == -1) return threeViewsSvg(model, settings);
    // An unknown kind yields empty text, which saveSvgText reports as nothing to draw.
    if (kind < 0 || kind > 2) return {};
    return viewSvg(model, kind, settings);
}

void saveSvgText(const std::string& svg, const std::string& defaultName) {
    // Checked before the file dialog, so nobody is asked to name a file that would not be written.
    if (svg.empty()) {
        setStatus(kNothingToDraw);
        return;
    }
    const std::string path = saveFileDialog("Exportar SVG", "Dibujo vectorial SVG", "svg", defaultName);
    // Cancelling the dialog leaves the status line as it was.
    if (path.empty()) return;
    std::string message;
    writeViewSvgFile(svg, path, message);
    setStatus(message);
}

void exportViewSvg(int32_t kind) {
    const ViewKindTexts* texts = viewKindTexts(kind);
    if (!texts) return;
    const char* text = kind == -1
                           ? "Proyecciones en sistema europeo, en tres ventanas alineadas de la lámina (o en un SVG "
                             "suelto)."
                           : "Proyección ortogonal del modelo en una ventana de la lámina (o en un SVG suelto).";
    openModal(texts->title, text, {"Cancelar", "Aceptar"},
              [kind](int button, const std::vector<Modal::Row>& rows) {
                  if (button != 1) return;
                  // Fetched when the dialog is answered, not when it opens, so the export uses the
                  // model as it is then.
                  const Document& model = modelDocument();
                  const ViewSvgSettings settings = svgViewOptions(rows, true, model);
                  viewExportChoices().destination = destinationOf(rows, true);
                  if (viewExportChoices().destination == 1) {
                      saveSvgText(modelViewSvgText(model, kind, settings), viewKindTexts(kind)->fileName);
                      return;
                  }
                  if (!viewPlacementHooks().placeModelViews) {
                      setStatus(kViewPlacingUnavailable);
                      return;
                  }
                  // The hook gets the raw choice, 0 for "Ajustar", and not settings.scale, where
                  // the fit for a loose SVG has already been worked out.
                  viewPlacementHooks().placeModelViews(kind, settings.showHidden,
                                                       scaleChoiceAt(viewExportChoices().scale));
              },
              svgViewRows(true));
}

void exportThreeViewsCmd() { exportViewSvg(-1); }
void exportPlanViewCmd() { exportViewSvg(0); }
void exportElevationViewCmd() { exportViewSvg(1); }
void exportProfileViewCmd() { exportViewSvg(2); }

// A side of 0 gives a plain section; any other value gives a cut, which also shows what lies
// behind the plane and therefore offers the hidden lines row. The same cut flag must reach
// svgViewRows, svgViewOptions and destinationOf, or the answers would be read from the wrong rows.
void exportSectionSvg(Vec3 start, Vec3 end, Vec3 up, int32_t side) {
    const bool cut = side != 0;
    openModal(cut ? "Corte" : "Secci\u00F3n",
              cut ? "Contorno cortado más lo que se ve detrás del plano." : "Solo el contorno cortado por el plano.",
              {"Cancelar", "Aceptar"},
              [start, end, up, side, cut](int button, const std::vector<Modal::Row>& rows) {
                  if (button != 1) return;
                  const Document& model = modelDocument();
                  const ViewSvgSettings settings = svgViewOptions(rows, cut, model);
                  viewExportChoices().destination = destinationOf(rows, cut);
                  if (viewExportChoices().destination == 1) {
                      saveSvgText(sectionSvg(model, start, end, up, side, settings),
                                  cut ? "corte.svg" : "seccion.svg");
                      return;
                  }
                  if (!viewPlacementHooks().placeSectionView) {
                      setStatus(kViewPlacingUnavailable);
                      return;
                  }
                  viewPlacementHooks().placeSectionView(start, end, up, side, settings.showHidden,
                                                        scaleChoiceAt(viewExportChoices().scale));
              },
              svgViewRows(cut));
}
