#pragma once

// The status bar at the bottom of the window: the cursor's coordinates in
// the work unit, the grid step, the snapping switches, the sheet scale, the
// selection count and the work-unit button; above it, while a newer
// version is offered, the update notice strip. Drawn once per frame after
// the command line; its clicks act at once: a switch flips its flag of
// snapSettings(), the work-unit pill opens the popup menu, the strip's
// buttons dismiss the offered version or open its news page. Main thread
// only.

#include <functional>
#include <string>
#include <string_view>

// The labels of the eleven snapping switches in the status bar's order:
// "Forzado", "Orto", "Ref. fendros", "Fin", "Medio", "Centro", "Int",
// "Cerca", "Perp", "Tan", "Guías"; they flip gridSnap, ortho,
// objectSnaps, snapEnd, snapMid, snapCentre, snapIntersection, snapNear,
// snapPerpendicular, snapTangent and tracking of snapSettings().
inline constexpr int kSnapToggleCount = 11;
extern const char* const kSnapToggleLabels[kSnapToggleCount];

// Draws the notice strip (when the layout gives it a height) and the bar in
// the rectangles of windowLayout(), and handles their clicks.
void drawStatusBar();

// The work-unit menu's action (factors 1 "mm", 10 "cm", 1000 "m"). Nothing
// at all when the factor is already in force (a factor that is not
// positive counts as 1). Otherwise one undo step: the active document takes
// the factor, every dimension's divisor is rescaled so it shows its value
// in the new unit, and the status line says "Unidad de trabajo: <name>.
// Las medidas se escriben y se leen en esta unidad.". A factor that is not
// a positive finite number is refused silently.
void setWorkUnit(double factor);

// --- texts of the bar (pure) ------------------------------------------------

// A coordinate in millimetres as the bar shows it: divided by the work-unit
// factor when positive, at most 2 decimals, "-0" as "0".
std::string statusCoordinateText(double millimetres, double unitFactor);
// The right-hand text: "<n> seleccionado(s)   ·   " when n > 0, then, in
// the sheets space with a positive scale other than 1, "Escala 2:1" or
// "Escala 1:50" followed by "   ·   ". Empty when neither applies.
std::string statusRightText(int selected, bool sheetsSpace, double sheetScale);
// The text as it fits the width measured by `width`: unchanged when it
// fits; else cut after whole UTF-8 characters until the rest followed by
// "…" fits, or one character is left, and ended with "…".
std::string fitWithEllipsis(std::string_view text, float available,
                            const std::function<float(std::string_view)>& width);
