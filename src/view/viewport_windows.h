#pragma once

// Viewport windows on the sheet: a window (annotation kind 4 of the sheets
// document) shows the model's projected linework (visible, hidden and
// section lines, and section fills as hatches) clipped to its frame, then
// an outline that tells its state (selected, being worked through, framed or
// unframed), a lock mark and its title labels (name, scale, scale bar,
// north arrow). The linework comes from the projection cache of the sheet
// composition. Nothing is reported; a window that shows nothing says so
// inside its frame. Main thread only, inside the drawing of the sheet view.

#include <cstdint>
#include <functional>
#include <memory>

#include "gfx/types.h"

struct Document;
struct Object;
struct View;

// What the drawing of a window needs besides the view and the window.
struct SheetWindowContext {
    const Document* sheets = nullptr;       // the window's layer, colour and weight; the sheet's scale
    std::shared_ptr<const Document> model;  // the model as displayed
    int32_t workingWindowId = 0;            // the window the user works through, 0 when none
    bool showLineWeights = true;
};

// The context of the running program: the sheets and the visible model of
// the two spaces, the window being worked through and the line-weight switch.
SheetWindowContext currentSheetWindowContext();

// The two messages of a window without linework.
inline constexpr const char* kEmptyModelText = "El modelo está vacío";
inline constexpr const char* kNothingToShowText = "Sin geometría que mostrar";

// Draws the window at d drawing units per paper millimetre: its linework
// clipped to the part of the frame inside the pane (scissor restored to the
// pane afterwards), then outline, lock mark and titles. A window with an
// empty frame box draws nothing.
void drawSheetViewWindow(const View& view, const Object& window, double d, bool selected,
                         const SheetWindowContext& context);
// The same with currentSheetWindowContext().
void drawSheetViewWindow(const View& view, const Object& window, double d, bool selected);
