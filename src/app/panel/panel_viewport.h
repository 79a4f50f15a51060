#pragma once

// The viewport-window rows of the right panel's "Propiedades": when one
// viewport window of a sheet is selected, its name, view kind, scale (or,
// for a perspective, its distance and angles; for a plan cut, its cut
// height), the label switches, the scale bar's style, the model's north,
// the model layers the window hides, and the buttons that centre the model
// in it or start working through it. Every change of the window is one undo
// step of the sheets (through editViewportData); the north belongs to the
// model and is one undo step of the model space. The item lists and the
// edits are plain functions so that they can be checked without drawing.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Document;
struct MenuItem;
struct Object;
struct PanelFrame;
struct VpData;

// --- texts -------------------------------------------------------------------
// The "Capas" value: "Todas (N)" when the window hides none of the model's
// N layers, else "V de N" with V the layers whose name it does not hide.
std::string windowLayersText(const VpData& record, const Document& model);
// The yaw shown in degrees, brought into 0 … 360.
double shownYawDegrees(double yawRadians);
// The north field's value: the model's north (90 = up the plan) as a
// counter-clockwise turn from straight up, 0 … 360.
double northFieldValue(double north);

// --- item lists (built when a row is clicked) ------------------------------------
// A section or cut window first shows its own kind (ticked, no action);
// then "Planta", "Planta (corte)", "Alzado", "Alzado posterior", "Perfil
// derecho", "Perfil izquierdo", "Axonometría", "Perspectiva", the current
// one ticked, each calling changeWindowViewKind.
std::vector<MenuItem> viewKindMenu(int32_t windowId);
// One entry per scale of scaleChoices (ticked within 1e-12 of the window's
// scale) setting it, a separator, "Ajustar al marco" and "Otra escala…".
std::vector<MenuItem> windowScaleMenu(int32_t windowId);
// "Bloques alternos", "Línea con marcas", "Regla doble".
std::vector<MenuItem> scaleBarStyleMenu(int32_t windowId);
// One entry per model layer (ticked while shown in the window) toggling
// its name in the hidden list, a separator, and "Mostrar todas" (enabled
// while something is hidden).
std::vector<MenuItem> windowLayersMenu(int32_t windowId);

// --- edits --------------------------------------------------------------------
// Toggles the layer name in the window's hidden list (removed when present,
// else appended): one undo step. A missing window does nothing.
void toggleWindowLayer(int32_t windowId, const std::string& layerName);
// Gives the window the kind, taking the cut height (kind 9) or the camera
// angles and distance (kinds 7 and 8) of a fresh record of that kind and
// keeping everything else, then centres the model: two undo steps. A
// missing window does nothing.
void changeWindowViewKind(int32_t windowId, int32_t kind);
// Centres the model in the window (a perspective: the box of the model's
// visible objects; any other view: its drawing's extent); the scale stays.
// Nothing when the window is missing or nothing can be framed.
void centerVp(int32_t windowId);
// Turns the model's north to the typed degrees (counter-clockwise from up
// the plan): one undo step of the model space, which is marked modified;
// the status says "Norte del proyecto girado 15° (antihorario) desde
// arriba de la planta.". A value that is not finite changes nothing.
void commitNorthAngle(double degrees);

// Draws the rows for the window from y down; returns the y below them.
float viewportPanel(const PanelFrame& f, float& y, const Object& window);
