#pragma once

// The spiral and helix tool of the first tool set: a flat spiral
// ("Espiral", primitive spiral) by its centre, outer radius and turns, or a
// helix ("Hélice", primitive helix, model space only) by its base point,
// radius, height or pitch, and turns. The curve becomes one open object on
// the current layer of the active document after one undo checkpoint; the
// tool then finishes. The turns, the sense of turning, the helix axis and
// the spiral's start radius are shared by every use of the tool while the
// program runs (never saved).

#include <memory>

#include "workspace/tool.h"

struct CoilSettings {
    double turns = 3;        // 0.01 … 500
    bool clockwise = false;
    int helixAxis = 0;       // 0 the work plane's normal, 1 world X, 2 world Y, 3 world Z
    double startRadius = 0;  // the spiral's, at least 0
};

// The settings of the run; tests put them back to the defaults.
CoilSettings& coilSettings();

// A new spiral tool, or a helix tool with helix set. Never null.
std::unique_ptr<Tool> newCoilTool(bool helix);
