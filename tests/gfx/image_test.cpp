/*
 * Exercises the in-memory image functions (creation, shape filling, blending, conversion,
 * flipping, resizing) and then PNG saving over an existing file. The drawing tests build images
 * with makeImage, draw into them, and read results back through pixelAt or the raw data bytes. The
 * save test works in a FreshFolder and checks file contents and rights with plain POSIX calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "gfx/image.h"
#include "fresh_folder.h"

using namespace gfx;

namespace {

// Only exact matches count, so a pixel blended part of the way towards c is left out.
int countPixels(const Image& img, Color c) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += pixelAt(img, x, y) == c;
    return n;
}

}  // namespace

TEST(Image, SizesOutsideTheLimitsGiveEmptyImages) {
    EXPECT_TRUE(makeImage(0, 5, kWhite).empty());
    EXPECT_TRUE(makeImage(5, -1, kWhite).empty());
    // Only one row high, so it is the side limit that refuses this one, not the total size.
    EXPECT_TRUE(makeImage(kMaxImageSide + 1, 1, kWhite).empty());
    // Neither side exceeds kMaxImageSide here, so the refusal has to come from the total size.
    EXPECT_TRUE(makeImage(kMaxImageSide, kMaxImageSide, kWhite).empty());  // 1 GiB of RGBA
    Image ok = makeImage(3, 2, {1, 2, 3, 4}, PixelFormat::GreyAlpha);
    ASSERT_FALSE(ok.empty());
    // 3 x 2 pixels at two bytes each, grey and alpha.
    EXPECT_EQ(ok.data.size(), 12u);
    EXPECT_TRUE(resizeImage(ok, 0, 3).empty());
}

TEST(Image, ShapesCoverPixelsWhoseCentresLieInside) {
    Image img = makeImage(64, 64, kBlank);
    fillImageRect(img, {1, 1, 3, 2}, kWhite);
    EXPECT_EQ(countPixels(img, kWhite), 6);
    EXPECT_EQ(pixelAt(img, 1, 1), kWhite);
    // The rectangle covers columns 1 to 3; column 4 starts exactly at its right edge, 1 + 3.
    EXPECT_EQ(pixelAt(img, 4, 1), kBlank);

    Image disc = makeImage(64, 64, kBlank);
    fillImageDisc(disc, {32, 32}, 20, kWhite);
    // Pi x 20 x 20 is about 1257 pixels; the 3 % margin (about 38) absorbs the stepped edge.
    EXPECT_NEAR(countPixels(disc, kWhite), 3.14159 * 400, 0.03 * 3.14159 * 400);

    // A thick line: rows 8 to 11 for thickness 4 at y = 10, no caps.
    Image line = makeImage(64, 20, kBlank);
    strokeImageLine(line, {10, 10}, {50, 10}, 4, kWhite);
    // Column centres 10.5 to 49.5 lie between the ends, which makes 40 columns of 4 rows.
    EXPECT_EQ(countPixels(line, kWhite), 40 * 4);
    EXPECT_EQ(pixelAt(line, 10, 8), kWhite);
    EXPECT_EQ(pixelAt(line, 49, 11), kWhite);
    // From here the probes sit one pixel outside: before the start, past the end and below the
    // last row.
    EXPECT_EQ(pixelAt(line, 9, 10), kBlank);
    EXPECT_EQ(pixelAt(line, 50, 10), kBlank);
    EXPECT_EQ(pixelAt(line, 30, 12), kBlank);
}

TEST(Image, TrianglesCoverTheSamePixelsInEitherWinding) {
    Image a = makeImage(40, 40, kBlank), b = makeImage(40, 40, kBlank);
    fillImageTriangle(a, {2, 3}, {35, 10}, {12, 37}, kWhite);
    fillImageTriangle(b, {2, 3}, {12, 37}, {35, 10}, kWhite);
    EXPECT_EQ(a.data, b.data);
    // The exact area is (33 x 34 - 7 x 10) / 2 = 526, so 400 only guards against a mostly missing
    // triangle.
    EXPECT_GT(countPixels(a, kWhite), 400);
    // Black on purpose: a single pixel drawn would make a differ from b.
    fillImageTriangle(a, {0, 0}, {5, 5}, {10, 10}, kBlack);  // degenerate: nothing
    EXPECT_EQ(a.data, b.data);
}

TEST(Image, DrawingBlendsSourceOver) {
    Image img = makeImage(2, 1, kBlack);
    fillImageRect(img, {0, 0, 1, 1}, {255, 255, 255, 128});
    Color c = pixelAt(img, 0, 0);
    // White at alpha 128 over black gives 255 x 128 / 255 = 128, give or take rounding.
    EXPECT_NEAR(c.r, 128, 1);
    EXPECT_EQ(c.a, 255);
    Image clear = makeImage(1, 1, kBlank);
    fillImageRect(clear, {0, 0, 1, 1}, {200, 100, 50, 128});
    // With nothing underneath, the colour must come out unscaled, not darkened to about 100, 50,
    // 25.
    EXPECT_EQ(pixelAt(clear, 0, 0), (Color{200, 100, 50, 128}));
    Image grey = makeImage(1, 1, kBlack, PixelFormat::Grey);
    fillImageRect(grey, {0, 0, 1, 1}, {255, 0, 0, 255});
    EXPECT_EQ(grey.data[0], 76);  // 0.299 x 255
}

TEST(Image, ConvertFlipAndResize) {
    Image img = makeImage(3, 4, kBlank);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) setPixel(img, x, y, {std::uint8_t(x * 80), std::uint8_t(y * 60), 9, 200});
    Image ga = convertImage(img, PixelFormat::GreyAlpha);
    EXPECT_EQ(ga.data.size(), 24u);
    EXPECT_EQ(pixelAt(ga, 2, 3).a, 200);
    // 47.84 + 105.66 + 1.03 = 154.53, which rounds to 155.
    EXPECT_EQ(pixelAt(ga, 2, 3).r, std::lround(0.299 * 160 + 0.587 * 180 + 0.114 * 9));
    // The grey weights add up to 1, so equal channels must survive the trip through Grey
    // unchanged. Grey has no alpha, hence only a colour channel is compared.
    Image back = convertImage(convertImage(convertImage(ga, PixelFormat::Rgba8), PixelFormat::Grey), PixelFormat::Rgba8);
    EXPECT_EQ(pixelAt(back, 2, 3).g, pixelAt(ga, 2, 3).r);

    Image flipped = img;
    flipImageVertically(flipped);
    EXPECT_EQ(pixelAt(flipped, 1, 0), pixelAt(img, 1, 3));
    flipImageVertically(flipped);
    EXPECT_EQ(flipped.data, img.data);

    Image big = makeImage(256, 256, {255, 255, 255, 0});
    fillImageDisc(big, {128, 128}, 100, kWhite);
    Image small = resizeImage(big, 16, 16);
    ASSERT_EQ(small.width, 16);
    EXPECT_EQ(small.data.size(), 16u * 16 * 4);
    // Each small pixel stands for 16 x 16 large ones: (8, 8) falls well within the disc and (0, 0)
    // well outside it.
    EXPECT_GT(pixelAt(small, 8, 8).a, 250);
    EXPECT_LT(pixelAt(small, 0, 0).a, 5);
    EXPECT_EQ(pixelAt(small, 8, 8).r, 255);  // transparent white does not darken the edge
}

TEST(ImageSave, PlantedTwinIsNeverWrittenThroughAndRightsStay) {
    FreshFolder dir;
    const std::string path = dir.file("gfx_plantada.png"), other = dir.file("gfx_otro.txt");
    {
        std::FILE* f = std::fopen(other.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("no tocar", f);
        std::fclose(f);
    }
    std::string msg;
    ASSERT_TRUE(exportImagePng(makeImage(4, 4, kWhite), path, msg)) << msg;
    // The file must exist before its rights can be set, hence the first save.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // A hard link to another file waits where the save makes its twin.
    ::unlink((path + ".guardando~").c_str());
    // Both names now share one file, so opening the twin's name for writing would overwrite
    // gfx_otro.txt.
    ASSERT_EQ(::link(other.c_str(), (path + ".guardando~").c_str()), 0);
    ASSERT_TRUE(exportImagePng(makeImage(5, 5, kWhite), path, msg)) << msg;
    std::FILE* f = std::fopen(other.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[16] = {};
    // The buffer takes up to 15 bytes, more than the 8 written, so appended data would show too.
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, n), "no tocar");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which the second save must
    // carry over.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::unlink(path.c_str());
    ::unlink(other.c_str());
}
