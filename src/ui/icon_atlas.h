#pragma once

// Icon atlases: the 149 vector icons drawn once per pixel size into a texture
// of 16 × 10 cells (icon i in column i mod 16, row i div 16, cells abutting
// without a gap), white with the icon's coverage as alpha. Each icon is drawn
// on the CPU at four times the size with every coordinate snapped to the
// final pixels, then every 4 × 4 block is averaged into one pixel, so small
// icons come out sharp (icon_raster.h). drawIcon copies a cell tinted in any
// colour and draws vectors where no atlas of the size exists.
//
// Main thread only; the textures need the graphics context of the open
// window.

#include <vector>

#include "gfx/image.h"
#include "gfx/types.h"

struct IconAtlas {
    int pixelSize = 0;  // side of one icon cell in screen pixels
    gfx::Texture texture;
};

// The atlases built so far, in order of building, at most one per size.
const std::vector<IconAtlas>& iconAtlasList();

// Builds the atlas of icons of `pixelSize` pixels at the UI scale's stroke
// (the start-up worker's image when it made that one, font_prepare.h).
// Does nothing for sizes below 8, for a size that has an atlas already, or
// when the texture cannot be made (that size keeps drawing vectors).
void buildIconAtlas(int pixelSize);

// Draws icon `id` into the box tinted with `tint` (the colour it takes; its
// alpha multiplies the coverage). With an atlas of int(width + 0.5) pixels
// the cell is copied to the box's position rounded to whole pixels (the box
// height is not consulted); otherwise the icon is drawn as vectors filling
// the box, unsnapped. Ids outside 1 … 149 draw nothing.
void drawIcon(int id, gfx::Rect box, gfx::Color tint);

// The reduction of an atlas drawn at four times the size: an image of a
// quarter the width and height (the source's sides must be multiples of 4),
// white, each alpha the rounded mean (S + 8) div 16 of the 16 source alphas.
// Empty when the source is empty or its sides are not multiples of 4.
gfx::Image reduceIconSheet(const gfx::Image& sheet);

// Forgets every atlas without unloading its texture: for the end of the run
// (the textures go with the context) and for tests that replace the
// graphics back end.
void forgetIconAtlases();
