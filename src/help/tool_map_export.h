#pragma once

// The tool map's export: the dialog that asks for the form (A3 PDF, A4 PDF,
// one SVG sheet) and the colours, then for the file name, and writes one
// file; and the batch mode that writes all three forms into a folder
// without asking anything. Each export builds the map afresh from the tool
// registry and the alias tables. Main thread only.

#include <functional>
#include <string>
#include <vector>

// One row of options of the dialog: a label, its choices, the chosen one.
struct MapDialogRow {
    std::string label;
    std::vector<std::string> choices;
    int selected = 0;
};

// What the export needs of the shell above it: its modal dialog. The answer
// receives the button chosen (0 the first) and the rows as the user left
// them. Empty: the dialog does not open.
struct ToolMapExportHooks {
    std::function<void(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                       const std::vector<MapDialogRow>& rows,
                       std::function<void(int button, const std::vector<MapDialogRow>& rows)> answer)>
        openDialog;
};
ToolMapExportHooks& toolMapExportHooks();

// The choices the dialog remembers until the program ends (not saved):
// format 0 "PDF en A3 horizontal", 1 "PDF en A4 horizontal (varias
// páginas)", 2 "SVG (una sola hoja)"; colours 0 "Los del tema activo",
// 1 "Claros, para imprimir".
struct ToolMapExportChoices {
    int format = 0;
    int colours = 0;
};
ToolMapExportChoices& toolMapExportChoices();

// Opens the dialog «Exportar mapa de herramientas» with the remembered
// choices; the work happens in exportMapaDialogAnswer.
void exportMapaDialog(const std::string& version);
// The dialog's answer: only "Exportar" (button 1) does anything. The
// choices are remembered, the save dialog asks for the file (a cancelled
// one ends the export without a word), the file is written and the status
// line says "Mapa de herramientas exportado: " + the file name (with the
// page count for a PDF) or why it could not be written.
void exportMapaDialogAnswer(int button, const std::vector<MapDialogRow>& rows, const std::string& version);

// Batch mode: writes the A3 PDF, the A4 PDF and the SVG in light colours
// into the folder (not created when missing), logs "Mapa de herramientas: "
// + the count + " archivos en " + the folder + " (" + the tool count +
// " herramientas)" and returns how many files were written (0 … 3).
int exportMapaFiles(const std::string& folder, const std::string& version);
