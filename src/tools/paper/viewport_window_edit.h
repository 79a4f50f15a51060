#pragma once

// The shell's side of viewport windows: the one way every command builds the
// record of a new window (from the model, the perspective pane and the
// defaults), adds a window to the active sheet, edits a window's record as
// one undo step, and reports a new window. The sheet logic itself lives in
// sheets/viewport_window_data.h. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/vecmath.h"
#include "model/vp_data.h"

// The record of a new window of that kind, from the model document, the
// camera of the perspective pane and the defaults (newVpData of
// sheets/viewport_window_data.h). Never fails.
VpData newVpData(int32_t kind);

// Adds a window with a copy of the record and a frame of w × h sheet units
// to the active document, its lower-left corner at corner or at a free place
// of the sheet; returns its id. Takes no undo checkpoint and says nothing:
// callers call pushUndo before and report after.
int32_t addViewportWindow(const VpData& record, double w, double h, std::optional<Vec3> corner);

// When the active document holds a window with that id: takes an undo
// checkpoint, applies the edit to a copy of its record and puts the copy in
// its place; the centre lines lying on the window's drawing are carried
// with it (carryWindowAxisLines). Anything else (no such object, not a
// window) does nothing and takes no checkpoint. The window's lock is not
// checked here.
void editViewportData(int32_t windowId, const std::function<void(VpData&)>& edit);

// Empties the selection and shows the text followed by " Doble clic dentro
// para trabajar en el modelo desde ella; sus propiedades, a la derecha.".
void reportNewWindow(const std::string& text);
