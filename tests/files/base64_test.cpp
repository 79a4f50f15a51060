/*
 * Checks base64 encoding and decoding against fixed texts, through a round trip with wrapped
 * lines, and on URL-safe, dirty or incomplete input.
 */
#include "files/codec/base64.h"

#include <gtest/gtest.h>

TEST(Base64, EncodesAsRfc4648) {
    // Expected texts from RFC 4648, section 10.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.in), c.out) << c.in;
        EXPECT_EQ(base64Decode(c.out), c.in) << c.out;
    }
}

TEST(Base64, RoundTripsEveryByteWithLineBreaks) {
    std::string bytes;
    // 7 is odd, so every 256 steps of i give each byte value once. The 768 bytes make 1024
    // characters, with no padding.
    for (int i = 0; i < 256 * 3; ++i) bytes += char(i * 7 & 0xFF);
    std::string text = base64Encode(bytes);
    ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    std::string wrapped;
    for (size_t i = 0; i < text.size(); i += 76) wrapped += text.substr(i, 76) + "\r\n";
    EXPECT_EQ(base64Decode(wrapped), bytes);
}

TEST(Base64, DecodesUrlSafeAndSkipsJunk) {
    // 0xFB 0xFF 0xBF encodes as "+/+/" in the standard alphabet.
    EXPECT_EQ(base64Decode("+/+/"), "\xFB\xFF\xBF");
    EXPECT_EQ(base64Decode("-_-_"), "\xFB\xFF\xBF");
    EXPECT_EQ(base64Decode(" Zm9v\n*YmFy=="), "foobar");
    // One character carries 6 bits, too few for a byte, so nothing comes out.
    EXPECT_EQ(base64Decode("Q"), "");
    EXPECT_EQ(base64Decode("===="), "");
}
