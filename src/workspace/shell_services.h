#pragma once

// The few services of the application shell that lower folders (model, geom,
// mesh, platform, files, ui) use. The shell sets them up at start-up; they are
// declared here so lower code never includes the shell itself.

struct Document;

// The document the user is working in (the model or the sheets, whichever
// space is active), one record for the whole run. Lower code reads only its
// current layer, to put new objects there; it never changes it.
Document& activeDocument();

#include <cstdint>
#include <string>
#include <vector>

// The UI scale, 1…3 (the monitor's content scale, or FENDRO_SCALE). Every UI
// size is a base size in pixels turned into int(base · uiScale() + 0.5).
float uiScale();
// Sets the scale, clamped to 1…3; a value that is not a number gives 1.
void setUiScale(float scale);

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

// Shows the text in the status line and appends it to the log when it is not
// empty.
void setStatus(const std::string& text);
// The text of the status line.
const std::string& statusText();

// Writes the user's preferences file at once (every change of a preference
// saves); false when it could not be written, which no caller reports.
bool saveConfig();

// The shell's per-frame command routine. A field being edited takes the
// frame's keys and characters first (committing, cancelling or typing into
// it); the rest of the command line comes with the shell.
void runCommand();

// Switching sheet or space drops a field edit in progress without
// committing it.
void switchToPage(int page);
// true: the sheets; false: the model space (spaces.h).
void switchSpace(bool toSheets);
