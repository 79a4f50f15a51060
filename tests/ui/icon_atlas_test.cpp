// Icon atlases through the recording back end: when an atlas is made, the
// 4 × 4 reduction, and which atlas (or the vectors) drawIcon uses for a box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/recorder.h"
#include "gfx/render.h"
#include "ui/icon_atlas.h"
#include "ui/ui_fonts.h"
#include "workspace/shell_services.h"

namespace {

// Checks the icon atlases by reading the calls that drawing leaves in a recorder, so no window is
// needed. Most tests build an atlas of a given size, clear the recorder, draw one icon and then
// look for either a textured cell or thick vector strokes. The atlas list, the UI scale and the
// back end are shared by the whole program, so SetUp and TearDown put them back around each
// fixture test. The reduction test works on plain images and needs none of that.
class IconAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An entry left from an earlier test would make buildIconAtlas skip that size, and its
        // texture id would belong to a recorder no longer in use.
        forgetIconAtlases();
        rec = &gfx::useRecordingBackend();
        setUiScale(1);
    }
    void TearDown() override {
        forgetIconAtlases();
        gfx::resetRecording();
        setUiScale(1);
    }
    // The public calls of the drawing code between two call names (the
    // first occurrence of each).
    std::vector<gfx::RecordedCall> callsBetween(const std::string& from, const std::string& to) const {
        std::vector<gfx::RecordedCall> out;
        bool inside = false;
        for (const auto& c : rec->calls) {
            if (c.depth != 0) continue;
            if (c.name == from) inside = true;
            else if (c.name == to && inside) break;
            else if (inside) out.push_back(c);
        }
        return out;
    }
    // The pointer reaches into the atlas list itself, so fetch it after the last build of a test.
    // A size that was never built gives null.
    const IconAtlas* atlasOf(int size) const {
        for (const IconAtlas& a : iconAtlasList())
            if (a.pixelSize == size) return &a;
        return nullptr;
    }

    gfx::Recorder* rec = nullptr;
};

}  // namespace

TEST_F(IconAtlasTest, OneAtlasPerSizeAndNoneBelowEight) {
    // Sizes under 8, negative ones included, must leave neither a list entry nor a render target.
    buildIconAtlas(7);
    buildIconAtlas(-3);
    EXPECT_TRUE(iconAtlasList().empty());
    EXPECT_TRUE(rec->find("createRenderTarget").empty());

    // The second build of the same size must add nothing, which the count of one below confirms.
    buildIconAtlas(16);
    buildIconAtlas(16);
    ASSERT_EQ(iconAtlasList().size(), 1u);
    const IconAtlas& a = iconAtlasList()[0];
    EXPECT_EQ(a.pixelSize, 16);
    EXPECT_NE(a.texture.id, 0u);
    // Sixteen columns by ten rows give 160 cells, and an icon's id is its cell number. The last
    // icon, 149, sits in column 5 of row 9.
    EXPECT_EQ(a.texture.width, 16 * 16);
    EXPECT_EQ(a.texture.height, 10 * 16);
    EXPECT_EQ(a.texture.format, gfx::PixelFormat::Rgba8);

    // Drawn on the CPU: no render texture, nothing read back.
    EXPECT_TRUE(rec->find("createRenderTarget").empty());
    EXPECT_TRUE(rec->find("readTexture").empty());
    // Nearest filtering, so cells never bleed into each other.
    bool nearest = false;
    // Each match overwrites the flag, so the last filter set on the atlas texture decides. If none
    // was set, the flag stays false and the test fails.
    for (const auto& c : rec->find("setTextureFilter"))
        if (c.args[0] == a.texture.id) nearest = c.args[1] == double(gfx::TextureFilter::Nearest);
    EXPECT_TRUE(nearest);

    buildIconAtlas(8);
    EXPECT_EQ(iconAtlasList().size(), 2u);
    // New sizes go to the end of the list. It is indexed afresh here because the reference taken
    // above dates from before this build.
    EXPECT_EQ(iconAtlasList()[1].pixelSize, 8);
}

TEST_F(IconAtlasTest, WithoutATextureTheSizeKeepsItsVectors) {
    gfx::resetRecording();  // the null back end: nothing can be created
    buildIconAtlas(22);
    EXPECT_TRUE(iconAtlasList().empty());
}

TEST(IconSheetReduction, AlphaIsTheRoundedMeanOfEachBlock) {
    gfx::Image sheet = gfx::makeImage(12, 8, {255, 255, 255, 0});
    // Block (0, 0) fully covered; block (1, 0) one covered pixel; block (2, 0)
    // half its pixels at 128; block (0, 1) empty; block (1, 1) all at 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            gfx::setPixel(sheet, x, y, {255, 255, 255, 255});
            // A checkerboard marks 8 of the block's 16 pixels, so its mean alpha is 8 × 128 / 16 =
            // 64.
            if ((x + y) % 2 == 0) gfx::setPixel(sheet, 8 + x, y, {255, 255, 255, 128});
            gfx::setPixel(sheet, 4 + x, 4 + y, {255, 255, 255, 1});
        }
    // One full pixel in sixteen gives 255 / 16 = 15.94, which must round to 16. Plain integer
    // division would give 15.
    gfx::setPixel(sheet, 6, 1, {255, 255, 255, 255});
    gfx::Image out = reduceIconSheet(sheet);
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    ASSERT_EQ(out.format, gfx::PixelFormat::Rgba8);
    struct Case {
        int x, y, alpha;
    } cases[] = {{0, 0, 255}, {1, 0, 16}, {2, 0, 64}, {0, 1, 0}, {1, 1, 1}, {2, 1, 0}};
    for (const Case& c : cases) {
        gfx::Color p = gfx::pixelAt(out, c.x, c.y);
        EXPECT_EQ(int(p.a), c.alpha) << c.x << "," << c.y;
        // The colour must stay white even where alpha is 0. The channels are promoted to int, so
        // the sum of 765 does not wrap.
        EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << c.x << "," << c.y;
    }
    // Sides that are not multiples of four, or nothing at all.
    EXPECT_TRUE(reduceIconSheet(gfx::makeImage(10, 8, gfx::kWhite)).empty());
    // Zero is itself a multiple of four, so an empty image needs its own check beside the uneven
    // side above.
    EXPECT_TRUE(reduceIconSheet(gfx::Image{}).empty());
}

TEST_F(IconAtlasTest, DrawIconPicksTheAtlasByTheRoundedWidth) {
    buildIconAtlas(22);
    const IconAtlas* a22 = atlasOf(22);
    ASSERT_NE(a22, nullptr);
    // Three different channels and a partial alpha make a swapped or dropped component show up.
    const gfx::Color tint{200, 30, 40, 128};
    // Widths 22.4 and 21.5 both round to 22 and find the atlas, while 22.6 rounds to 23 and does
    // not. The x and y fields are read only in rows that expect the atlas.
    struct Case {
        int id;
        gfx::Rect box;
        bool atlas;
        float x, y;  // where the cell lands
    } cases[] = {
        {20, {100, 50, 22.4f, 30}, true, 100, 50},   // the height is not consulted
        {20, {10.5f, 7.5f, 22, 22}, true, 11, 8},     // halves round up
        {20, {10.49f, 7.49f, 22, 22}, true, 10, 7},
        {149, {0, 0, 21.5f, 21.5f}, true, 0, 0},
        {20, {100, 50, 22.6f, 22.6f}, false, 0, 0},  // no atlas of 23: vectors
        {20, {100, 50, 16, 16}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " width " << c.box.width << " x " << c.box.x);
        // Drops the calls from building the atlas and from the previous row, so the counts below
        // belong to this one icon.
        rec->clearCalls();
        drawIcon(c.id, c.box, tint);
        auto textures = rec->find("drawTexture");
        if (c.atlas) {
            ASSERT_EQ(textures.size(), 1u);
            // The arguments run as texture id, source rectangle from 1, destination rectangle from
            // 5, rotation at 11 and tint from 12.
            const auto& v = textures[0].args;
            EXPECT_EQ(v[0], a22->texture.id);
            // Icon 20 is in column 4, row 1, so its cell starts at (88, 22). Icon 149 starts at
            // (110, 198).
            EXPECT_EQ((std::vector<double>(v.begin() + 1, v.begin() + 5)),
                      (std::vector<double>{22.0 * (c.id % 16), 22.0 * (c.id / 16), 22, 22}));
            // The destination keeps the cell's 22 × 22 whatever the box measures, even for the box
            // 22.4 by 30, so the cell is copied without stretching.
            EXPECT_EQ((std::vector<double>(v.begin() + 5, v.begin() + 9)), (std::vector<double>{c.x, c.y, 22, 22}));
            EXPECT_EQ(v[11], 0);  // no rotation
            EXPECT_EQ((std::vector<double>(v.begin() + 12, v.end())), (std::vector<double>{200, 30, 40, 128}));
            EXPECT_TRUE(rec->find("drawThickLine").empty());
        } else {
            EXPECT_TRUE(textures.empty());
            auto lines = rec->find("drawThickLine");
            ASSERT_FALSE(lines.empty());
            // The stroke stays at 1.45 for both the 22.6 and the 16 wide box, so it does not
            // follow the box size.
            for (const auto& l : lines) {
                // Unsnapped vectors in the box's own size, the tint and the UI stroke.
                EXPECT_NEAR(l.args[4], 1.45, 1e-5);
                EXPECT_EQ(l.args[8], 128);
                for (int k : {0, 2}) EXPECT_TRUE(l.args[k] >= c.box.x && l.args[k] <= c.box.x + c.box.width);
            }
        }
    }
}

TEST_F(IconAtlasTest, WidthsWithoutAnIntegerSizeUseNoAtlas) {
    buildIconAtlas(22);
    // Converting NaN or a float beyond the range of int is undefined in C++, so such a width must
    // be turned away before it is matched with a size.
    for (float w : {std::nanf(""), 1e30f, -1e30f}) {
        rec->clearCalls();
        drawIcon(20, {0, 0, w, 22}, gfx::kBlack);
        EXPECT_TRUE(rec->find("drawTexture").empty()) << w;
    }
}

TEST_F(IconAtlasTest, IdsOutsideTheSetDrawNothing) {
    // The run without an atlas has to come first, since an atlas once built stays for the rest of
    // the test.
    for (bool withAtlas : {false, true}) {
        if (withAtlas) buildIconAtlas(22);
        // Ids 0 and 150 lie just outside the set yet have blank cells in the sheet, so a missing
        // range check would still record a texture draw.
        for (int id : {0, 150, -1}) {
            rec->clearCalls();
            drawIcon(id, {10, 10, 22, 22}, gfx::kBlack);
            EXPECT_TRUE(rec->names(0).empty()) << id << " " << withAtlas;
        }
    }
}

TEST_F(IconAtlasTest, NoAtlasesMeansVectorsAtAnySize) {
    drawIcon(47, {0, 0, 22.4f, 22.4f}, gfx::kBlack);
    EXPECT_TRUE(rec->find("drawTexture").empty());
    auto lines = rec->find("drawThickLine");
    ASSERT_EQ(lines.size(), 1u);
    // The minus sign from (6, 12) to (18, 12) of the 24-unit grid, scaled.
    EXPECT_NEAR(lines[0].args[0], 6 * 22.4 / 24, 1e-4);
    // The ends fall at 5.6 and 16.8. A drawing first rounded to 22 pixels would give 5.5 and 16.5,
    // well outside the tolerance.
    EXPECT_NEAR(lines[0].args[2], 18 * 22.4 / 24, 1e-4);
}

TEST_F(IconAtlasTest, DefaultFontsBuildTheScaledAtlasesBetweenTheLargeFonts) {
    // The scale must be set before the fonts load, because the atlas sizes are worked out from it
    // during loading. For example, 22 × 1.5 gives 33.
    setUiScale(1.5f);
    loadDefaultFonts();
    std::vector<int> sizes;
    for (const IconAtlas& a : iconAtlasList()) sizes.push_back(a.pixelSize);
    EXPECT_EQ(sizes, (std::vector<int>{24, 26, 27, 33, 42}));

    // After the large regular font's texture, before the large semibold one's.
    auto position = [&](const std::string& name, double firstArg) {
        // Searches calls at every depth and compares the name first, so the first argument is read
        // only from calls of that name. A call not found gives the length of the list.
        for (std::size_t i = 0; i < rec->calls.size(); ++i)
            if (rec->calls[i].name == name && rec->calls[i].args[0] == firstArg) return i;
        return rec->calls.size();
    };
    const std::size_t large = position("gpu.createTexture", uiFontLarge().texture.id);
    const std::size_t largeBold = position("gpu.createTexture", uiFontLargeBold().texture.id);
    ASSERT_LT(large, rec->calls.size());
    // Without this check a missing semibold texture would stand at the end of the list, and the
    // upper bound in the loop would pass for no good reason.
    ASSERT_LT(largeBold, rec->calls.size());
    for (const IconAtlas& a : iconAtlasList()) {
        const std::size_t at = position("gpu.createTexture", a.texture.id);
        EXPECT_GT(at, large) << a.pixelSize;
        EXPECT_LT(at, largeBold) << a.pixelSize;
    }
    // TearDown forgets only the atlases, so the fonts loaded here are released while the recorder
    // is still installed.
    releaseUiFonts();
}
