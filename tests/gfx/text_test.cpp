/*
 * Checks glyph packing, text measuring and text drawing with small hand-made glyphs whose advances
 * are known, so expected widths can be added up by hand. The same glyph set goes through
 * packGlyphAtlas directly and through fontFromGlyphs. Measuring works without a window; the
 * drawing test installs a recording back end first, because a font gets its texture only when
 * there is one to create it. The built-in font is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include "gfx/recorder.h"
#include "gfx/render.h"
#include "gfx/text.h"

using namespace gfx;

namespace {

// A width of 0 gives a glyph that advances but has no image, like a space.
GlyphImage glyph(int cp, int w, int h, int advance) {
    GlyphImage g;
    g.codepoint = cp;
    g.advance = advance;
    g.offsetY = 2;
    if (w > 0) {
        g.image = makeImage(w, h, kBlack, PixelFormat::Grey);
        // Rising values reveal a shifted or transposed copy. The largest image, 7 x 14, ends at
        // 100 + 97 = 197, so nothing wraps in a byte.
        for (std::size_t i = 0; i < g.image.data.size(); ++i) g.image.data[i] = std::uint8_t(100 + i);
    }
    return g;
}

// The space stays first: without a question mark, index 0 is what a missing code point falls back
// to.
std::vector<GlyphImage> smallSet(bool withQuestionMark) {
    std::vector<GlyphImage> g = {glyph(' ', 0, 0, 5), glyph('A', 8, 12, 10), glyph('B', 9, 10, 12),
                                 glyph(0xF1, 7, 14, 9)};
    if (withQuestionMark) g.push_back(glyph('?', 6, 12, 7));
    return g;
}

}  // namespace

TEST(Font, AtlasKeepsGlyphsApartWithTheirCoverage) {
    std::vector<Glyph> rects;
    std::vector<GlyphImage> set = smallSet(true);
    Image atlas = packGlyphAtlas(set, 4, rects);
    ASSERT_FALSE(atlas.empty());
    ASSERT_EQ(rects.size(), set.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& a = rects[i].atlasRect;
        EXPECT_GE(a.x, 4);
        EXPECT_GE(a.y, 4);
        EXPECT_LE(a.x + a.width + 4, atlas.width);
        EXPECT_LE(a.y + a.height + 4, atlas.height);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& b = rects[j].atlasRect;
            // Each glyph has a margin of 4, so two neighbours lie at least 8 apart in one
            // direction or the other.
            bool apart = a.x + a.width + 8 <= b.x || b.x + b.width + 8 <= a.x || a.y + a.height + 8 <= b.y ||
                         b.y + b.height + 8 <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
        if (set[i].image.empty()) continue;
        for (int y = 0; y < set[i].image.height; ++y)
            for (int x = 0; x < set[i].image.width; ++x) {
                Color p = pixelAt(atlas, int(a.x) + x, int(a.y) + y);
                // Coverage goes into the atlas's alpha while the colour stays full.
                EXPECT_EQ(p.a, set[i].image.data[std::size_t(y * set[i].image.width + x)]);
                EXPECT_EQ(p.r, 255);
            }
    }
    EXPECT_TRUE(packGlyphAtlas({}, 4, rects).empty());
}

TEST(Font, MeasuresWithSpacingLinesAndFallback) {
    Font f = fontFromGlyphs(smallSet(true), 20, 2);
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(f.texture.id, 0u);  // headless: no texture, but measuring works
    // The advances of A and B, 10 + 12, at the font's own size.
    EXPECT_EQ(measureText(f, "AB", 20, 0).x, 22);
    // Twice the base size doubles the advances to 44; the spacing of 2 is added once, between the
    // glyphs, and is not scaled.
    EXPECT_EQ(measureText(f, "AB", 40, 2).x, 46);
    EXPECT_EQ(measureText(f, "AB", 40, 2).y, 40);
    Vec2 two = measureText(f, "A\nAB ", 20, 1);
    // The widest line decides, here the second, and its trailing space counts.
    EXPECT_EQ(two.x, 10 + 1 + 12 + 1 + 5);
    EXPECT_EQ(two.y, 40);
    // The two bytes are UTF-8 for 0xF1, so they measure as one glyph.
    EXPECT_EQ(measureText(f, "\xC3\xB1", 20, 0).x, 9);
    // A missing code point takes "?" (advance 7); without "?" the first glyph.
    EXPECT_EQ(measureText(f, "\xE2\x82\xAC", 20, 0).x, 7);
    Font noQ = fontFromGlyphs(smallSet(false), 20, 2);
    EXPECT_EQ(glyphIndex(noQ, 0x20AC), 0);
    EXPECT_EQ(measureText(f, "", 20, 0).x, 0);
    EXPECT_FALSE(fontFromGlyphs({}, 20, 2).valid());
    EXPECT_FALSE(fontFromGlyphs(smallSet(true), 0, 2).valid());
}

TEST(Font, DrawnTextIsOneQuadPerVisibleGlyph) {
    Recorder& rec = useRecordingBackend(300, 200);
    Font f = fontFromGlyphs(smallSet(true), 20, 2);
    ASSERT_NE(f.texture.id, 0u);
    drawText(f, "A B\xC3\xB1", {10, 20}, {0, 0}, 0, 40, 1, kWhite);
    flush();
    auto calls = rec.find("drawText");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "A B\xC3\xB1");
    auto draws = rec.find("gpu.draw");
    ASSERT_EQ(draws.size(), 1u);
    // A, B and 0xF1 give a quad of six vertices each; the space draws nothing.
    EXPECT_EQ(draws[0].args[1], 3 * 6);
    EXPECT_EQ(draws[0].args[2], f.texture.id);
    // The first glyph's quad starts at the pen minus the margin, scaled by 2.
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 10 + (0 - 2) * 2.0f);
    // The glyph's offset of 2 cancels the margin of 2, so the quad starts at the pen's y.
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 20 + (2 - 2) * 2.0f);
    // Destroyed while the back end that made its texture is still in place.
    destroyFont(f);
    resetRecording();
}

TEST(Font, BuiltInFontCoversAscii) {
    Font f = buildDefaultFont();
    ASSERT_TRUE(f.valid());
    EXPECT_TRUE(f.builtIn);
    // The printable ASCII characters, 0x20 to 0x7E.
    EXPECT_EQ(f.glyphs.size(), 95u);
    EXPECT_EQ(f.baseSize, 12);
    Vec2 m = measureText(f, "Hola", 12, 0);
    EXPECT_GT(m.x, 16);
    EXPECT_LT(m.x, 40);
    EXPECT_GT(f.glyphs[std::size_t(glyphIndex(f, 'H'))].atlasRect.height, 5);
    // 0xF1 lies outside that range, so it shares the question mark's glyph.
    EXPECT_EQ(glyphIndex(f, 0xF1), glyphIndex(f, '?'));
}
