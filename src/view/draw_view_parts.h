#pragma once

// The pieces of drawView kept in files of their own (for draw_view*.cpp
// only).

#include "view/draw_view.h"
#include "view/draw_view_colors.h"

// The sheet in the sheet view's pane: paper with its shadow, grid, template,
// paper frame, reference images, objects layer by layer and the tool
// preview in 2D; ends with a flush and culling on.
void drawSheetPass(const View& view, const ViewColors& colors, const CursorOverlay& cursor);

// The marker of a snap kind at p (radius r, thickness t) in the colour.
void drawSnapMarker(char kind, gfx::Vec2 p, float r, float t, gfx::Color color);
