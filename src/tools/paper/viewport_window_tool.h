#pragma once

// The viewport window tool ("Ventana de vista"), the tool of the sheets: two
// corners open a frame, then a dialog asks which view of the model the
// window shows, at which scale and whether hidden lines are drawn; "Crear"
// adds the window framed on the model as one undo step and reports it. The
// dialog is the shell's modal dialog, reached through viewportDialogHook();
// its answer runs after the tool is gone. The three choices of the dialog
// are remembered for the run. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Tool;

// The view kinds in the order of the dialog's row "Vista" (and of the view
// menu of the window panel): Planta, Planta (corte), Alzado, Alzado
// posterior, Perfil derecho, Perfil izquierdo, Axonometría, Perspectiva.
inline constexpr int32_t kDialogViewKinds[8] = {0, 9, 1, 6, 2, 3, 7, 8};

// A new tool (the registry's factory).
std::unique_ptr<Tool> newViewportTool();

// One row of the dialog: a label, its options and the selected index.
struct ViewportDialogRow {
    std::string label;
    std::vector<std::string> options;
    int selected = 0;
};
struct ViewportDialog {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // "Cancelar", "Crear"
    std::vector<ViewportDialogRow> rows;
};
// The answer: the index of the pressed button (0 also for Escape) and the
// rows with their selections.
using ViewportDialogAnswer = std::function<void(int button, const std::vector<ViewportDialogRow>& rows)>;
// Where the dialog goes: the shell's modal dialog (openModal) once
// connected; while it is empty no dialog opens and nothing is created.
std::function<void(const ViewportDialog&, ViewportDialogAnswer)>& viewportDialogHook();

// The frame of a new window, sheet units.
struct ViewportFrame {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Opens the dialog for a frame (what the tool does at its second corner).
void openViewportDialog(const ViewportFrame& frame);

// "Crear" with the given selections (row "Vista", row "Escala" where 0 is
// "Ajustar al marco" and i > 0 the factor scales[i − 1], row "Líneas
// ocultas"): remembers them, builds and frames the record, takes an undo
// checkpoint, adds the window and reports it. Returns the new window's id.
int32_t createViewportWindow(const ViewportFrame& frame, const std::vector<double>& scales, int viewChoice,
                             int scaleChoice, int hiddenChoice);

// The choices the next dialog opens with (all 0 at start).
struct ViewportChoices {
    int view = 0;
    int scale = 0;
    int hidden = 0;
};
ViewportChoices& viewportChoices();
