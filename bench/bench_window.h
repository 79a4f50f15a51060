#pragma once

// The real window a benchmark draws in (under Xvfb when there is no
// display): no vsync, no waiting for events, UI scale 1 and the light theme.

#include <benchmark/benchmark.h>

#include <string>

#include "gfx/gfx.h"
#include "ui/theme.h"
#include "ui/ui_scale.h"

// Opens the window; false, with the case skipped and the reason given, when
// there is no display to open it on.
inline bool openBenchWindow(benchmark::State& state, const char* title, int width, int height) {
    gfx::WindowConfig cfg;
    cfg.title = title;
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    std::string msg;
    if (!gfx::openWindow(cfg, msg)) {
        state.SkipWithError(("sin ventana: " + msg).c_str());
        return false;
    }
    gfx::setEventWaiting(false);
    setUiScale(1);
    buildTheme(false);
    return true;
}
