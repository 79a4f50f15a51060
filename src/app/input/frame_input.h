#pragma once

// What one frame took from the input queue beyond the frame's input record:
// the key presses in order, the button counts, and the requests widgets make
// of the frame (the mouse cursor shape, a change of UI font). The frame loop
// fills it at the start of every frame; input handling, dialogs, bars and
// menus read it or ask through it. Main thread only.

#include <string>
#include <vector>

#include "app/input/input_hooks.h"

// A change of UI font asked for by the font menu, taken at the start of the
// next frame.
struct FontRequest {
    bool pending = false;
    std::string displayName;
    std::string regularFile;  // "" = the embedded faces
    std::string boldFile;
};

// The frame's share of the input and its requests, one record for the run.
struct FrameShared {
    std::vector<QueuedKey> keyQueue;
    ButtonCounts presses{};
    ButtonCounts releases{};
    FontRequest fontRequest;
    int cursorRequest = 0;
};
FrameShared& frameShared();

// The parts of the frame's mouse input that frameInput() does not carry.
// The key presses and repeats of this frame in arrival order, valid from the
// start of a frame to the start of the next.
const std::vector<QueuedKey>& keyQueue();
// The button counts of this frame (left, right, middle).
const ButtonCounts& buttonPresses();
const ButtonCounts& buttonReleases();

FontRequest& fontRequest();

// The mouse cursor shape asked for this frame (gfx::Cursor numbers); reset
// to 0 at the start of every frame and applied after drawing when it changed.
int& cursorRequest();
