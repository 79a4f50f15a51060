/*
 * Turns the window size, the bars and the UI scale into the rectangles of the right panel, and
 * answers which tab, layer row or row control a point falls on. The frame comes first, and every
 * other layout starts from it. The hit tests take the boxes or the list layout computed here, so
 * drawing and input agree as long as both use the same frame and scroll. Nothing is kept between
 * calls.
 */
#include "app/panel/right_panel_layout.h"

#include <algorithm>
#include <cmath>

// Rounds to whole pixels, halves up for positive sizes: 14 at scale 1.25 is 17.5 and gives 18.
float panelPx(float base, float scale) { return float(int(base * scale + 0.5f)); }

float PanelFrame::labelX() const { return x0 + panelPx(12, scale); }
// The two parts are rounded apart, as in valueWidth, so the columns meet: at scale 1.1 they add up
// to 13 + 81 = 94, while panelPx(86) would give 95.
float PanelFrame::valueX() const { return x0 + panelPx(12, scale) + panelPx(74, scale); }
float PanelFrame::valueWidth() const { return (width - panelPx(24, scale)) - panelPx(74, scale); }

PanelFrame panelFrame(float windowWidth, float top, float bottom, float panelWidth, float scale,
                      bool sideButtonsOnTop) {
    PanelFrame f;
    // Replaces a scale of zero, below zero or NaN with 1; the shift below uses the corrected
    // value.
    f.scale = scale > 0 ? scale : 1;
    f.width = std::max(panelWidth, 0.0f);
    f.x0 = std::max(windowWidth, 0.0f) - f.width;
    f.top = top;
    f.height = std::max(bottom - top, 0.0f);
    const float shift = sideButtonsOnTop ? panelPx(34, f.scale) : 0;
    f.contentTop = top + shift;
    f.usableHeight = std::max(f.height - shift, 0.0f);
    return f;
}

std::vector<gfx::Rect> panelTabBoxes(const PanelFrame& f, const std::vector<float>& labelWidths) {
    const float s = f.scale;
    std::vector<gfx::Rect> boxes;
    float x = f.labelX();
    const float y = f.contentTop + panelPx(10, s);
    for (float w : labelWidths) {
        // Each box reaches 4 past its label on both sides and the labels are 16 apart, which
        // leaves 8 between boxes at scale 1.
        boxes.push_back({x - panelPx(4, s), y, w + panelPx(8, s), panelPx(26, s)});
        x += w + panelPx(16, s);
    }
    return boxes;
}

namespace {
// Right and bottom edges are outside, so touching boxes never both claim a point.
bool inside(gfx::Rect r, float x, float y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }
}  // namespace

int boxAt(const std::vector<gfx::Rect>& boxes, float x, float y) {
    for (size_t i = 0; i < boxes.size(); ++i)
        if (inside(boxes[i], x, y)) return int(i);
    return -1;
}

LayerListLayout layerListLayout(const PanelFrame& f, float listTop, int layerCount) {
    LayerListLayout l;
    l.top = listTop;
    l.rowHeight = panelPx(28, f.scale);
    // A tiny scale can round the row to 0, and the height is a divisor here and in layerRowAt.
    if (l.rowHeight <= 0) l.rowHeight = 1;
    // With 700 usable pixels at scale 1, 294 / 28 rounds down to 10 rows; 14 layers then give a
    // height of 280 and a maxScroll of 112.
    l.visibleRows = int(std::floor(0.42f * f.usableHeight / l.rowHeight));
    const int n = std::max(layerCount, 0);
    l.height = std::min(float(l.visibleRows) * l.rowHeight, float(n) * l.rowHeight);
    l.maxScroll = std::max(float(n) * l.rowHeight - l.height, 0.0f);
    return l;
}

float scrolledLayerList(const LayerListLayout& list, float scroll, float wheel) {
    float s = scroll;
    if (std::isfinite(wheel)) s -= wheel * list.rowHeight;
    // Must precede the clamp, which would let a NaN through.
    if (!std::isfinite(s)) s = 0;
    return std::clamp(s, 0.0f, list.maxScroll);
}

int layerRowAt(const PanelFrame& f, const LayerListLayout& list, float scroll, int layerCount, float x, float y) {
    if (x < f.x0 || x >= f.x0 + f.width || y < list.top || y >= list.top + list.height) return -1;
    // With rows of 28 and a scroll of 40, a point 20 below the top gives 60 / 28, row 2.
    const int row = int(std::floor((y - list.top + scroll) / list.rowHeight));
    return row >= 0 && row < layerCount ? row : -1;
}

LayerRowBoxes layerRowBoxes(const PanelFrame& f, float y) {
    const float s = f.scale;
    const float a = f.x0 + panelPx(6, s), b = f.width - panelPx(12, s), h = panelPx(28, s);
    LayerRowBoxes r;
    r.row = {a, y, b, h};
    r.swatch = {a + panelPx(24, s), y + panelPx(7, s), panelPx(14, s), panelPx(14, s)};
    const float g = panelPx(4, s);
    r.swatchHit = {r.swatch.x - g, r.swatch.y - g, r.swatch.width + 2 * g, r.swatch.height + 2 * g};
    // The name takes what width is left: the weight, eye and lock are placed from the right edge,
    // so a wider panel lengthens only this box.
    r.name = {a + panelPx(46, s), y, b - panelPx(152, s), h};
    r.weight = {a + b - panelPx(100, s), y + panelPx(4, s), panelPx(44, s), h - panelPx(8, s)};
    r.eye = {a + b - panelPx(54, s), y + panelPx(1, s), panelPx(26, s), panelPx(26, s)};
    r.lock = {a + b - panelPx(28, s), y + panelPx(1, s), panelPx(26, s), panelPx(26, s)};
    return r;
}

// The order decides where boxes overlap: in a very narrow panel the right-hand controls slide over
// the swatch.
LayerRowPart layerRowPartAt(const LayerRowBoxes& r, float x, float y) {
    if (inside(r.eye, x, y)) return LayerRowPart::Eye;
    if (inside(r.lock, x, y)) return LayerRowPart::Lock;
    if (inside(r.swatchHit, x, y)) return LayerRowPart::Swatch;
    if (inside(r.weight, x, y)) return LayerRowPart::Weight;
    if (inside(r.name, x, y)) return LayerRowPart::Name;
    return LayerRowPart::None;
}
