#include <gtest/gtest.h>

#include <sys/resource.h>

#include "../platform/test_support.h"
#include "files/codec/deflate.h"
#include "zip_test_support.h"

namespace {

uint32_t bitwiseCrc(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

long peakRssKiB() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

}  // namespace

TEST(Crc32, CheckValueEmptyAndPieces) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
    const std::string data = randomBytes(100003, 7);
    EXPECT_EQ(crc32(data), bitwiseCrc(data));
    uint32_t running = 0;
    for (size_t at = 0; at < data.size(); at += 4093)
        running = crc32Update(running, data.data() + at, std::min<size_t>(4093, data.size() - at));
    EXPECT_EQ(running, crc32(data));
    for (size_t n = 0; n < 20; ++n) EXPECT_EQ(crc32(data.substr(3, n)), bitwiseCrc(data.substr(3, n))) << n;
}

TEST(Deflate, RoundTripsAndShrinksWhatRepeats) {
    std::string text;
    while (text.size() < 1 << 20) text += "v 1.5 -2.25 3\nf 1 2 3\n";
    const std::string cases[] = {"", "a", std::string(64, 'z'), std::string(65, 'a'), randomBytes(100000, 3), text};
    for (const std::string& data : cases) {
        const std::string packed = deflateRaw(data);
        std::string back = "stale";
        ASSERT_TRUE(inflateRaw(packed, back, data.size(), size_t(1) << 28)) << data.size();
        EXPECT_TRUE(back == data) << data.size();
        ASSERT_TRUE(inflateRaw(packed, back, 0, size_t(1) << 28)) << data.size();
        EXPECT_TRUE(back == data) << data.size();
    }
    EXPECT_LE(deflateRaw("").size(), 5u);
    // stb's compressor overflows its int sizes past about 1 GiB of output:
    // large inputs are left to be stored.
    EXPECT_TRUE(deflateRaw(std::string((size_t(512) << 20) + 1, 'a')).empty());
    EXPECT_LT(deflateRaw(text).size(), text.size() / 20);
}

TEST(Inflate, LimitsAreExactAndFailuresLeaveNothing) {
    const std::string eleven = deflateRaw("hello world");
    std::string out = "stale";
    EXPECT_FALSE(inflateRaw(eleven, out, 10, 1000));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(inflateRaw(eleven, out, 11, 1000));
    EXPECT_EQ(out, "hello world");
    EXPECT_FALSE(inflateRaw(eleven, out, 0, 10));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(inflateRaw(eleven, out, 0, 11));

    // An empty entry is read with an expected size of 1.
    out = "stale";
    EXPECT_TRUE(inflateRaw(deflateRaw(""), out, 1, 1000));
    EXPECT_TRUE(out.empty());

    // Around the sizes where the buffer doubles.
    for (size_t n : {size_t(16383), size_t(16384), size_t(16385), size_t(65536), size_t(100000)}) {
        const std::string z = zerosStream(n);
        EXPECT_TRUE(inflateRaw(z, out, 0, n)) << n;
        EXPECT_TRUE(out == std::string(n, '\0')) << n;
        EXPECT_TRUE(inflateRaw(z, out, n, n)) << n;
        EXPECT_FALSE(inflateRaw(z, out, 0, n - 1)) << n;
        EXPECT_FALSE(inflateRaw(z, out, n - 1, size_t(1) << 28)) << n;
    }

    // Every cut of a stream fails, though zero bits would read as its end.
    const std::string full = zerosStream(5000);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        out = "stale";
        EXPECT_FALSE(inflateRaw(full.substr(0, cut), out, 0, 100000)) << cut;
        EXPECT_TRUE(out.empty());
    }
    const std::string corrupt[] = {"", std::string("\xff\xff\xff\xff", 4), eleven.substr(0, eleven.size() / 2),
                                   std::string("\x07", 1)};
    for (const std::string& bad : corrupt) {
        out = "stale";
        EXPECT_FALSE(inflateRaw(bad, out, 0, 1000)) << bad.size();
        EXPECT_TRUE(out.empty());
    }
}

// A stream of 200 MiB of zeros, read with a limit of 1 MiB, stops at the
// limit: memory follows the limit, not the stream.
TEST(Inflate, HugeOutputStopsAtTheLimitWithLittleMemory) {
    const std::string bomb = zerosStream(size_t(200) << 20);
    ASSERT_LT(bomb.size(), size_t(2) << 20);
    const long before = peakRssKiB();
    std::string out;
    EXPECT_FALSE(inflateRaw(bomb, out, 0, size_t(1) << 20));
    EXPECT_FALSE(inflateRaw(bomb, out, size_t(1) << 20, size_t(256) << 20));
    EXPECT_TRUE(out.empty());
    EXPECT_LT(peakRssKiB() - before, 64 * 1024);
}

// The zlib form for PDF: a 2-byte header (deflate, 32 KiB window, check bits
// making it a multiple of 31), the raw stream, and the Adler-32 of the data,
// big-endian.
TEST(DeflateZlib, HeaderBodyAndAdlerTrailer) {
    std::string text;
    while (text.size() < 100000) text += "0 0 m 10 10 l S\n";
    for (const std::string& data : {std::string(), std::string("Wikipedia"), text, randomBytes(5000, 9)}) {
        const std::string z = deflateZlib(data);
        ASSERT_GE(z.size(), 7u) << data.size();
        EXPECT_EQ(uint8_t(z[0]) & 0x0F, 8);
        EXPECT_EQ((uint8_t(z[0]) * 256 + uint8_t(z[1])) % 31, 0);
        std::string back;
        ASSERT_TRUE(inflateRaw(z.substr(2, z.size() - 6), back, 0, size_t(1) << 20)) << data.size();
        EXPECT_TRUE(back == data) << data.size();
        uint32_t a = 1, b = 0;
        for (unsigned char c : data) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        const uint32_t adler = b << 16 | a;
        const size_t n = z.size();
        EXPECT_EQ(uint32_t(uint8_t(z[n - 4])) << 24 | uint32_t(uint8_t(z[n - 3])) << 16 |
                      uint32_t(uint8_t(z[n - 2])) << 8 | uint32_t(uint8_t(z[n - 1])),
                  adler);
    }
    // Adler-32 of "Wikipedia", the usual worked example.
    const std::string w = deflateZlib("Wikipedia");
    EXPECT_EQ(w.substr(w.size() - 4), std::string("\x11\xE6\x03\x98", 4));
}
