#pragma once

// Glyph rasterising for the UI fonts: the coverage bitmaps of a list of code
// points at one pixel height, and the lookup of a table in an OpenType file.

#include <cstddef>
#include <cstdint>
#include <vector>

struct FT_LibraryRec_;

// One rasterised glyph: offsets from the pen on the top line of the text to
// the top-left corner of the bitmap, the advance, and width × height coverage
// bytes (0 transparent … 255 opaque), rows top to bottom. A glyph that could
// not be rasterised is all zero except its code point.
struct GlyphBitmap {
    std::int32_t codepoint = 0;
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t advance = 0;
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

// The bytes of the table with this four-letter tag in an OpenType/TrueType
// file, and its length. nullptr when the file is too short to hold a table
// directory, lists no tables, has no such table, or the table does not lie
// wholly inside the file (length is still reported in that case).
const unsigned char* findSfntTable(const unsigned char* bytes, std::size_t size, const char tag[4],
                                   std::uint32_t& length);

// The system's own glyph rasteriser. This platform has none: always false with
// the output emptied, so every font is rasterised by FreeType.
bool rasterizeGlyphsSystem(const unsigned char* bytes, std::size_t size, int pixelHeight,
                           const std::uint32_t* codepoints, int count, std::vector<GlyphBitmap>& out);

// Rasterises the code points with FreeType, light hinting, so that ascender −
// descender spans pixelHeight pixels. The output gets one entry per code
// point, in order; a glyph the face lacks or cannot load stays empty, and an
// outline whose box exceeds 4 · (pixelHeight + 4) pixels keeps only its
// advance. False (output empty) when pixelHeight is outside 1…1000, the bytes
// are not an outline font or the size cannot be set.
bool rasterizeGlyphsFt(const unsigned char* bytes, std::size_t size, int pixelHeight,
                       const std::uint32_t* codepoints, int count, std::vector<GlyphBitmap>& out);
// The same in a FreeType instance of the caller's (FreeTypeInstance of
// font_face.h), for threads other than the main one; false (output empty)
// when `library` is null.
bool rasterizeGlyphsFt(FT_LibraryRec_* library, const unsigned char* bytes, std::size_t size, int pixelHeight,
                       const std::uint32_t* codepoints, int count, std::vector<GlyphBitmap>& out);
