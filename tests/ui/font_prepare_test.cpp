// The UI fonts made from glyphs a worker thread rasterised at start-up must be
// the fonts the main thread makes by itself, and what start-up leaves for
// after the first frame (the large fonts, two icon atlases) must come out as
// loadDefaultFonts makes it at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "gfx/recorder.h"
#include "ui/font_face.h"
#include "ui/font_prepare.h"
#include "ui/icon_atlas.h"
#include "ui/icon_raster.h"
#include "ui/ui_fonts.h"
#include "workspace/shell_services.h"

namespace {

// What makes a font a font: its size, margin and every glyph record.
struct FontShape {
    int baseSize = 0, margin = 0;
    std::vector<gfx::Glyph> glyphs;
    bool operator==(const FontShape& o) const {
        if (baseSize != o.baseSize || margin != o.margin || glyphs.size() != o.glyphs.size()) return false;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const gfx::Glyph &a = glyphs[i], &b = o.glyphs[i];
            if (a.codepoint != b.codepoint || a.offsetX != b.offsetX || a.offsetY != b.offsetY ||
                a.advance != b.advance || a.atlasRect.x != b.atlasRect.x || a.atlasRect.y != b.atlasRect.y ||
                a.atlasRect.width != b.atlasRect.width || a.atlasRect.height != b.atlasRect.height)
                return false;
        }
        return true;
    }
};

FontShape shapeOf(const gfx::Font& f) { return {f.baseSize, f.margin, f.glyphs}; }

std::vector<int> atlasSizes() {
    std::vector<int> sizes;
    for (const IconAtlas& a : iconAtlasList()) sizes.push_back(a.pixelSize);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

class FontPrepareTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::useRecordingBackend();
        setUiScale(1);
        forgetIconAtlases();
    }
    void TearDown() override {
        finishFontPreparation();
        releaseUiFonts();
        forgetIconAtlases();
        setUiScale(1);
        gfx::resetRecording();
    }
};

TEST_F(FontPrepareTest, AWorkersAtlasIsTheMainThreadsAtlas) {
    std::size_t size = 0;
    const unsigned char* semibold = embeddedSemiboldFont(size);
    startFontPreparation(1.5f);
    // 14 × 1.5 = 21 pixels; the main thread rasterises the same face itself.
    PreparedFont prepared = takePreparedFont(true, 21);
    ASSERT_TRUE(prepared.ok);
    const auto& cps = uiCodepoints();
    std::vector<GlyphBitmap> glyphs;
    ASSERT_TRUE(rasterizeGlyphsFt(semibold, size, 21, cps.data(), int(cps.size()), glyphs));
    PreparedFont own = packUiGlyphs(glyphs, 21, false);
    ASSERT_TRUE(own.ok);
    EXPECT_EQ(prepared.pixelSize, 21);
    EXPECT_EQ(prepared.margin, 4);
    EXPECT_EQ(prepared.glyphs.size(), std::size_t(kUiGlyphCount));
    EXPECT_TRUE((FontShape{21, prepared.margin, prepared.glyphs} == FontShape{21, own.margin, own.glyphs}));
    EXPECT_EQ(prepared.atlas.width, own.atlas.width);
    EXPECT_EQ(prepared.atlas.height, own.atlas.height);
    EXPECT_TRUE(prepared.atlas.data == own.atlas.data);
    // Each is handed out once; sizes nobody prepared are not there.
    EXPECT_FALSE(takePreparedFont(true, 21).ok);
    EXPECT_FALSE(takePreparedFont(false, 14).ok);
    EXPECT_TRUE(takePreparedFont(false, 18).ok);  // 12 × 1.5
    EXPECT_TRUE(takePreparedFont(true, 72).ok);
}

TEST_F(FontPrepareTest, FontsMadeWithTheWorkerAreTheFontsMadeWithout) {
    // Without a worker, everything at once.
    loadDefaultFonts();
    const std::vector<FontShape> eager = {shapeOf(uiFont()), shapeOf(uiFontBold()), shapeOf(uiFontSmall()),
                                          shapeOf(uiFontLarge()), shapeOf(uiFontLargeBold())};
    const std::vector<int> eagerAtlases = atlasSizes();
    ASSERT_EQ(eagerAtlases, (std::vector<int>{16, 17, 18, 22, 28}));
    releaseUiFonts();
    forgetIconAtlases();

    // Start-up: the worker rasterises, the first frame gets the small fonts
    // and three atlases, the rest comes after it.
    startFontPreparation(1.0f);
    loadDefaultFonts(true);
    EXPECT_EQ(atlasSizes(), (std::vector<int>{16, 18, 22}));
    EXPECT_EQ(shapeOf(uiFont()), eager[0]);
    EXPECT_EQ(shapeOf(uiFontBold()), eager[1]);
    EXPECT_EQ(shapeOf(uiFontSmall()), eager[2]);
    buildPendingUiAssets();
    EXPECT_EQ(atlasSizes(), eagerAtlases);
    EXPECT_EQ(shapeOf(uiFontLarge()), eager[3]);
    EXPECT_EQ(shapeOf(uiFontLargeBold()), eager[4]);
    for (const gfx::Font* f : {&uiFont(), &uiFontLarge(), &uiFontLargeBold()}) EXPECT_NE(f->texture.id, 0u);
}

TEST_F(FontPrepareTest, TheLargeFontsWaitForTheFirstFrameAndAreTakenWhenReady) {
    startFontPreparation(1.0f);
    // The first frame's fonts and atlases are taken: the worker has nothing
    // left before the large fonts, and those wait for the first frame.
    loadDefaultFonts(true);
    EXPECT_EQ(preparedFontState(false, 72), PreparedState::Working);
    EXPECT_EQ(preparedFontState(true, 72), PreparedState::Working);
    // A frame ends before they are made: it takes the atlases and does not
    // wait for the fonts.
    buildPendingUiAssets();
    EXPECT_EQ(atlasSizes(), (std::vector<int>{16, 17, 18, 22, 28}));
    EXPECT_EQ(preparedFontState(false, 72), PreparedState::Working);
    EXPECT_EQ(preparedFontState(true, 72), PreparedState::Working);
    // After the first frame the worker makes them; the frame after that
    // takes both.
    releaseDeferredPreparation();
    while (preparedFontState(true, 72) != PreparedState::Ready) std::this_thread::yield();
    EXPECT_EQ(preparedFontState(false, 72), PreparedState::Ready);
    buildPendingUiAssets();
    EXPECT_EQ(preparedFontState(false, 72), PreparedState::None);
    EXPECT_EQ(preparedFontState(true, 72), PreparedState::None);
    EXPECT_EQ(uiFontLarge().baseSize, 72);
    EXPECT_EQ(uiFontLargeBold().glyphs.size(), std::size_t(kUiGlyphCount));
    EXPECT_NE(uiFontLargeBold().texture.id, 0u);
}

TEST_F(FontPrepareTest, ALargeFontAskedForEarlyIsMadeThenAndAnAtlasOnRequest) {
    startFontPreparation(1.0f);
    loadDefaultFonts(true);
    // Sheet text drawn before the first frame ends: the font is made there.
    const gfx::Font& large = uiFontLarge();
    EXPECT_EQ(large.baseSize, 72);
    EXPECT_EQ(large.glyphs.size(), std::size_t(kUiGlyphCount));
    EXPECT_NE(large.texture.id, 0u);
    // Large toolbars ask for their atlas before the first frame.
    buildPendingIconAtlas(28);
    EXPECT_EQ(atlasSizes(), (std::vector<int>{16, 18, 22, 28}));
    buildPendingIconAtlas(28);  // once only
    buildPendingUiAssets();
    EXPECT_EQ(atlasSizes(), (std::vector<int>{16, 17, 18, 22, 28}));
    EXPECT_EQ(iconAtlasList().size(), 5u);
}

TEST_F(FontPrepareTest, AnotherScaleThanTheWorkersIsRasterisedAgain) {
    // The worker guessed scale 1; the monitor asked for 2.
    startFontPreparation(1.0f);
    setUiScale(2.0f);
    loadDefaultFonts(true);
    EXPECT_EQ(uiFont().baseSize, 28);
    EXPECT_EQ(uiFontBold().baseSize, 28);
    EXPECT_EQ(uiFontSmall().baseSize, 24);
    EXPECT_EQ(uiFont().glyphs.size(), std::size_t(kUiGlyphCount));
    EXPECT_FALSE(uiFont().builtIn);
    EXPECT_EQ(atlasSizes(), (std::vector<int>{32, 36, 44}));
}

TEST_F(FontPrepareTest, TheWorkersIconAtlasesAreTheOnesTheStartAsksFor) {
    // Strokes at four times the size: 4 · max(1.45 · scale, 1).
    EXPECT_FLOAT_EQ(iconSheetStroke(1.0f), 5.8f);
    EXPECT_FLOAT_EQ(iconSheetStroke(2.0f), 11.6f);
    EXPECT_FLOAT_EQ(iconSheetStroke(0.5f), 4.0f);

    startFontPreparation(1.5f);
    // 16, 18 and 22 at scale 1.5: 24, 27 and 33 pixels, each the atlas the
    // main thread would draw itself, handed out once.
    gfx::Image prepared = takePreparedIconAtlas(24, iconSheetStroke(1.5f));
    ASSERT_FALSE(prepared.empty());
    gfx::Image own = rasterIconAtlas(24, iconSheetStroke(1.5f));
    EXPECT_EQ(prepared.width, 16 * 24);
    EXPECT_EQ(prepared.height, 10 * 24);
    EXPECT_TRUE(prepared.data == own.data);
    EXPECT_TRUE(takePreparedIconAtlas(24, iconSheetStroke(1.5f)).empty());
    // Another stroke or a size the first frame does not draw: not prepared.
    EXPECT_TRUE(takePreparedIconAtlas(27, iconSheetStroke(1.0f)).empty());
    EXPECT_TRUE(takePreparedIconAtlas(42, iconSheetStroke(1.5f)).empty());
    // The start at that scale takes the other two.
    setUiScale(1.5f);
    loadDefaultFonts(true);
    EXPECT_EQ(atlasSizes(), (std::vector<int>{24, 27, 33}));
    EXPECT_TRUE(takePreparedIconAtlas(27, iconSheetStroke(1.5f)).empty());
    EXPECT_TRUE(takePreparedIconAtlas(33, iconSheetStroke(1.5f)).empty());
}

TEST(FontPrepare, PackingNothingGivesNothing) {
    EXPECT_FALSE(packUiGlyphs({}, 14, false).ok);
    GlyphBitmap g;
    g.codepoint = 'a';
    EXPECT_FALSE(packUiGlyphs({g}, 0, false).ok);
    EXPECT_TRUE(packUiGlyphs({g}, 14, false).ok);
    // A FreeType instance that is missing or bytes that are no font.
    std::size_t size = 0;
    const unsigned char* font = embeddedRegularFont(size);
    EXPECT_FALSE(prepareUiFont(nullptr, font, size, 14).ok);
    FreeTypeInstance freetype;
    ASSERT_NE(freetype.get(), nullptr);
    const unsigned char junk[100] = {};
    EXPECT_FALSE(prepareUiFont(freetype.get(), junk, sizeof junk, 14).ok);
    EXPECT_TRUE(prepareUiFont(freetype.get(), font, size, 14).ok);
}

}  // namespace
