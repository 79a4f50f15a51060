#pragma once

// Working in the model through a viewport window of a sheet: the program
// goes to the model space but, instead of the ordinary panes, shows the
// model in the window's own projection exactly over the window's frame on
// the sheet (the work view, record 5), the sheet around it, and a bar at the
// top of the view area naming the window. Drawing, picking and snapping act
// on the model through the work view; its panning, orbiting and perspective
// distance are written back into the window every frame (no undo step; the
// sheets are marked modified), never its scale. A locked window keeps its
// framing. Escape, a double click outside the window, the bar's button, the
// "2D" switch and "espacio" return to the sheet. Main thread only; the set
// up, the write-back and the drawing run in that order within the frame.

#include <cstdint>
#include <string>

#include "gfx/types.h"

// Starts working through the window with that id on the current sheet.
// Nothing happens outside the sheets space, while a template is designed,
// or when the id names no viewport window of the current sheet; a window
// without a valid projection refuses with "Esta ventana no tiene una vista
// válida.". Otherwise the sheet's selection is cleared, the model space is
// shown with the work view active and the status line says how to return.
void enterViewport(int32_t windowId);
// Back to the sheet, keeping it at its place on the screen; nothing unless
// a window is worked through.
void leaveViewport();
// The same steps without that test (the bar's button).
void returnToSheet();
// Whether a window is worked through.
bool workingInViewport();
// True while the window worked through exists and is locked: drags then
// move the sheet instead.
bool workViewportLocked();

// Called by the layout every frame while a window is worked through, with
// the view area below the bar: the sheet view takes the whole area, the
// model panes none, and the work view the window's frame with the window's
// camera. True when the layout is set. When the window no longer exists,
// the work ends and the sheets are shown (laid out anew, also true).
bool setupViewportWorkView(gfx::Rect area);
// Called by the frame loop after the input: writes a changed framing of the
// work view back into the window (or refuses it for a locked window, with
// "La ventana está bloqueada: su encuadre no cambia (desbloquéala en sus
// propiedades)."). Frames without camera movement cost one lookup.
void storeViewportFraming();

// Draws the views of the frame: while a window is worked through, the
// sheet (from the sheets document, without the tool's preview) under the
// work view; otherwise every pane as usual.
void drawFrameViews();
// The bar at the top of the view area while a window is worked through:
// "Modelo a través de la ventana «…»", its scale (not for a perspective),
// "bloqueada" when locked, and the "Volver a la lámina" button.
void drawViewportBar(gfx::Rect bar);

// For the window checks: "ventana de lámina <id>" and the screen rectangle
// of every viewport window of the current sheet, as the sheet view shows
// it (nothing while the sheet view has no pane).
std::string viewportWindowsLayoutText();
