#pragma once

// The CPU half of making a UI font: glyphs rasterised by FreeType and packed
// into an atlas image with their records; and of the first icon atlases. It needs no GPU, so at start-up a
// worker thread does it for the embedded faces while the main thread opens
// the window; the main thread then only uploads the atlases (ui_fonts.cpp).

#include <vector>

#include "gfx/image.h"
#include "gfx/text.h"
#include "ui/glyph_raster.h"

struct FT_LibraryRec_;

// A font ready to upload: the packed atlas, the glyph records, the base size
// and the margin. ok is false when there was nothing usable to pack.
struct PreparedFont {
    bool ok = false;
    int pixelSize = 0;
    int margin = 0;
    gfx::Image atlas;
    std::vector<gfx::Glyph> glyphs;
};

// Packs rasterised glyphs as a UI font of that pixel size: glyph margin 2
// for system glyphs, else 4 below 40 pixels and pixelSize / 8 from there.
// ok false when there are no glyphs, the size is below 1 or packing fails.
// Any thread.
PreparedFont packUiGlyphs(const std::vector<GlyphBitmap>& glyphs, int pixelSize, bool systemRasterised);

// The UI font of the face at that size rasterised by FreeType in the given
// instance and packed: ok false (the caller then falls back) unless every
// one of the 203 glyphs was given. Any thread with its own instance.
PreparedFont prepareUiFont(FT_LibraryRec_* library, const unsigned char* bytes, std::size_t size, int pixelSize);

// The pixel sizes of the three small UI fonts at a UI scale: 14 and 12
// times the scale, rounded.
int uiFontPixels(int base, float scale);

// Starts a worker that prepares the embedded faces for the UI scale given:
// regular and semibold at uiFontPixels(14), regular at uiFontPixels(12),
// the icon atlases of the first frame (kFirstFrameIconSizes at the scale,
// strokes of iconSheetStroke), then, once releaseDeferredPreparation was
// called (or one of them is taken), regular and semibold at 72 pixels,
// followed by a gfx::wakeUp. A worker still running from an earlier call is
// finished first. Main thread.
void startFontPreparation(float scale);

// Lets the worker go on to the large fonts: the program calls it after its
// first frame, so that on a single processor the worker takes no time from
// the window and the first frame. Nothing when already let go. Main thread.
void releaseDeferredPreparation();

// Where the worker's font of that face and size stands: None when no worker
// was asked for it or it was taken, Working while it is not done yet, Ready
// when takePreparedFont would not wait. Main thread.
enum class PreparedState { None, Working, Ready };
PreparedState preparedFontState(bool semibold, int pixelSize);

// What the worker prepared for the embedded face (semibold or regular) at
// that size, waiting for it if it is still at work (a large font that waits
// for the first frame is let go first); each is handed out once.
// ok false when no worker prepared that face at that size (another scale,
// or no worker started). Main thread.
PreparedFont takePreparedFont(bool semibold, int pixelSize);

// The icon atlas (icon_raster.h) the worker made at that pixel size and
// sheet stroke, waiting for it if it is still at work; handed out once.
// Empty when the worker was not asked for it. Main thread.
gfx::Image takePreparedIconAtlas(int pixelSize, float sheetStroke);

// The icon sizes (before scaling) the first frame draws from atlases: the
// drop-down marks, lists and buttons (menu checks and large toolbars wait).
inline constexpr int kFirstFrameIconSizes[] = {16, 18, 22};
// The stroke of the icons at four times the size for a UI scale:
// 4 · max(1.45 · scale, 1).
float iconSheetStroke(float scale);

// Waits for the worker to end (it does not begin the large fonts if it was
// not let go to them yet) and drops what was not taken. Call before the
// program ends (also on early exits) and between tests. Main thread.
void finishFontPreparation();
