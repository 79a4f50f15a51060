/*
 * Exercises the font code from raw file bytes up to the fonts the interface draws with: finding
 * tables in a font file, turning code points into glyph bitmaps, and loading or replacing the set
 * of UI fonts. The font loading tests run against a recording graphics backend, so they can tell
 * from the recorded calls which filter an atlas ended up with and whether a texture was destroyed.
 * The loaded fonts and the UI scale are shared by the whole program, so the fixture puts them back
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fresh_folder.h"
#include "gfx/recorder.h"
#include "ui/font_face.h"
#include "ui/ui_fonts.h"
#include "workspace/shell_services.h"

namespace {

// Writes the bytes unchanged and returns the path. The stream is a temporary that closes at the
// end of its statement, so the file is complete before a caller opens it.
std::string writeTemp(const std::string& name, const void* bytes, std::size_t size) {
    // One folder for the whole run, removed when the program ends.
    static const FreshFolder dir;
    std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
    return path;
}

// Returns the filters in the order they were set, so the last element is the one in effect.
std::vector<double> filtersSetOn(const gfx::Recorder& rec, unsigned textureId) {
    std::vector<double> out;
    for (const auto& c : rec.find("setTextureFilter"))
        if (c.args[0] == textureId) out.push_back(c.args[1]);
    return out;
}

bool destroyed(const gfx::Recorder& rec, unsigned textureId) {
    for (const auto& c : rec.find("destroyTexture"))
        if (c.args[0] == textureId) return true;
    return false;
}

class UiFontsTest : public ::testing::Test {
protected:
    // The backend goes in before any font is loaded, so that texture calls are recorded from the
    // start. The scale is set because font sizes follow it.
    void SetUp() override {
        rec = &gfx::useRecordingBackend();
        setUiScale(1);
    }
    // Fonts are released before the recording is reset; the other way round, calls made by the
    // release would stay in the record for the next test.
    void TearDown() override {
        releaseUiFonts();
        setUiScale(1);
        gfx::resetRecording();
    }
    // Belongs to the gfx layer, not to the test; valid once SetUp has run.
    gfx::Recorder* rec = nullptr;
};

TEST(SfntTable, FindsTablesInsideTheFileOnly) {
    std::size_t size = 0;
    const unsigned char* font = embeddedRegularFont(size);
    std::uint32_t length = 0;
    // Table tags are four bytes, so the blank in "CFF " is part of the tag.
    const unsigned char* cff = findSfntTable(font, size, "CFF ", length);
    ASSERT_NE(cff, nullptr);
    EXPECT_GT(length, 1000u);
    EXPECT_LE(std::size_t(cff - font) + length, size);
    EXPECT_NE(findSfntTable(font, size, "name", length), nullptr);
    EXPECT_EQ(findSfntTable(font, size, "glyf", length), nullptr);  // CFF outlines only
    // A file needs 12 bytes of header and 16 for each table record, so 27 bytes can't hold even
    // one record.
    EXPECT_EQ(findSfntTable(font, 27, "CFF ", length), nullptr);

    // One record whose table runs past the end: its length is reported, no data.
    unsigned char bytes[40] = {0, 1, 0, 0, 0, 1};
    // The record starts at byte 12: tag, checksum, offset and length, four bytes each. The numbers
    // are big-endian, so a small value goes in the last byte of its field: 12 + 11 for the offset,
    // 12 + 15 for the length.
    std::memcpy(bytes + 12, "name", 4);
    bytes[12 + 11] = 28;  // offset 28
    bytes[12 + 15] = 20;  // length 20 > 40 − 28
    EXPECT_EQ(findSfntTable(bytes, sizeof bytes, "name", length), nullptr);
    EXPECT_EQ(length, 20u);
    // Offset 28 plus length 12 is 40, the exact size of the array: a table may end on the last
    // byte.
    bytes[12 + 15] = 12;
    EXPECT_EQ(findSfntTable(bytes, sizeof bytes, "name", length), bytes + 28);
    // Byte 5 is the low byte of the table count, so the record is still there but must not be
    // looked at.
    bytes[5] = 0;  // no tables
    EXPECT_EQ(findSfntTable(bytes, sizeof bytes, "name", length), nullptr);
}

TEST(GlyphRaster, OneEntryPerCodePoint) {
    std::size_t size = 0;
    const unsigned char* font = embeddedRegularFont(size);
    const auto& cps = uiCodepoints();
    // 32 to 126, 160 to 255, then twelve signs in a fixed order: 203 in all.
    std::vector<std::uint32_t> expected;
    // The ranges give 95 and 96 code points; with the twelve signs that makes 203.
    for (std::uint32_t c = 32; c <= 126; ++c) expected.push_back(c);
    for (std::uint32_t c = 160; c <= 255; ++c) expected.push_back(c);
    for (std::uint32_t c : {0x2013u, 0x2014u, 0x2026u, 0x2022u, 0x2192u, 0x2190u, 0x2191u, 0x2193u, 0x2713u, 0x2248u,
                            0x2212u, 0x2717u})
        expected.push_back(c);
    ASSERT_EQ(cps.size(), 203u);
    EXPECT_EQ(kUiGlyphCount, 203);
    EXPECT_EQ(cps, expected);

    std::vector<GlyphBitmap> glyphs;
    ASSERT_TRUE(rasterizeGlyphsFt(font, size, 14, cps.data(), int(cps.size()), glyphs));
    ASSERT_EQ(glyphs.size(), cps.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphBitmap& g = glyphs[i];
        EXPECT_EQ(g.codepoint, std::int32_t(cps[i]));
        // One coverage value per pixel, so a glyph without ink has an empty vector.
        EXPECT_EQ(g.coverage.size(), std::size_t(g.width) * std::size_t(g.height));
        EXPECT_LE(g.height, 3 * 14);
    }
    const GlyphBitmap& space = glyphs[0];
    EXPECT_GT(space.advance, 0);
    EXPECT_TRUE(space.coverage.empty());
    // The list starts at code point 32 and runs without gaps to 126, so a character's index is its
    // code minus 32: 88 for x.
    const GlyphBitmap& x = glyphs['x' - 32];
    EXPECT_GT(x.width, 3);
    EXPECT_GT(x.height, 3);
    EXPECT_GT(x.offsetY, 0);  // below the top of the line
    EXPECT_GT(*std::max_element(x.coverage.begin(), x.coverage.end()), 200);

    // A code point the face lacks still gets its (empty) entry.
    const std::uint32_t missing[] = {'A', 0x2300, 'B'};
    ASSERT_TRUE(rasterizeGlyphsFt(font, size, 20, missing, 3, glyphs));
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_GT(glyphs[2].width, 0);
    EXPECT_EQ(glyphs[1].codepoint, 0x2300);

    // Heights just outside the accepted range. The vector still holds three glyphs from the call
    // above, so this also shows that a failure clears it.
    for (int height : {0, 1001}) {
        EXPECT_FALSE(rasterizeGlyphsFt(font, size, height, missing, 3, glyphs)) << height;
        EXPECT_TRUE(glyphs.empty());
    }
    EXPECT_FALSE(rasterizeGlyphsFt(font, 63, 14, missing, 3, glyphs));
    EXPECT_FALSE(rasterizeGlyphsSystem(font, size, 14, missing, 3, glyphs));
}

TEST_F(UiFontsTest, DefaultFontsAreFiveFontsOfAllGlyphs) {
    // At scale 1.5 the nominal sizes 14, 12 and 48 become 21, 18 and 72.
    setUiScale(1.5f);
    loadDefaultFonts();
    EXPECT_TRUE(uiFontsLoaded());
    struct Case {
        const char* name;
        const gfx::Font& font;
        int size;
        int filter;
    } cases[] = {
        {"uiFont", uiFont(), 21, 1},       {"uiFontBold", uiFontBold(), 21, 1},
        {"uiFontSmall", uiFontSmall(), 18, 1}, {"uiFontLarge", uiFontLarge(), 72, 2},
        {"uiFontLargeBold", uiFontLargeBold(), 72, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.glyphs.size(), std::size_t(kUiGlyphCount)) << c.name;
        EXPECT_EQ(c.font.baseSize, c.size) << c.name;
        EXPECT_FALSE(c.font.builtIn) << c.name;
        ASSERT_NE(c.font.texture.id, 0u) << c.name;
        // The last filter set on the atlas: bilinear, or trilinear for the big ones.
        auto filters = filtersSetOn(*rec, c.font.texture.id);
        // Has to stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(filters.empty()) << c.name;
        EXPECT_EQ(filters.back(), c.filter) << c.name;
        EXPECT_EQ(c.font.margin, c.size < 40 ? 4 : 9) << c.name;
    }
    // Semibold letters are wider than regular ones.
    auto width = [](const gfx::Font& f) { return gfx::measureText(f, "Medidas", float(f.baseSize), 0).x; };
    EXPECT_GT(width(uiFontBold()), width(uiFont()));
}

TEST_F(UiFontsTest, UnusableUserFontsKeepTheCurrentOnes) {
    loadDefaultFonts();
    // The ids are kept because a reload would give the fonts new textures; unchanged ids mean that
    // the same atlases are still in use.
    const unsigned regularId = uiFont().texture.id, boldId = uiFontBold().texture.id;
    std::size_t size = 0;
    const unsigned char* font = embeddedRegularFont(size);
    std::string text(500, 'x');
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"63 bytes of a font", writeTemp("short.otf", font, 63)},
        {"not a font", writeTemp("text.otf", text.data(), text.size())},
        {"missing file", "/nonexistent/fendro/font.otf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadUserFonts(c.path, ""), 0) << c.what;
        EXPECT_EQ(uiFont().texture.id, regularId) << c.what;
        EXPECT_EQ(uiFontBold().texture.id, boldId) << c.what;
        EXPECT_EQ(uiFont().glyphs.size(), std::size_t(kUiGlyphCount));
    }
    // An unchanged id doesn't show that the texture is still alive, so the record is searched too.
    EXPECT_FALSE(destroyed(*rec, regularId));
}

TEST_F(UiFontsTest, UserFontsReplaceTheSmallFontsOnly) {
    loadDefaultFonts();
    const unsigned oldRegular = uiFont().texture.id, oldLarge = uiFontLarge().texture.id;
    std::size_t size = 0;
    const unsigned char* semibold = embeddedSemiboldFont(size);
    // The embedded semibold face stands in for the user's regular font, so its glyphs differ from
    // the default regular ones.
    const std::string path = writeTemp("user.otf", semibold, size);
    // An unusable semibold file: the bold font comes from the regular file.
    const std::string junk = writeTemp("junk.otf", "abc", 3);
    // The load still counts as a success, because only the regular file has to be usable.
    ASSERT_EQ(loadUserFonts(path, junk), 1);
    EXPECT_TRUE(destroyed(*rec, oldRegular));
    EXPECT_FALSE(destroyed(*rec, oldLarge));
    EXPECT_EQ(uiFontLarge().texture.id, oldLarge);
    for (const gfx::Font* f : {&uiFont(), &uiFontBold(), &uiFontSmall()}) {
        EXPECT_EQ(f->glyphs.size(), std::size_t(kUiGlyphCount));
        EXPECT_NE(f->texture.id, 0u);
    }
    EXPECT_EQ(uiFontSmall().baseSize, 12);
    // The same face for both: the bold font has the regular one's glyphs.
    EXPECT_EQ(uiFont().glyphs[40].advance, uiFontBold().glyphs[40].advance);
    // Index 40 in the code point list is 72, the letter H. Its box in the atlas is compared as
    // well as its advance, which two different faces could share.
    EXPECT_EQ(uiFont().glyphs[40].atlasRect.width, uiFontBold().glyphs[40].atlasRect.width);
    // Back to the embedded faces.
    EXPECT_EQ(loadUserFonts("", ""), 1);
    EXPECT_EQ(uiFont().glyphs.size(), std::size_t(kUiGlyphCount));
}

TEST_F(UiFontsTest, AFaceThatCannotBeUsedGivesTheFallbackFont) {
    const unsigned char junk[100] = {};
    // Size 14 is asked for, but the fallback keeps its own size of 12. It also shares the texture
    // of uiDefaultFont() instead of getting an atlas of its own.
    gfx::Font f = loadUiFont(junk, sizeof junk, 14, true);
    EXPECT_TRUE(f.builtIn);
    EXPECT_EQ(f.baseSize, 12);
    EXPECT_EQ(f.glyphs.size(), std::size_t(kUiGlyphCount));
    EXPECT_EQ(f.texture.id, uiDefaultFont().texture.id);
}

}  // namespace
