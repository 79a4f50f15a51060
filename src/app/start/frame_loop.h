#pragma once

// The per-frame loop of the program: once per frame it turns the input
// gathered since the previous frame into the frame's input record and key
// list, lets the shell react, draws the whole window, and sleeps until the
// next event when nothing moves. Main thread only, except where noted.

#include <functional>
#include <string>
#include <vector>

#include "app/input/frame_input.h"
#include "gfx/types.h"

// The double-click rule: a left press completes a double click when two
// presses arrived within one frame, or when it comes less than 0.4 s after
// the last press that did not complete one and less than `radius` pixels
// from it. A press that completes a double click is forgotten, so the third
// press of a triple click starts a new count.
class ClickTimer {
public:
    bool press(double now, gfx::Vec2 at, bool twoPressesInFrame, float radius);

private:
    double lastTime_ = -10;
    gfx::Vec2 last_{0, 0};
};

// When the loop may sleep. The decision is taken before the frame is
// presented and holds for that same frame's end of drawing: a widget that
// answered a click while it was drawn changed the state after drawing it,
// so the frame that took the input must never be the one that waits.
// Six frames are drawn before the first wait and three after every
// wake-up; a frame that took input (which may have arrived while an
// earlier frame polled) is followed by two more that do not wait, so what
// the input changed is always drawn. A tool that animates asks for polling
// and no frame waits while it does.
class EventWaitCounter {
public:
    // Called before the frame is presented; returns whether this frame's
    // end of drawing waits for an event.
    bool beforeFrameEnd(bool keepPolling, bool tookInput = false);

private:
    int count_ = 5;
};

// Where a tooltip of the given text width goes for a widget's rectangle.
// `leftZoneRight` is the right edge of the left toolbar zone.
gfx::Rect tooltipBox(gfx::Rect anchor, bool below, float textWidth, int windowWidth, int windowHeight,
                     float leftZoneRight);

// Runs frames until quitRequested() is set; the frame that sets it is
// completed first. Needs the open window.
void runFrameLoop();

// Frames drawn since the program started, counted when their drawing
// begins: a frame that waits for events after presenting is already counted.
// Any thread.
long framesDrawn();

// A function run at the end of every frame (tests use it to stop the loop);
// an empty one removes it.
void setFrameObserver(std::function<void()> observer);
