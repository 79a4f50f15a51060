#pragma once

// The icon atlas image drawn on the CPU: the 149 icons recorded as simple
// primitives (icon_painter.h) at four times the cell size, filled the way
// the graphics layer fills them (the same outlines, a pixel covered when its
// centre lies inside, each primitive blended once: alpha = source +
// destination · (1 − source)), then every 4 × 4 block averaged into one
// pixel. Needing no graphics context, it can be made on a worker thread while
// the window opens; the main thread then only uploads it (icon_atlas.h).

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/image.h"
#include "ui/icon_painter.h"

// Icons are drawn at this many times their cell size, then reduced.
inline constexpr int kIconOversample = 4;
// The atlas grid: icon i in column i mod 16, row i div 16.
inline constexpr int kIconColumns = 16, kIconRows = 10;

// The stroke of the icons at a UI scale, in screen pixels: 1.45 pixels at
// scale 1, never below one pixel.
inline float iconStrokeAt(float scale) { return 1.45f * scale > 1.0f ? 1.45f * scale : 1.0f; }

// A coverage plane: one alpha byte per pixel, rows top to bottom.
struct CoveragePlane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
};

// Fills the recorded primitives (in the plane's pixels) into the plane:
// strokes as drawThickLine's quadrilateral, discs and ellipses as the rims
// of fillDisc and fillEllipse (an ellipse centred on its whole-pixel
// position, as fillEllipse is called), triangles in either winding.
// Primitives outside the plane are clipped; degenerate ones draw nothing.
void fillIconPrimitives(CoveragePlane& plane, std::span<const mapa::IconPrim> prims);

// The atlas of icons of pixelSize pixels, strokes sheetStroke wide at four
// times the size: (16 · pixelSize) × (10 · pixelSize) RGBA, white, alpha the
// rounded mean (S + 8) div 16 of each 4 × 4 block. Empty for a pixelSize
// below 1 or an atlas wider than an image may be. Any thread.
gfx::Image rasterIconAtlas(int pixelSize, float sheetStroke);

// A plane drawn at four times the size reduced: an RGBA image of a quarter
// the width and height, white, each alpha the rounded mean (S + 8) div 16 of
// the 16 alphas of its block. Empty when the plane is empty, inconsistent
// or its sides are not multiples of 4.
gfx::Image reduceCoverage(const CoveragePlane& sheet);
