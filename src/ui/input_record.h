#pragma once

// The frame's input record: the mouse, keys and typed characters of one
// frame, which the widgets read, and the tooltip they leave for the end of
// the frame. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

// The input of one frame, filled by the frame loop before any UI is drawn.
// Widgets read it; they write only clickTaken and the tooltip.
struct FrameInput {
    float mouseX = 0, mouseY = 0;  // screen pixels
    bool leftPressed = false;      // at least one left press since the last frame
    bool leftDown = false;         // the left button is held
    bool leftReleased = false;     // the left button was released since the last frame
    bool doubleClick = false;      // this frame's left press completes a double click
    bool rightPressed = false;     // at least one right press since the last frame
    // Widgets react only while the layer being drawn equals the layer that
    // may react this frame (so nothing under an open popup reacts).
    std::int32_t layer = 0;
    std::int32_t reactLayer = 0;
    bool clickTaken = false;  // a widget used this frame's press
    // Keys pressed or auto-repeated this frame (the window library's codes)
    // and the typed characters, both in order.
    std::vector<int> keys;
    std::vector<std::uint32_t> chars;
    // The tooltip, drawn last in the frame while the left button is up:
    // UTF-8 text (empty: none), anchor rectangle and whether it goes below it.
    std::string tooltip;
    float tooltipX = 0, tooltipY = 0, tooltipWidth = 0, tooltipHeight = 0;
    bool tooltipBelow = false;
};

// The one input record of the frame.
FrameInput& frameInput();

// Takes this frame's keyboard and mouse from the graphics layer into
// frameInput(): clears clickTaken, the tooltip, the keys and characters, and
// keeps both layers as they are.
void captureFrameInput();
