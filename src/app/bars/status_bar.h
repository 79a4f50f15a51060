#pragma once

// The status bar at the bottom of the window: the cursor's coordinates in
// the work unit, the grid step, the snapping switches, the sheet scale, the
// selection count and the work-unit button; above it, while a newer
// version is offered, the update notice strip. Drawn once per frame after
// the command line; its clicks act at once. Main thread only.
//
// Services that come from other parts of the shell arrive through
// statusBarHooks(); while one is missing, what needs it is drawn disabled
// (never a button that silently does nothing).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/vecmath.h"

// One entry of a popup menu opened by a bar: its label, a tick, and what
// choosing it does (run after the popup closed).
struct BarMenuEntry {
    std::string label;
    bool ticked = false;
    std::function<void()> action;
    bool separator = false;
    bool enabled = true;
    int swatch = -1;  // >= 0: a colour cell of the 24-colour palette instead of a label
};
// Opens a popup with the entries, its top-left corner at (x, y).
using BarPopupOpener = std::function<void(std::vector<BarMenuEntry> entries, float x, float y)>;

// The labels of the eleven snapping switches in the status bar's order:
// "Forzado", "Orto", "Ref. fendros", "Fin", "Medio", "Centro", "Int",
// "Cerca", "Perp", "Tan", "Guías".
inline constexpr int kSnapToggleCount = 11;
extern const char* const kSnapToggleLabels[kSnapToggleCount];

struct StatusBarHooks {
    // The snapped point under the mouse; false while there is none.
    std::function<bool(Vec3& point)> cursorPoint;
    // The snapping switch of that index (kSnapToggleLabels order); null
    // while the switches are not connected.
    std::function<bool*(int index)> snapSwitch;
    BarPopupOpener openPopup;
    // The version on offer and its summary; false when none is offered.
    std::function<bool(std::string& version, std::string& summary)> offeredVersion;
    // Opens the news page of the offered version.
    std::function<void()> openNewsPage;
};
StatusBarHooks& statusBarHooks();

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
