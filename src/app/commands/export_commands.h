#pragma once
// The export commands of the File menu: the sheets to PDF and SVG, the active
// sheet (or, in the model space, the model) to DXF R12 or R2000, the project
// to DXF R2000, the model to STL and OBJ, the parts list to CSV, and the
// quick PDF of the top bar. Each command asks its choices in the modal
// dialog, the file name in the save dialog, builds the bytes with the writer
// of its format, replaces the file atomically and says the outcome in one
// Spanish sentence in the status line. Exports never change the documents:
// they compose copies and write those.
//
// Every command is split in two: the menu entry (dialogs, status line) and a
// core that takes the documents, the path and the choices, writes the file
// and returns the sentence. The cores touch no dialog and no shell state, so
// they are tested headlessly. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/pdf/pdf_images.h"
#include "files/stl/stl_io.h"

struct Document;

// --- remembered choices ------------------------------------------------------

// The dialogs' last choices, kept for the rest of the run (never saved).
struct ExportChoices {
    int pdfSheets = 0;        // 0 all sheets, 1 only the active one
    int sheetDxfVersion = 1;  // 0 R12, 1 R2000
    int stlContent = 0;       // 0 everything, 1 the selection
    int objContent = 0;       // 0 everything, 1 the selection
    int objAxis = 1;          // 0 Z up, 1 Y up
};
ExportChoices& exportChoices();

// --- what the commands need of the shell --------------------------------------

// One row of a dialog: its label, the options and the chosen index.
struct ExportDialogRow {
    std::string label;
    std::vector<std::string> options;
    int selected = 0;
};
// The answer of a dialog: the pressed button (0 "Cancelar", 1 the confirming
// one) and the rows as the user left them.
using ExportDialogAnswer = std::function<void(int button, const std::vector<ExportDialogRow>& rows)>;

// The commands ask through the modal dialog, name their files after the
// open project (app/project/project_paths.h: the default names without
// one), read reference images from its folder, and show the sheets space
// where they export the sheets.

// --- inputs of the cores -------------------------------------------------------

// The documents and texts an export reads. model and sheets are the two
// space documents; active is the shown one (either of the two).
struct ExportSources {
    const Document* model = nullptr;
    const Document* sheets = nullptr;
    const Document* active = nullptr;
    std::string projectFilePath;      // {ARCHIVO} of composed sheets
    std::string projectFolder;        // reference images are read inside it
    std::string hiddenSheetCategories;  // hiddenCategoryList(true); "" when none
};
// The shell's documents and project texts as they are now.
ExportSources currentExportSources();

// --- cores: build, write atomically, word the result ---------------------------
// Each returns true when the file was written, with the success sentence in
// message; false with the command's failure sentence, the target left as it
// was (no file when there was none).

// The sheets (all, or the active one) as PDF with their reference images.
bool writePdfExport(const ExportSources& src, const std::string& path, bool allSheets, std::string& message);
// Every sheet as the sheets SVG.
bool writeSheetsSvgExport(const ExportSources& src, const std::string& path, std::string& message);
// The model (active document) as DXF R12: "DXF exportado (R12, mm): …".
bool writeModelDxfExport(const ExportSources& src, const std::string& path, std::string& message);
// The composed active sheet as DXF R2000 (a layout) or R12.
bool writeSheetDxfExport(const ExportSources& src, const std::string& path, bool r2000, std::string& message);
// The model and every sheet as one DXF R2000.
bool writeProjectDxfExport(const ExportSources& src, const std::string& path, std::string& message);
// The STL bytes of the active document (the selection only when asked).
// False with "No hay fendros seleccionados.", "La selección no tiene sólidos
// ni superficies." or "No hay sólidos ni superficies que exportar." when
// there is nothing to write; the save dialog then does not open.
bool buildStlExport(const ExportSources& src, bool selectionOnly, std::string& bytes, StlReport& report,
                    std::string& message);
// Writes bytes built by buildStlExport; "STL exportado: …".
bool writeStlExport(const ExportSources& src, const std::string& path, const std::string& bytes,
                    const StlReport& report, std::string& message);
// False with "No hay fendros seleccionados." for an empty selection.
bool checkObjSelection(const ExportSources& src, bool selectionOnly, std::string& message);
// The active document as OBJ in its export form.
bool writeObjExport(const ExportSources& src, const std::string& path, bool selectionOnly, bool yUp,
                    std::string& message);
// The model's parts list as CSV.
bool writePartsCsvExport(const ExportSources& src, const std::string& path, std::string& message);

// --- texts ----------------------------------------------------------------------

// The PDF result: "PDF de n láminas, cada una a tamaño real: name." or "PDF a
// tamaño real (w × h mm): name.", then the embedded, reduced and missing
// images and the hidden categories. sheets is the exported sheets document.
std::string pdfExportSummaryFor(const Document& sheets, const std::string& name, bool allSheets,
                                const PdfImageReport& report, const std::string& hiddenCategoryNames);
// The same for the shell's current sheets document and hidden categories
// (the top bar's quick PDF words its result with it).
std::string pdfExportSummary(const std::string& name, bool allSheets, const PdfImageReport& report);
// " Las imágenes de referencia no se incluyen." when either document holds
// a reference image, else "". Either may be null.
std::string referenceImagesNoteFor(const Document* a, const Document* b);
std::string referenceImagesNote();
// The file-name part of a path (after the last "/" or "\").
std::string exportBaseName(const std::string& path);
// The sheets held by a document: its sheet list's length (0 for the model).
int32_t exportSheetCount(const Document& doc);

// --- menu commands (dialogs and status line) --------------------------------------

void exportPdf();
void exportPdfFile(bool allSheets);
void exportSheetsSvg();
void exportDxf();
void exportSheetDxf(bool r2000);
void exportProjectDxf();
void exportStlDialog();
void exportStl(int button, const std::vector<ExportDialogRow>& rows);
void exportObjDialog();
void exportPartsCsv();
// The top bar's quick PDF: every sheet next to the project, as
// folder/name.pdf, without dialogs. Without a named project it says
// "Guarda el proyecto para exportar el PDF junto a él.".
void quickExportPdf();
