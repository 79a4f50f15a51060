// Our CRC-32, raw deflate and inflate against Python's zlib.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../platform/test_support.h"
#include "files/codec/deflate.h"

namespace {

// Inputs shared by the three tests. A sample's position is also its file name, and the scripts
// count from 0 up to the size passed to them, which keeps files and samples paired.
std::vector<std::string> samples() {
    std::string text;
    while (text.size() < 300000) text += "<path d=\"M 10.5 20 L 30 40.25\" data-fendro=\"línea\"/>\n";
    // The last three are longer than the 65,535 bytes one stored block can hold, and than
    // deflate's 32 KiB window.
    return {"", "a", "123456789", randomBytes(1000, 1), randomBytes(1 << 20, 2), std::string(200000, '\0'), text};
}

}  // namespace

TEST(DeflateInterop, Crc32MatchesPythonZlib) {
    TempDir dir;
    const auto data = samples();
    std::string want;
    for (size_t i = 0; i < data.size(); ++i) {
        spit(dir.file(std::to_string(i)), data[i]);
        // Python 3 prints the checksum as an unsigned number, so the texts agree only while crc32
        // gives an unsigned value too: a signed 32-bit one would turn negative from 0x80000000 up.
        want += std::to_string(crc32(data[i])) + "\n";
    }
    spit(dir.file("crc.py"),
         "import sys, zlib\n"
         "for i in range(int(sys.argv[2])):\n"
         "    print(zlib.crc32(open(sys.argv[1] + '/' + str(i), 'rb').read()))\n");
    std::string got;
    ASSERT_EQ(runShell("python3 " + dir.file("crc.py") + " " + dir.path() + " " + std::to_string(data.size()), &got), 0)
        << got;
    EXPECT_EQ(got, want);
}

TEST(DeflateInterop, ZlibReadsOurRawDeflate) {
    TempDir dir;
    const auto data = samples();
    for (size_t i = 0; i < data.size(); ++i) {
        spit(dir.file(std::to_string(i)), data[i]);
        spit(dir.file(std::to_string(i) + ".raw"), deflateRaw(data[i]));
    }
    // -15 selects raw deflate, without zlib header or checksum. Equal bytes alone don't pass: eof
    // demands that the final block was reached, and empty unused_data that nothing follows it.
    spit(dir.file("check.py"),
         "import sys, zlib\n"
         "for i in range(int(sys.argv[2])):\n"
         "    base = sys.argv[1] + '/' + str(i)\n"
         "    d = zlib.decompressobj(-15)\n"
         "    got = d.decompress(open(base + '.raw', 'rb').read())\n"
         "    print(i, got == open(base, 'rb').read() and d.eof and not d.unused_data)\n");
    std::string got, want;
    for (size_t i = 0; i < data.size(); ++i) want += std::to_string(i) + " True\n";
    ASSERT_EQ(runShell("python3 " + dir.file("check.py") + " " + dir.path() + " " + std::to_string(data.size()), &got), 0)
        << got;
    EXPECT_EQ(got, want);
}

// The opposite direction: zlib writes 12 streams for each of the 7 samples, and inflateRaw must
// read all 84. For 10 and 11 the level is capped at 9 and the strategy changes.
TEST(DeflateInterop, WeReadZlibRawDeflateAtEveryLevel) {
    TempDir dir;
    const auto data = samples();
    for (size_t i = 0; i < data.size(); ++i) spit(dir.file(std::to_string(i)), data[i]);
    // Levels 0 to 9, and the fixed-code and Huffman-only strategies as 10 and 11.
    spit(dir.file("make.py"),
         "import sys, zlib\n"
         "for i in range(int(sys.argv[2])):\n"
         "    base = sys.argv[1] + '/' + str(i)\n"
         "    src = open(base, 'rb').read()\n"
         "    for level in range(12):\n"
         "        strategy = {10: zlib.Z_FIXED, 11: zlib.Z_HUFFMAN_ONLY}.get(level, zlib.Z_DEFAULT_STRATEGY)\n"
         "        c = zlib.compressobj(min(level, 9), zlib.DEFLATED, -15, 9, strategy)\n"
         "        open(base + '.' + str(level), 'wb').write(c.compress(src) + c.flush())\n");
    std::string out;
    ASSERT_EQ(runShell("python3 " + dir.file("make.py") + " " + dir.path() + " " + std::to_string(data.size()), &out), 0)
        << out;
    for (size_t i = 0; i < data.size(); ++i) {
        for (int level = 0; level < 12; ++level) {
            const std::string stream = slurp(dir.file(std::to_string(i) + "." + std::to_string(level)));
            std::string back;
            ASSERT_TRUE(inflateRaw(stream, back, data[i].size(), size_t(1) << 28)) << i << " level " << level;
            EXPECT_TRUE(back == data[i]) << i << " level " << level;
            // With 0 in place of the true size the stream must still inflate, so that argument
            // can't act as a limit on the output.
            EXPECT_TRUE(inflateRaw(stream, back, 0, size_t(1) << 28)) << i << " level " << level;
        }
    }
}
