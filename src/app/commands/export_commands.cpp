/*
 * Turns the open project into PDF, SVG, DXF, STL, OBJ and CSV files, in two layers. The menu
 * commands at the end ask for options and a path, gather the documents through
 * currentExportSources() and show the resulting sentence in the status line. The writers before
 * them take those sources as a parameter, build the bytes in memory and hand them to writeOut(),
 * leaving a message on success and on failure alike. Dialog answers arrive in callbacks, and the
 * options chosen stay in exportChoices() for the next dialog.
 */
#include "app/commands/export_commands.h"

#include <utility>

#include "app/commands/space_switch.h"
#include "app/dialogs/modal_dialog.h"
#include "app/project/project_paths.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"
#include "files/obj/obj_writer.h"
#include "files/parts_csv.h"
#include "files/pdf/pdf_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "sheets/sheet_composition.h"
#include "sheets/sheet_fields.h"
#include "sheets/template_objects.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

namespace {

// Shared by the three DXF writers: model, sheet and whole project.
const char* kDxfFailed = "No se ha podido exportar el DXF.";

// Writes the bytes over the path; the failure sentence on a failed write.
bool writeOut(const std::string& path, const std::string& bytes, const char* failure, std::string& message) {
    // An empty path counts as a failed write and never reaches the disk. message is touched on
    // failure only; after a true result the caller writes its own success sentence.
    if (path.empty() || !writeFileAtomic(path, bytes)) {
        message = failure;
        return false;
    }
    return true;
}

// Sets the text the {ARCHIVO} field shows on every sheet of a composed copy.
void setFileNameText(Document& doc, const std::string& text) {
    // The name is held both in doc.page and in the info of each entry of doc.pages, so both are
    // set. Callers pass a composed or copied document, which keeps the change out of the open
    // project.
    doc.page.fileName = text;
    for (Page& p : doc.pages) p.info.fileName = text;
}

// The save dialog; "" when cancelled.
std::string askPath(const char* title, const char* filter, const char* ext, const std::string& defaultName) {
    return saveFileDialog(title, filter, ext, defaultName);
}

// The project's name followed by suffix, or the fallback name when the
// project has none yet.
std::string projectBased(const std::string& suffix, const std::string& fallback) {
    // With the project "casa" and the suffix "_piezas.csv" this gives "casa_piezas.csv". The
    // fallback is used as it stands, so it must bring its own extension.
    const std::string name = projectState().name;
    return name.empty() ? fallback : name + suffix;
}

// Called before the path is asked for, so cancelling the save dialog still leaves the sheets on
// screen.
void showSheets() {
    if (!sheetsActive()) switchSpace(true);
}

// Opens the modal dialog with "Cancelar" and the confirming button.
void askChoices(const std::string& title, const std::string& text, const std::string& confirm,
                const std::vector<ExportDialogRow>& rows, ExportDialogAnswer answer) {
    std::vector<Modal::Row> modalRows;
    for (const ExportDialogRow& r : rows) modalRows.push_back(Modal::Row{r.label, r.options, r.selected});
    // The position in this list is the number the callback receives: 0 for "Cancelar", 1 for the
    // confirming button. Every answer handler in this file tests for 1, so the order must not
    // change.
    openModal(title, text, {"Cancelar", confirm},
              [answer = std::move(answer)](int button, const std::vector<Modal::Row>& chosen) {
                  // The modal's rows are turned back into the export's own row type, so that
                  // handlers do not depend on Modal. The handler is owned by the callback, which
                  // therefore refers to nothing local to askChoices().
                  std::vector<ExportDialogRow> back;
                  for (const Modal::Row& r : chosen) back.push_back(ExportDialogRow{r.label, r.choices, r.selected});
                  if (answer) answer(button, back);
              },
              modalRows);
}

// Reads an answer without relying on its shape. With two options, a selected value of 1 is
// returned as 1, while -1, 2 or a missing row i gives the fallback.
int rowChoice(const std::vector<ExportDialogRow>& rows, size_t i, int fallback) {
    if (i >= rows.size()) return fallback;
    const int v = rows[i].selected;
    return v >= 0 && static_cast<size_t>(v) < rows[i].options.size() ? v : fallback;
}

}  // namespace

// One instance lives as long as the program. The dialogs open with these values and the handlers
// store new ones only after the confirming button, so a cancelled dialog changes nothing.
ExportChoices& exportChoices() {
    static ExportChoices choices;
    return choices;
}

// Holds pointers to the live documents, not copies, along with paths and texts as they are now.
// Commands that switch space call this after the switch, so that active refers to the space then
// shown.
ExportSources currentExportSources() {
    ExportSources src;
    src.active = &activeSpace().document;
    src.model = &modelDocument();
    // The sheets document is found in whichever space holds it, so the sheet writers work from
    // either one.
    src.sheets = sheetsActive() ? &activeSpace().document : &storedSpace().document;
    src.projectFilePath = projectFilePath();
    src.projectFolder = currentProjectFolder();
    src.hiddenSheetCategories = hiddenCategories() != 0 ? hiddenCategoryList(true) : std::string();
    return src;
}

// Cuts after the last separator of either kind: "obras/casa.pdf" gives "casa.pdf", a bare name
// comes back whole, and a path ending in a separator gives an empty string.
std::string exportBaseName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

int32_t exportSheetCount(const Document& doc) { return static_cast<int32_t>(doc.pages.size()); }

std::string referenceImagesNoteFor(const Document* a, const Document* b) {
    // Either pointer may be null and then counts as having no images.
    const bool any = (a && hasImages(*a)) || (b && hasImages(*b));
    // The sentence starts with a space because callers append it straight after a full stop.
    return any ? " Las imágenes de referencia no se incluyen." : "";
}

std::string referenceImagesNote() { return referenceImagesNoteFor(&activeSpace().document, &storedSpace().document); }

std::string pdfExportSummaryFor(const Document& sheets, const std::string& name, bool allSheets,
                                const PdfImageReport& report, const std::string& hiddenCategoryNames) {
    std::string s;
    const int32_t count = exportSheetCount(sheets);
    // A document with one sheet takes the other branch even when all sheets were asked for, so its
    // message gives the paper size. Three sheets give "PDF de 3 láminas, cada una a tamaño real:
    // casa.pdf".
    if (allSheets && count > 1) {
        s = "PDF de " + std::to_string(count) + " láminas, cada una a tamaño real: " + name;
    } else {
        s = "PDF a tamaño real (" + formatNumber(sheets.page.paperWidth, 2) + " × " +
            formatNumber(sheets.page.paperHeight, 2) + " mm): " + name;
    }
    s += ".";
    // The reduced images are mentioned inside the sentence on embedded ones. With 3 embedded and 1
    // reduced it reads "Incluye 3 imágenes de referencia (1 reducida de tamaño…)."; with none
    // embedded the whole sentence is left out.
    if (report.embedded != 0) {
        s += " Incluye " + std::to_string(report.embedded) +
             (report.embedded == 1 ? " imagen de referencia" : " imágenes de referencia");
        if (report.reduced != 0)
            s += " (" + std::to_string(report.reduced) + (report.reduced == 1 ? " reducida" : " reducidas") +
                 " de tamaño para que el PDF no pese demasiado)";
        s += ".";
    }
    // Independent of the embedded count, so a PDF whose images were all missing still reports
    // them.
    if (report.missing != 0)
        s += " " + std::to_string(report.missing) +
             (report.missing == 1 ? " imagen sin archivo no sale." : " imágenes sin archivo no salen.");
    if (!hiddenCategoryNames.empty()) s += " Incluye las categorías ocultas en pantalla (" + hiddenCategoryNames + ").";
    return s;
}

std::string pdfExportSummary(const std::string& name, bool allSheets, const PdfImageReport& report) {
    const ExportSources src = currentExportSources();
    return pdfExportSummaryFor(*src.sheets, name, allSheets, report, src.hiddenSheetCategories);
}

bool writePdfExport(const ExportSources& src, const std::string& path, bool allSheets, std::string& message) {
    // Flattening yields a separate document, so the file name can be set on it while src.sheets
    // stays as it is.
    Document composed = allSheets ? flattenAllSheets(*src.sheets, *src.model, false)
                                  : flattenActiveSheet(*src.sheets, *src.model, false);
    setFileNameText(composed, src.projectFilePath);
    PdfImageReport report;
    // The writer fills report while it builds the bytes, which is why the summary is put together
    // only afterwards.
    const std::string bytes =
        writeSheetsPdfWithImages(composed, !allSheets, pdfImageLoader(src.projectFolder), &report);
    if (!writeOut(path, bytes, "No se ha podido exportar el PDF.", message)) return false;
    message = pdfExportSummaryFor(*src.sheets, exportBaseName(path), allSheets, report, src.hiddenSheetCategories);
    return true;
}

bool writeSheetsSvgExport(const ExportSources& src, const std::string& path, std::string& message) {
    // Takes all the sheets; unlike the PDF, the SVG offers no choice of the active one alone.
    Document composed = flattenAllSheets(*src.sheets, *src.model, false);
    setFileNameText(composed, src.projectFilePath);
    if (!writeOut(path, writeDocumentSvg(composed), "No se ha podido exportar el SVG.", message)) return false;
    message = "Láminas exportadas a SVG: " + exportBaseName(path);
    return true;
}

bool writeModelDxfExport(const ExportSources& src, const std::string& path, std::string& message) {
    // Writes src.active directly, with no flattening. exportDxf() comes here only while the sheets
    // are not active.
    if (!writeOut(path, writeDxfR12(*src.active), kDxfFailed, message)) return false;
    message = "DXF exportado (R12, mm): " + exportBaseName(path) + "." + referenceImagesNoteFor(src.model, src.sheets);
    return true;
}

bool writeSheetDxfExport(const ExportSources& src, const std::string& path, bool r2000, std::string& message) {
    // The last argument follows the DXF version: true for R2000, false for R12 as in the PDF and
    // SVG exports.
    Document composed = flattenActiveSheet(*src.sheets, *src.model, r2000);
    std::string bytes;
    setFileNameText(composed, src.projectFilePath);
    if (r2000) {
        const DxfSheetServices services = dxfCompositionServices();
        // An empty text means that every service is present. Otherwise the text itself becomes the
        // message, and the function returns before anything is written, so a file already at the
        // path is not touched.
        if (!missingDxfServices(services).empty()) {
            message = missingDxfServices(services);
            return false;
        }
        bytes = writeSheetDxf(composed, services);
    } else {
        // R12 has no paper space to hold the template apart: its lines, fills
        // and filled-in texts go in as objects, as the PDF and SVG draw them.
        appendTemplateObjects(composed);
        bytes = writeDxfR12(composed);
    }
    if (!writeOut(path, bytes, kDxfFailed, message)) return false;
    const std::string name = exportBaseName(path);
    if (r2000)
        message = "DXF R2000 exportado: " + name + ". La lámina «" + src.sheets->pageName(src.sheets->activePage) +
                  "» es una presentación a tamaño real (mm), con grosores y sombreados editables; el espacio "
                  "modelo va vacío.";
    else
        message = "DXF R12 exportado (mm): " + name +
                  ". Máxima compatibilidad: los sombreados van descompuestos en líneas y rellenos.";
    message += referenceImagesNoteFor(src.model, src.sheets);
    return true;
}

bool writeProjectDxfExport(const ExportSources& src, const std::string& path, std::string& message) {
    // A plain copy instead of a flattened one, because writeProjectDxf() takes the model and the
    // sheets separately. The copy is there to receive the file name.
    Document sheets = *src.sheets;
    setFileNameText(sheets, src.projectFilePath);
    const DxfSheetServices services = dxfCompositionServices();
    if (!missingDxfServices(services).empty()) {
        message = missingDxfServices(services);
        return false;
    }
    if (!writeOut(path, writeProjectDxf(*src.model, sheets, services), kDxfFailed, message)) return false;
    // A document without pages is reported as one layout, so the count in the message starts at 1
    // and takes the singular.
    const size_t n = sheets.pages.empty() ? 1 : sheets.pages.size();
    message = "DXF exportado: " + exportBaseName(path) + ". Espacio modelo: el modelo 3D y cada vista en 2D a 1:1; " +
              std::to_string(n) + (n == 1 ? " presentación" : " presentaciones") + " con sus ventanas a escala." +
              referenceImagesNoteFor(src.model, src.sheets);
    return true;
}

bool buildStlExport(const ExportSources& src, bool selectionOnly, std::string& bytes, StlReport& report,
                    std::string& message) {
    // Tested before the mesh is built, so that an empty selection gets its own sentence and is not
    // reported as one without solids or surfaces.
    if (selectionOnly && src.active->selection.empty()) {
        message = "No hay fendros seleccionados.";
        return false;
    }
    report = StlReport{};
    bytes = writeStl(*src.active, selectionOnly, &report);
    // bytes may already hold something at this point, so callers must go by the return value and
    // not by whether bytes is empty.
    if (report.objects == 0) {
        message = selectionOnly ? "La selección no tiene sólidos ni superficies."
                                : "No hay sólidos ni superficies que exportar.";
        return false;
    }
    return true;
}

// Takes the bytes and report from buildStlExport() instead of building them again, so the file
// holds what was checked before the path was asked for.
bool writeStlExport(const ExportSources& src, const std::string& path, const std::string& bytes,
                    const StlReport& report, std::string& message) {
    if (!writeOut(path, bytes, "No se ha podido exportar.", message)) return false;
    message = "STL exportado: " + exportBaseName(path) + " (" + plural(report.triangles, " triángulo", " triángulos") + ")";
    // The sentence is still open here, and the full stop is added below in both cases. Two open
    // meshes insert ". Atención: 2 fendros no son sólidos cerrados; para imprimir…" between the
    // triangle count and that stop.
    if (report.openMeshes != 0)
        message += ". Atención: " + std::to_string(report.openMeshes) +
                   (report.openMeshes == 1 ? " fendro no es un sólido cerrado" : " fendros no son sólidos cerrados") +
                   "; para imprimir en 3D ciérralos antes con Tapar";
    message += "." + referenceImagesNoteFor(src.model, src.sheets);
    return true;
}

// Stands apart from writeObjExport() so that the dialog's handler can refuse an empty selection
// before asking for a path; the writer repeats the check for callers that come to it directly.
bool checkObjSelection(const ExportSources& src, bool selectionOnly, std::string& message) {
    if (selectionOnly && src.active->selection.empty()) {
        message = "No hay fendros seleccionados.";
        return false;
    }
    return true;
}

bool writeObjExport(const ExportSources& src, const std::string& path, bool selectionOnly, bool yUp,
                    std::string& message) {
    if (!checkObjSelection(src, selectionOnly, message)) return false;
    ObjWriteOptions options;
    options.yUp = yUp;
    options.selectionOnly = selectionOnly;
    options.plain = true;
    if (!writeOut(path, writeObj(*src.active, options), "No se ha podido exportar.", message)) return false;
    message = "Exportado: " + exportBaseName(path);
    return true;
}

bool writePartsCsvExport(const ExportSources& src, const std::string& path, std::string& message) {
    const Document& model = *src.model;
    // Counts the objects that exist and are not hidden. The number goes into the message only and
    // plays no part in what writeObjectListCsv() puts in the file.
    int64_t shown = 0;
    for (const auto& o : model.objects)
        if (o && !o->hidden) ++shown;
    if (!writeOut(path, writeObjectListCsv(model), "No se ha podido exportar la lista de piezas.", message))
        return false;
    message = "Lista de piezas exportada: " + exportBaseName(path) + " (" +
              plural(shown, " fendro del modelo", " fendros del modelo") + "; «;» y coma decimal, para Excel).";
    return true;
}

// --- menu commands ------------------------------------------------------------

void exportPdfFile(bool allSheets) {
    showSheets();
    const std::string path = askPath("Exportar PDF", "Documento PDF", "pdf", projectBased(".pdf", "lamina.pdf"));
    if (path.empty()) return;
    std::string message;
    // The result can be ignored because message is set either way; the other menu commands rely on
    // the same rule.
    writePdfExport(currentExportSources(), path, allSheets, message);
    setStatus(message);
}

void exportPdf() {
    const int32_t count = exportSheetCount(activeSpace().document);
    if (count < 2) {
        exportPdfFile(true);
        return;
    }
    std::vector<ExportDialogRow> rows{
        {"Láminas", {"Todas (" + std::to_string(count) + ")", "Solo la activa"}, exportChoices().pdfSheets}};
    askChoices("Exportar PDF", "Una página por lámina, cada una con su tamaño de papel.", "Exportar", std::move(rows),
               [](int button, const std::vector<ExportDialogRow>& answer) {
                   if (button != 1) return;
                   // The stored value is the index of the option: 0 for all the sheets, 1 for the
                   // active one. Zero is also the fallback.
                   exportChoices().pdfSheets = rowChoice(answer, 0, 0);
                   exportPdfFile(exportChoices().pdfSheets == 0);
               });
}

void exportSheetsSvg() {
    showSheets();
    const std::string path =
        askPath("Exportar la lámina a SVG", "Dibujo vectorial SVG", "svg", projectBased(".svg", "lamina.svg"));
    if (path.empty()) return;
    std::string message;
    writeSheetsSvgExport(currentExportSources(), path, message);
    setStatus(message);
}

// Does not switch to the sheets itself; exportDxf() calls it only when they are already active.
void exportSheetDxf(bool r2000) {
    const std::string path = r2000 ? askPath("Exportar DXF de la lámina (R2000)", "Dibujo DXF (AutoCAD 2000)", "dxf",
                                             "lamina.dxf")
                                   : askPath("Exportar DXF de la lámina (R12)", "Dibujo DXF (R12)", "dxf", "lamina.dxf");
    if (path.empty()) return;
    std::string message;
    writeSheetDxfExport(currentExportSources(), path, r2000, message);
    setStatus(message);
}

void exportDxf() {
    // Outside the sheets there is no version to choose: the model goes out as R12 at once. The
    // question below concerns the active sheet only.
    if (!sheetsActive()) {
        const std::string path = askPath("Exportar DXF", "Dibujo DXF", "dxf", "modelo.dxf");
        if (path.empty()) return;
        std::string message;
        writeModelDxfExport(currentExportSources(), path, message);
        setStatus(message);
        return;
    }
    std::vector<ExportDialogRow> rows{{"Versión",
                                       {"R12 (máxima compatibilidad)", "R2000 (grosores y presentaciones)"},
                                       exportChoices().sheetDxfVersion}};
    askChoices("Exportar DXF de la lámina",
               "R12: la abre cualquier programa; los sombreados van como líneas y rellenos sueltos.\n"
               "R2000 (AutoCAD 2000 y posteriores): la lámina como presentación, con grosores de línea\n"
               "y sombreados editables (HATCH: ANSI31, ANSI37 y sólidos).",
               "Exportar", std::move(rows), [](int button, const std::vector<ExportDialogRow>& answer) {
                   if (button != 1) return;
                   // Index 0 is R12 and 1 is R2000, and an answer that cannot be used counts as
                   // R2000.
                   exportChoices().sheetDxfVersion = rowChoice(answer, 0, 1);
                   exportSheetDxf(exportChoices().sheetDxfVersion == 1);
               });
}

void exportProjectDxf() {
    // Returns without a message while a template is being designed.
    if (templateDesignState().active) return;
    const std::string path = askPath("Exportar el proyecto a DXF", "Dibujo DXF (AutoCAD 2000)", "dxf",
                                     projectBased(".dxf", "proyecto.dxf"));
    if (path.empty()) return;
    std::string message;
    writeProjectDxfExport(currentExportSources(), path, message);
    setStatus(message);
}

// Serves as the answer handler of exportStlDialog(), so button follows the numbering of
// askChoices().
void exportStl(int button, const std::vector<ExportDialogRow>& rows) {
    if (button != 1) return;
    exportChoices().stlContent = rowChoice(rows, 0, 0);
    const ExportSources src = currentExportSources();
    std::string bytes, message;
    StlReport report;
    // The mesh is built before the save dialog opens, so an export with nothing in it ends with a
    // message and no path is asked for.
    if (!buildStlExport(src, exportChoices().stlContent == 1, bytes, report, message)) {
        setStatus(message);
        return;
    }
    const std::string path = askPath("Exportar STL", "Malla STL", "stl", "exportado.stl");
    if (path.empty()) return;
    writeStlExport(src, path, bytes, report, message);
    setStatus(message);
}

void exportStlDialog() {
    std::vector<ExportDialogRow> rows{{"Contenido", {"Todo", "Selección"}, exportChoices().stlContent}};
    askChoices("Exportar STL", "Malla de triángulos en milímetros, para impresión 3D o para otros programas.",
               "Exportar", std::move(rows), exportStl);
}

void exportObjDialog() {
    std::vector<ExportDialogRow> rows{{"Contenido", {"Todo", "Selección"}, exportChoices().objContent},
                                      {"Eje vertical", {"Z (como aquí)", "Y (Blender, Unity…)"}, exportChoices().objAxis}};
    askChoices("Exportar OBJ", "Para llevar el modelo a otro programa (render, impresión 3D…).", "Exportar",
               std::move(rows), [](int button, const std::vector<ExportDialogRow>& answer) {
                   if (button != 1) return;
                   // The two fallbacks differ: content falls back to everything (0), the vertical
                   // axis to Y (1). Both are stored before the selection is checked, so the next
                   // dialog shows them even if this export goes no further.
                   exportChoices().objContent = rowChoice(answer, 0, 0);
                   exportChoices().objAxis = rowChoice(answer, 1, 1);
                   const ExportSources src = currentExportSources();
                   const bool selection = exportChoices().objContent == 1;
                   std::string message;
                   if (!checkObjSelection(src, selection, message)) {
                       setStatus(message);
                       return;
                   }
                   const std::string path = askPath("Exportar OBJ", "Modelo OBJ", "obj", "exportado.obj");
                   if (path.empty()) return;
                   writeObjExport(src, path, selection, exportChoices().objAxis == 1, message);
                   setStatus(message);
               });
}

void exportPartsCsv() {
    const std::string path = askPath("Exportar la lista de piezas (CSV)", "Lista para Excel (CSV)", "csv",
                                     projectBased("_piezas.csv", "piezas.csv"));
    if (path.empty()) return;
    std::string message;
    writePartsCsvExport(currentExportSources(), path, message);
    setStatus(message);
}

void quickExportPdf() {
    // The name serves as the file name and there is no save dialog to supply another, so a project
    // without one ends here, before the space is switched.
    const std::string name = projectState().name;
    if (name.empty()) {
        setStatus("Guarda el proyecto para exportar el PDF junto a él.");
        return;
    }
    showSheets();
    std::string folder = currentProjectFolder();
    // Adds the separator only where it is lacking: "obras" and "obras/" both lead to
    // "obras/casa.pdf". An empty folder stays empty, since a lone slash would point at the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string message;
    writePdfExport(currentExportSources(), folder + name + ".pdf", true, message);
    setStatus(message);
}
