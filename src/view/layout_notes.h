#pragma once

// Places that parts drawn after the layout file is written (the right
// panel) note for the window checks: lines of layoutRectLine, kept from the
// last frame that drew them. Main thread only.

#include <string>

// The right panel's drop-down rows ("panel fila <label>"), tabs ("panel
// pestaña <label>") and measure name fields ("panel medida <index>"),
// rebuilt by every drawing of the panel.
std::string& panelLayoutNotes();
