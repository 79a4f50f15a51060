/*
 * Drives the export of the tool map from the user's choices to the written file. exportMapaDialog
 * opens the shell's dialog through a hook and passes it a callback, which leads to
 * exportMapaDialogAnswer; that one stores the choices, builds the map, asks for a path and writes
 * a single file. The remembered choices are shared state: the dialog starts from them and the
 * answer updates them. exportMapaFiles goes around dialog and choices and writes the three forms
 * in light colours.
 */
#include "help/tool_map_export.h"

#include "help/tool_map_files.h"
#include "help/tool_map_window.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/log.h"
#include "ui/theme.h"
#include "workspace/shell_services.h"

namespace {

// The position in this list is the format number that exportMapaDialogAnswer tests (2 for SVG, 0
// for A3), so the order must not change alone.
const std::vector<std::string>& formatChoices() {
    static const std::vector<std::string> c{"PDF en A3 horizontal", "PDF en A4 horizontal (varias páginas)",
                                            "SVG (una sola hoja)"};
    return c;
}

// Index 1 selects lightMapStyle in the answer; index 0 takes the active theme.
const std::vector<std::string>& colourChoices() {
    static const std::vector<std::string> c{"Los del tema activo", "Claros, para imprimir"};
    return c;
}

// The file name part of a path, after its last "/" or "\".
std::string fileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Falls back when the row is missing or its selection lies outside 0 … count - 1, so a stored
// choice stays a valid index into its list.
int selectedOf(const std::vector<MapDialogRow>& rows, size_t row, int count, int fallback) {
    if (row >= rows.size()) return fallback;
    const int s = rows[row].selected;
    return s >= 0 && s < count ? s : fallback;
}

}  // namespace

ToolMapExportHooks& toolMapExportHooks() {
    static ToolMapExportHooks hooks;
    return hooks;
}

ToolMapExportChoices& toolMapExportChoices() {
    static ToolMapExportChoices choices;
    return choices;
}

void exportMapaDialog(const std::string& version) {
    const ToolMapExportChoices& c = toolMapExportChoices();
    // Calling an empty std::function would throw, hence the test first.
    if (!toolMapExportHooks().openDialog) return;
    // The answer relies on this order: "Exportar" is button 1, the format is row 0 and the colours
    // are row 1. The version is captured by value, so the callback does not depend on the caller's
    // string still existing.
    toolMapExportHooks().openDialog(
        "Exportar mapa de herramientas",
        "Todos los iconos del programa por sección, con su nombre y su alias (los propios llevan *). Sale de las "
        "herramientas que hay ahora mismo.",
        {"Cancelar", "Exportar"},
        {{"Formato", formatChoices(), c.format}, {"Colores", colourChoices(), c.colours}},
        [version](int button, const std::vector<MapDialogRow>& rows) { exportMapaDialogAnswer(button, rows, version); });
}

void exportMapaDialogAnswer(int button, const std::vector<MapDialogRow>& rows, const std::string& version) {
    if (button != 1) return;
    ToolMapExportChoices& c = toolMapExportChoices();
    // Both choices are stored before the save dialog opens, so they are remembered even if that
    // dialog is cancelled.
    c.colours = selectedOf(rows, 1, int(colourChoices().size()), c.colours);
    c.format = selectedOf(rows, 0, int(formatChoices().size()), c.format);
    const ToolMap map = buildToolMap();
    const std::string date = mapDateText();
    const ToolMapStyle style =
        c.colours == 1 ? lightMapStyle(version, date) : themeMapStyle(theme(), !themeIsDark(), version, date);
    // An empty folder gives a bare file name to suggest, such as "mapa-de-herramientas-1.2".
    const std::string base = toolMapFileBase("", version);
    if (c.format == 2) {
        const std::string path = saveFileDialog("Exportar mapa de herramientas (SVG)", "Dibujo vectorial SVG", "svg",
                                                base + ".svg");
        if (path.empty()) return;
        // Height 0 asks the layout for one sheet as tall as its content, with the width of an A3
        // page.
        if (writeFileAtomic(path, toolMapSvg(map, programIconProvider(), style, kMapA3Width, 0)))
            setStatus("Mapa de herramientas exportado: " + fileNameOf(path));
        else
            setStatus("No se ha podido escribir el SVG.");
        return;
    }
    // Format 2 has already returned, so what is not A3 here is A4.
    const bool a3 = c.format == 0;
    const std::string path = saveFileDialog("Exportar mapa de herramientas (PDF)", "Documento PDF", "pdf",
                                            base + (a3 ? "-A3.pdf" : "-A4.pdf"));
    if (path.empty()) return;
    // toolMapPdf fills this in while building the file; the status text needs it for the count and
    // for singular or plural.
    int pages = 0;
    const std::string pdf = toolMapPdf(map, programIconProvider(), style, a3 ? kMapA3Width : kMapA4Width,
                                       a3 ? kMapA3Height : kMapA4Height, &pages);
    if (writeFileAtomic(path, pdf))
        setStatus("Mapa de herramientas exportado: " + fileNameOf(path) + " (" + std::to_string(pages) +
                  (pages == 1 ? " página)." : " páginas)."));
    else
        setStatus("No se ha podido escribir el PDF (¿está abierto en otro programa?).");
}

int exportMapaFiles(const std::string& folder, const std::string& version) {
    const ToolMap map = buildToolMap();
    // Goes through the same file base as the dialog, here with the folder in front.
    const int written = writeToolMapFiles(map, programIconProvider(), lightMapStyle(version, mapDateText()),
                                          toolMapFileBase(folder, version));
    appendLog("Mapa de herramientas: " + std::to_string(written) + " archivos en " + folder + " (" +
              std::to_string(map.count) + " herramientas)");
    return written;
}
