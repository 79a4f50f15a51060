// PNG files written by the graphics layer, read back by ImageMagick.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "gfx/image.h"
#include "image_reader.h"
#include "fresh_folder.h"

using namespace gfx;

// Draws an opaque disc and a translucent triangle so that colour and alpha vary, saves the image,
// and compares ImageMagick's RGBA bytes with convertImage's. The grey formats are compared after
// the same widening to Rgba8, since the reader returns four bytes per pixel.
TEST(PngExport, EveryFormatReadsBackIdentical) {
    for (PixelFormat f : {PixelFormat::Rgba8, PixelFormat::Grey, PixelFormat::GreyAlpha}) {
        Image img = makeImage(37, 23, {40, 90, 200, 180}, f);
        fillImageDisc(img, {18, 11}, 9, {250, 10, 10, 255});
        fillImageTriangle(img, {0, 0}, {36, 5}, {4, 22}, {0, 255, 0, 100});
        FreshFolder dir;
        std::string path = dir.file("gfx_formato_" + std::to_string(int(f)) + ".png");
        std::string msg;
        ASSERT_TRUE(exportImagePng(img, path, msg)) << msg;
        std::vector<std::uint8_t> back = gfxtest::readImageRgba(path);
        EXPECT_EQ(back, convertImage(img, PixelFormat::Rgba8).data) << "format " << int(f);
        struct stat sb;
        // A non-zero stat means the file is absent: the save must not leave its twin once it has
        // finished.
        EXPECT_NE(stat((path + ".guardando~").c_str(), &sb), 0) << "temporary twin left behind";
        unlink(path.c_str());
    }
}

TEST(PngExport, FailureLeavesNothingBehind) {
    FreshFolder dir;
    std::string msg;
    // The folder no-existe is not there, so the file cannot be created.
    std::string path = dir.file("no-existe/dentro.png");
    EXPECT_FALSE(exportImagePng(makeImage(2, 2, kWhite), path, msg));
    EXPECT_NE(msg.find("dentro.png"), std::string::npos);
    // Cleared so that the next failure has to supply its own message.
    msg.clear();
    EXPECT_FALSE(exportImagePng(Image{}, dir.file("vacia.png"), msg));
    EXPECT_FALSE(msg.empty());
    struct stat sb;
    EXPECT_NE(stat(dir.file("vacia.png").c_str(), &sb), 0);
}

TEST(ImageExport, FormatFollowsTheExtension) {
    Image img = makeImage(8, 6, {200, 40, 40, 255});
    struct Case {
        const char* name;
        bool ok;
        // The bytes the file must start with; empty where nothing is compared, as for TGA, which
        // has no leading signature.
        const char* magic;
    };
    // The upper-case name checks that the extension is matched whatever its case.
    const Case cases[] = {{"a.PNG", true, "\x89PNG"}, {"b.bmp", true, "BM"}, {"c.jpeg", true, "\xFF\xD8"},
                          {"d.tga", true, ""}, {"e.gif", false, ""}, {"sin-extension", false, ""}};
    for (const Case& c : cases) {
        FreshFolder dir;
        std::string path = dir.file(c.name), msg;
        EXPECT_EQ(exportImage(img, path, msg), c.ok) << c.name << ": " << msg;
        struct stat sb;
        bool exists = stat(path.c_str(), &sb) == 0;
        EXPECT_EQ(exists, c.ok) << c.name;
        // Refused formats end here, having left no file to open.
        if (!exists) continue;
        FILE* f = fopen(path.c_str(), "rb");
        char head[4] = {};
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(fread(head, 1, 4, f), 4u);
        fclose(f);
        // Only as many bytes as the signature has are compared: four for PNG, two for BMP and
        // JPEG.
        EXPECT_EQ(std::string(head, std::strlen(c.magic)), c.magic) << c.name;
        // ImageMagick reads each one back with the right size.
        EXPECT_EQ(gfxtest::readImageRgba(path).size(), 8u * 6 * 4) << c.name;
        unlink(path.c_str());
    }
}
