#pragma once

// The fonts the interface is written in: the two faces the program carries,
// or two font files the user chose, rasterised by FreeType at the sizes the
// UI scale asks for and packed into font atlases of the graphics layer.
// Main thread only; the textures need the window (without one, or with the
// recording back end, the glyph records are still filled).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/text.h"
#include "ui/glyph_raster.h"

// The 203 code points every UI font holds: 32–126, 160–255, then – — … • → ←
// ↑ ↓ ✓ ≈ − ✗.
const std::vector<std::uint32_t>& uiCodepoints();
inline constexpr int kUiGlyphCount = 203;

// Labels, buttons and fields (regular, r(14)); headings (semibold, r(14));
// pills, menus, command line, status bar, tabs (regular, r(12)); text objects
// of the sheet and large titles (regular and semibold, 72 pixels, mipmapped,
// drawn scaled down). Before loadDefaultFonts they have no glyphs.
const gfx::Font& uiFont();
const gfx::Font& uiFontBold();
const gfx::Font& uiFontSmall();
const gfx::Font& uiFontLarge();
const gfx::Font& uiFontLargeBold();
// True once the three small fonts exist.
bool uiFontsLoaded();

// The font every failed load falls back to: the embedded regular face at 12
// pixels (the graphics layer's blocky built-in font if even that fails). Its
// builtIn flag is set; copies of it share its texture.
const gfx::Font& uiDefaultFont();

// The user's choice of smooth letters turns the system rasteriser off. This
// platform has no system rasteriser, so FreeType always draws the glyphs;
// the switch is kept for the preferences. FENDRO_STB_FONTS, when set at all,
// has the same effect.
void setSystemGlyphsAllowed(bool allowed);
bool systemGlyphsAllowed();

// A graphics-layer font from rasterised glyphs: glyph margin 2 for system
// glyphs, else 4 below 40 pixels and pixelSize / 8 from there; nearest
// filtering for system glyphs, bilinear otherwise. valid() is false when
// there are no glyphs or packing fails.
gfx::Font fontFromGlyphs(const std::vector<GlyphBitmap>& glyphs, int pixelSize, bool systemRasterised);

// The UI font of the face at pixelSize: all 203 glyphs, or a copy of
// uiDefaultFont() when the face cannot give them.
gfx::Font loadUiFont(const unsigned char* bytes, std::size_t size, int pixelSize, bool systemAllowed);

// Builds the light theme (so fonts and icons can be made before the
// preferences are read), all five fonts from the embedded faces (releasing
// any made before) and the icon atlases of the base sizes 16, 17, 18, 22 and
// 28 (scaled), between the two large fonts. The small fonts come from what
// the start-up worker of font_prepare.h rasterised, when it did. With
// `leaveUnusedForLater` (start-up) what the first frame does not need waits
// for buildPendingUiAssets: the two large fonts (made at once all the same
// when first asked for) and the atlases of menu checks (17) and large
// toolbars (28; buildPendingIconAtlas makes one of them at once).
void loadDefaultFonts(bool leaveUnusedForLater = false);

// Makes what loadDefaultFonts left for later: the atlases that waited at
// once, the large fonts as soon as the start-up worker has them (at once
// when no worker makes them; until then they stay for a later call or for
// their first use). The program calls it after each frame. Nothing when all
// is made.
void buildPendingUiAssets();

// Builds the atlas of that base size now if it was left for later (start-up
// calls it for 28 when the preferences ask for large toolbars).
void buildPendingIconAtlas(int baseSize);

// Replaces the three small fonts by fonts of the user's files (an empty
// regular path means the embedded faces). Returns 1 when fonts were
// installed, 0 when the current ones were kept: the regular file cannot be
// read, is shorter than 64 bytes, is no outline font, or gives no usable font
// at either size. A semibold file that cannot be used is replaced by the
// regular one. The large fonts always stay the embedded ones.
int loadUserFonts(const std::string& regularPath, const std::string& semiboldPath);

// Releases all five fonts and the fallback (at exit, or between tests).
void releaseUiFonts();
