#include "files/image_probe.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "gfx/stb_bridge.h"

namespace {
std::string bytesOf(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += char(b);
    return s;
}
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
}  // namespace

TEST(ImageSignatures, RecogniseByLeadingBytes) {
    EXPECT_FALSE(looksLikeJpeg(bytesOf({0xFF, 0xD8, 0xFF})));
    EXPECT_TRUE(looksLikeJpeg(bytesOf({0xFF, 0xD8, 0x00, 0x00})));
    EXPECT_FALSE(looksLikePng(kSignature));
    EXPECT_TRUE(looksLikePng(kSignature + "x"));

    EXPECT_EQ(imageMimeType(kSignature), "application/octet-stream");
    EXPECT_EQ(imageMimeType(kSignature + "x"), "image/png");
    EXPECT_EQ(imageMimeType(bytesOf({0xFF, 0xD8, 1, 2})), "image/jpeg");
    EXPECT_EQ(imageMimeType(bytesOf({0xFF, 0xD9, 1, 2})), "application/octet-stream");
    EXPECT_EQ(imageMimeType("BMx"), "image/bmp");
    EXPECT_EQ(imageMimeType("BM"), "application/octet-stream");
    EXPECT_EQ(imageMimeType(""), "application/octet-stream");
}

TEST(ImageProbe, AcceptsSizesUpToTheLimits) {
    const struct {
        uint32_t w, h;
        bool ok;
    } cases[] = {{1, 1, true},          {16384, 4096, true}, {16384, 4097, false}, {4097, 16384, false},
                 {16385, 1, false},     {1, 16385, false},   {0, 5, false},        {5, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(probeImage(pngHeaderOnly(c.w, c.h)), c.ok) << c.w << " x " << c.h;
        // The size comes from the header alone; a refusal leaves it as it was.
        int w = -1, h = -1;
        EXPECT_EQ(probeImageSize(pngHeaderOnly(c.w, c.h), w, h), c.ok);
        EXPECT_EQ(w, c.ok ? int(c.w) : -1);
        EXPECT_EQ(h, c.ok ? int(c.h) : -1);
    }
}

TEST(ImageProbe, RefusesOtherFormatsAndDamage) {
    EXPECT_FALSE(probeImage(kSignature));
    EXPECT_FALSE(probeImage("GIF89a\x01\x00\x01\x00\x00\x00\x00"));
    // A valid BMP that stb could read is still refused.
    auto encoded = gfx::detail::stbEncodeOther('b', reinterpret_cast<const uint8_t*>("\x10\x20\x30"), 1, 1, 3);
    std::string bmp(encoded.begin(), encoded.end());
    ASSERT_FALSE(bmp.empty());
    EXPECT_EQ(imageMimeType(bmp), "image/bmp");
    EXPECT_FALSE(probeImage(bmp));
    std::string cut = pngHeaderOnly(10, 10).substr(0, 20);
    EXPECT_FALSE(probeImage(cut));
    int w = -1, h = -1;
    std::vector<uint8_t> px{1, 2, 3};
    EXPECT_FALSE(decodeImage(bmp, w, h, px));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(px.size(), 3u);
}

// The decoder sizes its buffer by the length a chunk header claims, so a
// header whose data is not in the file is refused before decoding; a file cut
// only in its last CRC still passes.
TEST(ImageProbe, ChunkHeadersMustHaveTheirDataInTheFile) {
    const std::string ihdr = pngHeader(1, 1, 8, 6);  // signature + IHDR with its CRC
    const std::string idatHeader = bytesOf({0x16, 0x00, 0x0b, 0x49}) + "IDAT";
    const struct {
        std::string bytes;
        bool fits;
    } cases[] = {
        {ihdr, true},
        {ihdr + idatHeader + "xyz", false},                               // claims 369 MB, holds 3 bytes
        {ihdr + bytesOf({0, 0, 0, 3}) + "IDAT" + "xyz", true},           // data there, CRC cut off
        {ihdr + bytesOf({0, 0, 0, 4}) + "IDAT" + "xyz", false},          // one data byte missing
        {ihdr + bytesOf({0, 0, 0, 0}) + "IEND" + bytesOf({0xAE, 0x42, 0x60, 0x82}), true},
        {ihdr + bytesOf({0, 0, 0}), true},                                 // no whole chunk header left
        {"not a png at all", true},
    };
    for (const auto& c : cases) EXPECT_EQ(pngChunksFitInFile(c.bytes), c.fits) << c.bytes.size();
    EXPECT_FALSE(probeImage(ihdr + idatHeader + "xyz"));
}

TEST(ImageDecode, Grey16BitBecomesOpaqueRgba) {
    // Two grey 16-bit samples: 0x1234 and 0xABCD; the high bytes survive.
    std::string png = makePng(2, 1, 16, 0, bytesOf({0x12, 0x34, 0xAB, 0xCD}));
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(decodeImage(png, w, h, px));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(px, (std::vector<uint8_t>{0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}));
}

TEST(ImageDecode, RgbRowsComeTopFirst) {
    std::string png = makePng(1, 2, 8, 2, bytesOf({255, 0, 0, 0, 0, 255}));
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(decodeImage(png, w, h, px));
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(ImageDecode, ReadsJpegOfAnotherEncoder) {
    std::vector<uint8_t> rgb(8 * 8 * 3, 200);
    auto jpg = gfx::detail::stbEncodeOther('j', rgb.data(), 8, 8, 3);
    std::string bytes(jpg.begin(), jpg.end());
    ASSERT_TRUE(looksLikeJpeg(bytes));
    EXPECT_EQ(imageMimeType(bytes), "image/jpeg");
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(decodeImage(bytes, w, h, px));
    EXPECT_EQ(w, 8);
    ASSERT_EQ(px.size(), 8u * 8 * 4);
    EXPECT_NEAR(px[0], 200, 3);
    EXPECT_EQ(px[3], 255);
}
