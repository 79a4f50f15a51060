#pragma once

// The commands that take orthographic views of the model (plan, elevation,
// profile, or the three together in European projection) and its sections
// or cuts, either into viewport windows of the current sheet or into a
// separate SVG file. Each opens one modal dialog with the same rows for the
// drawing style, scale and destination, remembered for the rest of the run.
// The projection and the SVG text come from sheets/view_svg.h; placing
// windows on the sheet belongs to the paper-space editing, reached through
// viewPlacementHooks().
//
// Every outcome is one Spanish sentence in the status line:
// "SVG exportado: planta.svg", "No hay geometría visible que dibujar."
// (nothing to draw: no save dialog opens), "No se ha podido exportar el
// SVG." (the file could not be written; the target is left as it was).
// A cancelled dialog changes nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/modal_dialog.h"
#include "model/vecmath.h"
#include "sheets/view_svg.h"

// The dialogs' last choices (for one run, never saved), shared by the view
// and the section dialogs, all starting at 0.
struct ViewExportChoices {
    int hiddenLines = 0;  // 0 "No dibujar", 1 "A trazos"
    int lineColour = 0;   // 0 "El de cada capa", 1 "Negro"
    int scale = 0;        // 0 "Ajustar", i ≥ 1 the i-th factor of scaleChoices()
    int destination = 0;  // 0 "Ventana en la lámina", 1 "Archivo SVG"
};
ViewExportChoices& viewExportChoices();

// What the commands need of the paper-space editing; empty until connected,
// and then "Ventana en la lámina" says it cannot place yet.
struct ViewPlacementHooks {
    // Puts the view (kind −1 the three, 0 plan, 1 elevation, 2 profile) on
    // the current sheet; scale 0 lets the placing fit it.
    std::function<void(int32_t kind, bool hiddenDashed, double scale)> placeModelViews;
    // Puts the section (side 0) or cut (side ±1) on the current sheet.
    std::function<void(Vec3 start, Vec3 end, Vec3 up, int32_t side, bool hiddenDashed, double scale)>
        placeSectionView;
};
ViewPlacementHooks& viewPlacementHooks();

// The sentence of "Ventana en la lámina" while the placing is not connected.
inline constexpr const char* kViewPlacingUnavailable =
    "Colocar vistas en la lámina aún no está disponible: elige «Archivo SVG».";

// The i-th factor (from 1) of scaleChoices(); 0 when i is below 1 or beyond
// the list.
double scaleChoiceAt(int i);

// The "Ajustar" scale for a model whose bounding-box diagonal is d mm: the
// first factor f of choices with f ≤ 1 and f·d ≤ 380 (mm of paper), or 1
// when none qualifies (also for a d that is not a finite number).
double fitExportScale(const std::vector<double>& choices, double diagonal);

// The diagonal of the box of the model's visible objects; 0 when it has none.
double modelDiagonal(const Document& model);

// The dialog rows, each with its remembered choice: "Líneas ocultas" (only
// with hidden lines), "Color de línea", "Escala" ("Ajustar" and every factor
// of scaleChoices() as "1:50"; a remembered index beyond the list falls back
// to 0) and "Destino".
std::vector<Modal::Row> svgViewRows(bool withHiddenLines);

// Reads rows built by svgViewRows into the settings and remembers the
// hidden-lines, colour and scale choices (not the destination). Choices out
// of range count as 0; missing rows keep the remembered choice. "Ajustar"
// fits the scale to the model with fitExportScale over scaleChoices().
// Without hidden lines, hidden lines are never drawn. Sections are always
// filled.
ViewSvgSettings svgViewOptions(const std::vector<Modal::Row>& rows, bool withHiddenLines, const Document& model);

// Writes the SVG text to path atomically. True with "SVG exportado: " and
// the file name; false with "No hay geometría visible que dibujar." for an
// empty text (nothing is written) or "No se ha podido exportar el SVG."
// when the file could not be written (the target keeps its old bytes).
bool writeViewSvgFile(const std::string& svg, const std::string& path, std::string& message);

// The SVG text of a view of the model: kind −1 the three views, 0 plan, 1
// elevation, 2 profile (right). Empty when there is nothing to draw.
std::string modelViewSvgText(const Document& model, int32_t kind, const ViewSvgSettings& settings);

// Asks for the file ("Exportar SVG", "Dibujo vectorial SVG", default name)
// and writes the text, saying the outcome in the status line. An empty text
// says "No hay geometría visible que dibujar." without asking; a cancelled
// file dialog says nothing.
void saveSvgText(const std::string& svg, const std::string& defaultName);

// Opens the view dialog for kind −1, 0, 1 or 2 (other kinds do nothing).
void exportViewSvg(int32_t kind);
// The menu entries: the three views, plan, elevation and profile.
void exportThreeViewsCmd();
void exportPlanViewCmd();
void exportElevationViewCmd();
void exportProfileViewCmd();

// Opens the section dialog for the line start → end seen with up as the
// normal of the section tool's work plane; side 0 a section (no hidden
// lines row), +1 or −1 a cut and the side looked at. The dialog keeps its
// own copy of the points.
void exportSectionSvg(Vec3 start, Vec3 end, Vec3 up, int32_t side);
