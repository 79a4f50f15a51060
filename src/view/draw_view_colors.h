#pragma once

// The colours the drawing of views and sheets takes from the theme, in one
// record built from the theme in force each time it is asked for. Main
// thread only.

#include "gfx/types.h"

struct ViewColors {
    gfx::Color panel, text, textSecondary, textMuted, hover, accent, accentSoft, white;
    gfx::Color background3d;     // fill of a model pane
    gfx::Color sheetSurround;    // the sheet pane around the paper
    gfx::Color paper;            // the sheet itself
    gfx::Color paperFrame;       // outline of the paper
    gfx::Color sheetGridMinor, sheetGridMajor;
    gfx::Color sheetPreview;     // tool preview, ghosts, markers on the sheet
    gfx::Color sheetHighlight;   // selected sheet objects
    gfx::Color paperInk;         // labels of viewport windows on the paper
    gfx::Color label3d, label3dSecondary, label3dMuted;  // labels over a model pane
    gfx::Color preview3d;        // markers in model panes
    gfx::Color axisX, axisY, axisZ;
    bool paperIsDark = false;
};

// The colours of the current theme.
ViewColors viewColors();
