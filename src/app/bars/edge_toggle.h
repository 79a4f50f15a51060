#pragma once

// The two small buttons at the window's edges that fold away and bring back
// the left toolbar zone and the right-hand panel, and the plain strips that
// stand in for a folded side. Drawn by the frame loop after the panels, on
// the base input layer: under an open popup or dialog they do not react.
// Main thread only.

#include "gfx/types.h"

// Draws one button in the rectangle: a small window glyph whose left
// (toolbars) or right (panel) part is filled while that side is shown.
// While hovered it shows the tooltip "Ocultar …"/"Mostrar …" followed by
// " las barras de herramientas" or " el panel de capas y fendros"; a press
// over it takes the click and returns true.
bool drawEdgeToggle(gfx::Rect rect, bool forToolbars, bool shown);

// The folded sides' strips and both buttons, flipping the folded flag of
// the side whose button was pressed.
void drawSideStripsAndEdgeToggles();
