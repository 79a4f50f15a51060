#pragma once

// Where the parts of the right panel lie: the panel's column, its tab strip,
// the layer list with its rows and the controls inside one row. Pure
// arithmetic on window pixels and the UI scale, so the drawing code and the
// tests share one answer for "what is under the mouse".

#include <vector>

#include "gfx/types.h"

// A base size at the scale: int(base · scale + 0.5).
float panelPx(float base, float scale);

// The panel's column and the top of its content.
struct PanelFrame {
    float x0 = 0;          // left edge
    float top = 0;         // below the top bar
    float width = 0;       // 250 at scale 1
    float height = 0;      // down to the command line
    float contentTop = 0;  // 34 lower when the side buttons sit on top
    float usableHeight = 0;
    float scale = 1;
    // Label column, value column and value width.
    float labelX() const;
    float valueX() const;
    float valueWidth() const;
};
// The frame for a window and bars; a width or height below zero is taken
// as zero.
PanelFrame panelFrame(float windowWidth, float top, float bottom, float panelWidth, float scale,
                      bool sideButtonsOnTop);

// The three tab labels' boxes, from their measured widths in pixels.
std::vector<gfx::Rect> panelTabBoxes(const PanelFrame& f, const std::vector<float>& labelWidths);
// The index of the box holding the point, -1 for none.
int boxAt(const std::vector<gfx::Rect>& boxes, float x, float y);

// The layer list: rows of 28 · s; at most 42 % of the usable height in whole
// rows; the scroll runs 0 … maxScroll.
struct LayerListLayout {
    float top = 0;
    float rowHeight = 0;
    int visibleRows = 0;
    float height = 0;
    float maxScroll = 0;
};
LayerListLayout layerListLayout(const PanelFrame& f, float listTop, int layerCount);
// The scroll after a wheel movement over the list (wheel up is positive),
// clamped to the list's range; a scroll that is not finite becomes 0.
float scrolledLayerList(const LayerListLayout& list, float scroll, float wheel);
// The layer row under the point (list rows only, the clipping included),
// -1 for none.
int layerRowAt(const PanelFrame& f, const LayerListLayout& list, float scroll, int layerCount, float x, float y);

// The controls of one layer row whose top is at rowY.
enum class LayerRowPart { None, Swatch, Name, Weight, Eye, Lock };
struct LayerRowBoxes {
    gfx::Rect row, swatch, swatchHit, name, weight, eye, lock;
};
LayerRowBoxes layerRowBoxes(const PanelFrame& f, float rowY);
// The part under the point (Eye and Lock first, then the swatch, the weight
// area, the name; anything else in the row is None).
LayerRowPart layerRowPartAt(const LayerRowBoxes& boxes, float x, float y);
