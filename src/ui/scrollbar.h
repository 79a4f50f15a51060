#pragma once

// The vertical scrollbar of a scrolled list in a window (the help and the
// tool map): a thumb at the window's right edge beside the list, dragged
// with the left button; a press on the track puts the thumb's middle under
// the pointer and drags from there.

#include "gfx/types.h"
#include "ui/input_record.h"

// What the bar keeps between frames while its thumb is dragged.
struct ScrollbarDrag {
    bool dragging = false;  // the thumb is being dragged
    float grab = 0;         // from the thumb's top to the pointer while dragging
};

// One frame of the bar beside `list` in the window `box`, for content of
// contentHeight pixels of which maxScroll (at least 0) lie out of view.
// Takes a press on the track (in.clickTaken is then set), follows the drag
// into `scroll`, keeps `scroll` within 0 and maxScroll and draws the thumb
// when there is anything to scroll (in the stronger colour while dragged or
// hovered). With nothing to scroll no drag goes on.
void uiScrollbar(gfx::Rect box, gfx::Rect list, float contentHeight, float maxScroll, float& scroll,
                 ScrollbarDrag& drag, FrameInput& in);

// The Page, arrow, Home and End keys of this frame, in this order, moved
// into `scroll` (pages of 85 % of listHeight, steps of 42 pixels at the UI
// scale); nothing while a text or number field is edited. `scroll` is not
// clamped here (uiScrollbar does it).
void uiScrollByKeys(float& scroll, float maxScroll, float listHeight, const FrameInput& in);
