#pragma once

// Fonts as an atlas of glyph images, text drawing and measuring, UTF-8
// decoding. Glyph rasterising is the caller's (FreeType in src/ui/); this
// part only packs, draws and measures.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/image.h"
#include "gfx/types.h"

namespace gfx {

// A rasterised glyph as the caller hands it over: coverage as a grey image
// (0 transparent ... 255 opaque; may be empty for a blank), the offsets from
// the pen position on the top line to the bitmap's top-left corner, and the
// advance, all in pixels of the font's base size.
struct GlyphImage {
    int codepoint = 0;
    int offsetX = 0, offsetY = 0;
    int advance = 0;
    Image image;
};

// One glyph of a font: its record and its rectangle in the atlas (without
// the margin).
struct Glyph {
    int codepoint = 0;
    int offsetX = 0, offsetY = 0;
    int advance = 0;
    Rect atlasRect;
};

struct Font {
    int baseSize = 0;
    int margin = 0;  // empty pixels kept around each glyph in the atlas
    Texture texture;
    std::vector<Glyph> glyphs;
    std::unordered_map<int, int> index;  // code point → glyph position
    bool builtIn = false;                // made by buildDefaultFont

    bool valid() const { return baseSize > 0 && !glyphs.empty(); }
};

// Packs the glyph images into one atlas (white with the coverage as alpha,
// grey-alpha format) with `margin` empty pixels around each glyph, and fills
// the glyph records with their rectangles. Returns an empty image when there
// are no glyphs or the atlas would exceed the image limits.
Image packGlyphAtlas(const std::vector<GlyphImage>& glyphs, int margin, std::vector<Glyph>& out);

// A font from glyph images at a base size: the atlas is packed and uploaded
// as its texture with the given filter. Returns a font with valid() false
// when there are no glyphs, the base size is below 1 or packing fails; its
// texture id is 0 without a window (the glyph records are still filled, so
// measuring works headless).
Font fontFromGlyphs(const std::vector<GlyphImage>& glyphs, int baseSize, int margin,
                    TextureFilter filter = TextureFilter::Bilinear);
// The same from an atlas packGlyphAtlas made (on any thread) and its glyph
// records: only the upload is left, which must happen on the main thread.
// valid() is false when the atlas is empty, there are no glyphs or the base
// size is below 1.
Font fontFromAtlas(Image atlas, std::vector<Glyph> glyphs, int baseSize, int margin,
                   TextureFilter filter = TextureFilter::Bilinear);
void destroyFont(Font& font);

// A plain built-in font for when no font file can be used: ASCII 32–126 on a
// 12-pixel line, drawn in blocky strokes, nearest filtering; builtIn is set.
// The caller owns it (destroyFont). Without a window its texture id is 0.
Font buildDefaultFont();

// The glyph used for a code point: its own, else the glyph of "?", else the
// first glyph. -1 for a font without glyphs.
int glyphIndex(const Font& font, int codepoint);

// Width and height of the text drawn at `size` pixels with `spacing` pixels
// between characters: the widest line (sum of advances x size / baseSize,
// plus spacing between characters) and size x the number of lines ("\n"
// starts a new line).
Vec2 measureText(const Font& font, std::string_view text, float size, float spacing);

// Draws UTF-8 text at `size` pixels. `origin` (relative to the top-left of
// the first line) is placed at `position`, and the text turns about it by
// `rotationDeg`. "\n" starts a new line `size` pixels lower. `stretch`
// widens the text along its lines about the origin before it turns
// (negative: mirrored, running back from the origin).
void drawText(const Font& font, std::string_view text, Vec2 position, Vec2 origin, float rotationDeg, float size,
              float spacing, Color tint, float stretch = 1);

}  // namespace gfx
