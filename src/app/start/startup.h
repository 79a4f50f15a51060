#pragma once

// Start-up and shutdown of the program: from the static state to the first
// frame, the frame loop, and back.

#include <string>

#include "app/start/startup_scale.h"
#include "gfx/window.h"


// The window size for a monitor of that size (0 × 0 when unknown) at that
// scale: 1280 × 760 scaled, kept 80 pixels narrower and 120 lower than the
// monitor.
gfx::Size startupWindowSize(gfx::Size monitor, float scale);

// The log line that reports the screen, the scale, the window and the OpenGL
// version ("3.3", "4.3+" for later versions, "otra" otherwise).
std::string screenLogLine(gfx::Size monitor, float scale, gfx::Size window, int glMajor, int glMinor);

// Called by the frame loop after every frame is shown: after the first, logs
// the time the start took (startup_timing.h), sets the window icon and lets
// the start-up worker make the large fonts; after each, takes what start-up
// left for later once it is ready (buildPendingUiAssets).
void afterFrameShown();

// The whole run: start-up, the frame loop, shutdown. Returns the exit code
// of the process.
int runFendro();
