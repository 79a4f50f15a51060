// Icon atlases on a real OpenGL window under Xvfb: the atlas pixels must be
// the icons as drawn (right way up, in their own cells, sharp), and drawIcon
// must put a cell on whole pixels in the tint's colour. The 22-pixel atlas
// is kept as icon_atlas_22.png (dark on white) in the test's working folder
// for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "ui/icon_atlas.h"
#include "ui/icon_painter.h"
#include "workspace/shell_services.h"

using namespace gfx;

namespace {

constexpr int kW = 400, kH = 300, kSize = 22;

struct Centroid {
    double x = 0, y = 0, mass = 0;
};

// Coverage-weighted centre of a block of pixels; `scale` divides positions.
template <class Coverage>
Centroid centroid(int w, int h, double scale, Coverage cov) {
    Centroid c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double m = cov(x, y);
            c.x += m * (x + 0.5) / scale;
            c.y += m * (y + 0.5) / scale;
            c.mass += m;
        }
    if (c.mass > 0) {
        c.x /= c.mass;
        c.y /= c.mass;
    }
    return c;
}

class IconAtlasWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowConfig cfg;
        cfg.title = "Atlas de iconos";
        cfg.width = kW;
        cfg.height = kH;
        cfg.resizable = false;
        cfg.vsync = false;
        opened = openWindow(cfg, openMsg);
        setUiScale(1);
        forgetIconAtlases();
        if (opened) buildIconAtlas(kSize);
    }
    static void TearDownTestSuite() {
        forgetIconAtlases();
        closeWindow();
    }
    // No display must fail the tests, never skip them.
    void SetUp() override { ASSERT_TRUE(opened) << openMsg; }

    static const IconAtlas* atlas() {
        for (const IconAtlas& a : iconAtlasList())
            if (a.pixelSize == kSize) return &a;
        return nullptr;
    }
    template <class F>
    static Image frame(Color background, F draw, int w = kW, int h = kH) {
        beginFrame();
        clearTarget(background);
        draw();
        flush();
        Image img = readScreen(0, 0, w, h);
        endFrame();
        return img;
    }

    static bool opened;
    static std::string openMsg;
};

bool IconAtlasWindow::opened = false;
std::string IconAtlasWindow::openMsg;

}  // namespace

TEST_F(IconAtlasWindow, AtlasHoldsEveryIconRightWayUpInItsCell) {
    const IconAtlas* a = atlas();
    ASSERT_NE(a, nullptr);
    Image img = readTexture(a->texture);
    ASSERT_EQ(img.width, 16 * kSize);
    ASSERT_EQ(img.height, 10 * kSize);

    // For a person: dark icons on white.
    Image look = makeImage(img.width, img.height, kWhite);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t g = std::uint8_t(255 - pixelAt(img, x, y).a);
            setPixel(look, x, y, {g, g, g, 255});
        }
    std::string msg;
    EXPECT_TRUE(exportImagePng(look, "icon_atlas_22.png", msg)) << msg;
    if (char* cwd = realpath(".", nullptr)) {
        std::printf("icon atlas: %s/icon_atlas_22.png\n", cwd);
        std::free(cwd);
    }

    int coloured = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color p = pixelAt(img, x, y);
            coloured += p.r != 255 || p.g != 255 || p.b != 255;
        }
    EXPECT_EQ(coloured, 0) << "the atlas must be white with coverage as alpha";

    auto cellAlpha = [&](int id, int x, int y) {
        return double(pixelAt(img, kSize * (id % 16) + x, kSize * (id / 16) + y).a);
    };
    for (int empty : {0, 150, 155, 159})
        EXPECT_EQ(centroid(kSize, kSize, 1, [&](int x, int y) { return cellAlpha(empty, x, y); }).mass, 0)
            << "cell " << empty;

    // Each icon against its own drawing at four times the size on screen
    // (white on black, snapped as the atlas draws it): the same place to a
    // fraction of a pixel. A flipped or shifted atlas moves most of them.
    const int big = 4 * kSize;
    for (int id = 1; id <= kIconCount; ++id) {
        SCOPED_TRACE(testing::Message() << "icon " << id);
        Centroid cell = centroid(kSize, kSize, 1, [&](int x, int y) { return cellAlpha(id, x, y); });
        int solid = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) solid += cellAlpha(id, x, y) >= 192;
        EXPECT_GE(solid, 4) << "strokes should reduce to some fully covered pixels";

        Image ref = frame(
            kBlack, [&] { paintIcon(id, {0, 0, float(big), float(big)}, kWhite, 5.8f, 4, nullptr); }, big, big);
        Centroid want = centroid(big, big, 4, [&](int x, int y) { return double(pixelAt(ref, x, y).r); });
        ASSERT_GT(want.mass, 0);
        ASSERT_GT(cell.mass, 0);
        EXPECT_NEAR(cell.x, want.x, 0.5);
        EXPECT_NEAR(cell.y, want.y, 0.5);
        // Roughly the same ink as well, 16 source pixels to one (the
        // window's multisampling softens edges a little).
        EXPECT_NEAR(cell.mass / (want.mass / 16), 1.0, 0.15);
    }
}

TEST_F(IconAtlasWindow, DrawIconCopiesTheCellOnWholePixelsInTheTint) {
    const IconAtlas* a = atlas();
    ASSERT_NE(a, nullptr);
    Image atlasImg = readTexture(a->texture);
    const int id = 20;
    const Color tint{200, 0, 0, 255};
    // x 10.5 rounds to 11, y 20.2 to 20; width 22.4 picks the 22-pixel atlas.
    Image img = frame(kWhite, [&] { drawIcon(id, {10.5f, 20.2f, 22.4f, 30}, tint); });
    int inked = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double alpha = pixelAt(atlasImg, kSize * (id % 16) + x, kSize * (id / 16) + y).a / 255.0;
            Color p = pixelAt(img, 11 + x, 20 + y);
            ASSERT_NEAR(p.g, 255 * (1 - alpha), 2) << x << "," << y;
            ASSERT_NEAR(p.r, 255 - 55 * alpha, 2) << x << "," << y;
            inked += alpha > 0;
        }
    EXPECT_GT(inked, 20);
    // Nothing around the cell.
    for (int y = 10; y < 60; ++y)
        for (int x = 0; x < 50; ++x) {
            if (x >= 11 && x < 11 + kSize && y >= 20 && y < 20 + kSize) continue;
            ASSERT_EQ(pixelAt(img, x, y), kWhite) << x << "," << y;
        }

    // Without an atlas of 23 pixels the icon is drawn as vectors in its box.
    Image vec = frame(kWhite, [&] { drawIcon(id, {100, 100, 22.6f, 22.6f}, kBlack); });
    int dark = 0, outside = 0;
    for (int y = 90; y < 135; ++y)
        for (int x = 90; x < 135; ++x) {
            if (pixelAt(vec, x, y).g > 128) continue;
            ++dark;
            outside += x < 99 || x > 123 || y < 99 || y > 123;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
}
