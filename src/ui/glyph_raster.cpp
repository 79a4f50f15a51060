/*
 * Turns code points into grey coverage bitmaps through FreeType, and separately finds a table in
 * the raw bytes of a font file. The overload without a library forwards to the other one with the
 * main FreeType instance. That one opens the face, sets its size once, then loads, measures and
 * renders each glyph in turn, and copyBitmap packs the rows. Failures before the loop return false
 * with the output empty; a failure on a single glyph only leaves its entry incomplete.
 */
#include "ui/glyph_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "ui/font_face.h"

namespace {

// Font files store numbers big-endian, so the bytes 00 01 00 00 give 65536 on any host.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Copies a rendered grey bitmap into the glyph, top row first.
void copyBitmap(const FT_Bitmap& bm, GlyphBitmap& g) {
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !bm.buffer || bm.width > 4096 || bm.rows > 4096) return;
    const int w = int(bm.width), h = int(bm.rows);
    const int pitch = bm.pitch;
    // Rows may be padded, so the pitch can exceed the width, but a smaller one would make the copy
    // read past a row.
    if (std::abs(pitch) < w) return;
    g.width = w;
    g.height = h;
    g.coverage.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        // A negative pitch stores the rows bottom-up.
        const unsigned char* row = pitch >= 0 ? bm.buffer + std::ptrdiff_t(y) * pitch
                                              : bm.buffer + std::ptrdiff_t(h - 1 - y) * -pitch;
        std::memcpy(g.coverage.data() + std::size_t(y) * std::size_t(w), row, std::size_t(w));
    }
}

}  // namespace

const unsigned char* findSfntTable(const unsigned char* bytes, std::size_t size, const char tag[4],
                                   std::uint32_t& length) {
    length = 0;
    if (!bytes || size <= 11 || size < 28) return nullptr;
    const std::size_t count = std::size_t(bytes[4]) << 8 | bytes[5];
    if (count == 0) return nullptr;
    // Only whole 16-byte records that fit after the 12-byte header are visited, whatever count the
    // file claims: 60 bytes hold at most 3.
    const std::size_t fit = (size - 12) / 16;
    for (std::size_t i = 0; i < std::min(count, fit); ++i) {
        const unsigned char* rec = bytes + 12 + 16 * i;
        if (std::memcmp(rec, tag, 4) != 0) continue;
        // Held in 64 bits so that adding the length below cannot wrap around and pass the bounds
        // check.
        const std::uint64_t offset = readU32(rec + 8);
        length = readU32(rec + 12);
        if (offset + length > size) return nullptr;
        return bytes + offset;
    }
    return nullptr;
}

bool rasterizeGlyphsSystem(const unsigned char*, std::size_t, int, const std::uint32_t*, int,
                           std::vector<GlyphBitmap>& out) {
    out.clear();
    return false;
}

bool rasterizeGlyphsFt(const unsigned char* bytes, std::size_t size, int pixelHeight,
                       const std::uint32_t* codepoints, int count, std::vector<GlyphBitmap>& out) {
    return rasterizeGlyphsFt(mainFreeTypeLibrary(), bytes, size, pixelHeight, codepoints, count, out);
}

bool rasterizeGlyphsFt(FT_LibraryRec_* library, const unsigned char* bytes, std::size_t size, int pixelHeight,
                       const std::uint32_t* codepoints, int count, std::vector<GlyphBitmap>& out) {
    out.clear();
    if (pixelHeight < 1 || pixelHeight > 1000 || count < 0 || (count > 0 && !codepoints)) return false;
    FontFace owner = openFontFace(library, bytes, size);
    if (!owner) return false;
    FT_Face face = owner.get();
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.width = 0;
    request.height = FT_Long(pixelHeight) * 64;
    if (FT_Request_Size(face, &request) != 0) return false;
    const long ascent = std::lround(double(face->size->metrics.ascender) / 64.0);
    // In 1/64 pixel like the outline box: a height of 16 allows 4 · 20 · 64 = 5120 units, or 80
    // pixels.
    const double largest = 4.0 * (pixelHeight + 4) * 64.0;

    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Appended before anything can fail, so that entry i always belongs to codepoints[i].
        GlyphBitmap& g = out.emplace_back();
        g.codepoint = std::int32_t(codepoints[i]);
        if (FT_Load_Char(face, FT_ULong(codepoints[i]), FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // Set before the box check and the rendering, so a glyph skipped there still moves the
        // pen.
        g.advance = std::int32_t(std::clamp(std::lround(double(slot->advance.x) / 64.0), -1000000L, 1000000L));
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // A broken font can claim enormous glyphs; rendering them would
            // allocate without bound.
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            if (double(box.xMax) - double(box.xMin) > largest || double(box.yMax) - double(box.yMin) > largest)
                continue;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) continue;
        g.offsetX = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, offsetY downwards from the top line: ascent
        // 12 and top 9 give 3.
        g.offsetY = std::int32_t(std::clamp(ascent - long(slot->bitmap_top), -1000000L, 1000000L));
        copyBitmap(slot->bitmap, g);
    }
    return true;
}
