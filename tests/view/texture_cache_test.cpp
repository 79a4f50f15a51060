/*
 * Checks the image texture cache against a recording graphics back end, so that texture creations
 * and deletions can be counted without a real window. Pictures are written to a temporary project
 * folder, or passed as bytes, and then asked for by reference; the tests compare texture ids,
 * entry counts and recorded calls. The cache outlives a single test, so the fixture empties it
 * before and after each one.
 */
#include "view/texture_cache.h"

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "gfx/image.h"
#include "gfx/recorder.h"
#include "view/image_decode.h"

namespace {

// The recording back end and an empty texture cache for each test; a
// project folder with one small PNG picture "foto.png".
struct TextureFixture : ::testing::Test {
    gfx::Recorder* rec = nullptr;
    TempDir project;
    std::string png;

    TextureFixture() {
        // Entries left by an earlier test would answer lookups without an upload and upset the
        // counts below.
        releaseImageTextures();
        rec = &gfx::useRecordingBackend();
        std::vector<std::uint8_t> bytes = gfx::encodePng(gfx::makeImage(4, 2, gfx::Color{200, 10, 10, 255}));
        png.assign(bytes.begin(), bytes.end());
        spit(project.file("foto.png"), png);
    }
    ~TextureFixture() override {
        releaseImageTextures();
        gfx::resetRecording();
    }
    // Counts the creations recorded so far, so a lookup answered from the cache leaves the number
    // unchanged.
    std::size_t uploads() const { return rec->find("gpu.createTexture").size(); }
};

TEST_F(TextureFixture, TwoImagesOfOneFileShareOneTexture) {
    gfx::Texture a = imageTexture("foto.png", project.path());
    ASSERT_NE(a.id, 0u);
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(imageTexture("foto.png", project.path()).id, a.id);
    EXPECT_TRUE(hasImageTexture("foto.png", project.path()));
    EXPECT_EQ(uploads(), 1u);
}

// Both folders hold a picture with the same relative name, so the folder must be part of what
// identifies an entry; the 3 pixel width proves the second file was read.
TEST_F(TextureFixture, ThePictureOfAnotherProjectIsAnotherTexture) {
    TempDir other;
    std::vector<std::uint8_t> bytes = gfx::encodePng(gfx::makeImage(3, 3, gfx::Color{0, 0, 255, 255}));
    spit(other.file("foto.png"), std::string(bytes.begin(), bytes.end()));
    gfx::Texture first = imageTexture("foto.png", project.path());
    gfx::Texture second = imageTexture("foto.png", other.path());
    ASSERT_NE(second.id, 0u);
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(second.width, 3);
    EXPECT_EQ(uploads(), 2u);
}

TEST_F(TextureFixture, AMissingFileStaysMissingUntilRestart) {
    EXPECT_FALSE(hasImageTexture("luego.png", project.path()));
    spit(project.file("luego.png"), png);
    EXPECT_FALSE(hasImageTexture("luego.png", project.path()));
    // The failed lookup holds an entry of its own, which is why the file written afterwards is not
    // noticed.
    EXPECT_EQ(imageTextureCount(), 1u);
    EXPECT_EQ(uploads(), 0u);
}

TEST_F(TextureFixture, RefusedReferencesAndDamagedPicturesGiveNoTexture) {
    spit(project.file("rota.png"), png.substr(0, png.size() / 2));
    spit(project.file("texto.png"), "esto no es una imagen");
    // Begins like a JPEG but has no picture data after it, so the failure comes from decoding and
    // not from the first bytes.
    spit(project.file("falsa.jpg"), std::string("\xFF\xD8\xFF\xE0", 4) + "nada más");
    for (const char* ref : {"rota.png", "texto.png", "falsa.jpg", "../foto.png", "/etc/passwd", ""})
        EXPECT_EQ(imageTexture(ref, project.path()).id, 0u) << ref;
    EXPECT_EQ(uploads(), 0u);
}

TEST_F(TextureFixture, JpegFilesDecodeWhateverTheCaseOfTheirExtension) {
    gfx::Image img = gfx::makeImage(8, 8, gfx::Color{10, 200, 10, 255});
    std::string msg;
    ASSERT_TRUE(gfx::exportImage(img, project.file("foto.JPEG"), msg)) << msg;
    gfx::Texture t = imageTexture("foto.JPEG", project.path());
    ASSERT_NE(t.id, 0u);
    EXPECT_EQ(t.width, 8);
    // A PNG under a Png extension, and a PNG named like a JPEG, decode too.
    spit(project.file("copia.Png"), png);
    // The content decides the format, not the extension.
    spit(project.file("mal.jpg"), png);
    EXPECT_TRUE(hasImageTexture("copia.Png", project.path()));
    EXPECT_TRUE(hasImageTexture("mal.jpg", project.path()));
}

TEST_F(TextureFixture, IdenticalBytesShareOneTexture) {
    gfx::Texture a = memoryImageTexture(png);
    ASSERT_NE(a.id, 0u);
    std::string copy = png;
    EXPECT_EQ(memoryImageTexture(copy).id, a.id);
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(memoryImageTexture("no es una imagen").id, 0u);
    EXPECT_EQ(memoryImageTexture("").id, 0u);
    // One entry for the picture and one for each of the two refused inputs; only the first owns a
    // texture, hence the single deletion below.
    EXPECT_EQ(imageTextureCount(), 3u);
    releaseImageTextures();
    EXPECT_EQ(rec->find("gpu.deleteTexture").size(), 1u);
    EXPECT_EQ(imageTextureCount(), 0u);
}

TEST(ImageDecode, OversizedHeadersAreRefusedBeforeDecoding) {
    // A PNG header claiming 20000 × 20000 pixels, with nothing behind it.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The explicit lengths keep the zero bytes, at which a plain literal would end.
    png += std::string("\0\0\0\x0dIHDR", 8);
    png += std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 13);
    png += std::string("\0\0\0\0", 4);  // CRC (stb does not check it)
    EXPECT_TRUE(decodeImageFile(png).empty());
    EXPECT_FALSE(looksLikePngOrJpeg("GIF89a"));
    EXPECT_TRUE(looksLikePngOrJpeg(std::string("\xFF\xD8\xFF\xDB", 4)));
    // Three matching bytes are too few; the fourth is needed.
    EXPECT_FALSE(looksLikePngOrJpeg(std::string("\xFF\xD8\xFF", 3)));
}

}  // namespace
