// Raw deflate cut into pieces compressed side by side, and the walk that
// finds the last block of a stream (which the joining relies on).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../platform/test_support.h"
#include "files/deflate.h"
#include "files/deflate_parallel.h"

namespace {

// Model text with some repetition, and random bytes that deflate stores.
std::string mixedData(size_t size) {
    std::string s;
    int v = 0;
    while (s.size() < size) {
        s += "v " + std::to_string(v % 977) + ".25 -" + std::to_string(v * 7 % 1013) + " 3.5\n";
        if (++v % 5000 == 0) s += randomBytes(40000, static_cast<unsigned>(v));
    }
    s.resize(size);
    return s;
}

size_t pieceAtLevel4(const char* data, size_t size, char* out, size_t room) {
    // deflateRaw of a piece this small runs on one thread.
    const std::string packed = deflateRaw(std::string(data, size));
    if (packed.empty() || packed.size() > room) return 0;
    std::copy(packed.begin(), packed.end(), out);
    return packed.size();
}

size_t failingPiece(const char*, size_t, char*, size_t) { return 0; }

// deflateRawPieces into a fresh string; "" when it says false.
std::string pieces(const std::string& data, DeflatePiece compressPiece, unsigned threads) {
    std::string out;
    if (!deflateRawPieces(data, compressPiece, out, threads)) return "";
    return out;
}

}  // namespace

TEST(DeflateLastBlock, FindsTheFinalBlockOfHandMadeStreams) {
    struct Case {
        const char* name;
        std::string stream;
        bool ok;
        size_t header, end;
    };
    const std::string storedEmpty("\x00\x00\x00\xff\xff", 5), finalStored("\x01\x00\x00\xff\xff", 5);
    const Case cases[] = {
        // Final bit, fixed codes (01), the 7-bit end code: bits 0 to 9.
        {"fixed, empty", std::string("\x03\x00", 2), true, 0, 10},
        // Final stored block of no bytes: 3 bits, padding, 4 bytes of lengths.
        {"stored, empty", finalStored, true, 0, 40},
        {"stored, then fixed", storedEmpty + std::string("\x03\x00", 2), true, 40, 50},
        {"stored of 3 bytes", std::string("\x01\x03\x00\xfc\xff" "abc", 8), true, 0, 64},
        {"no final block", storedEmpty, false, 0, 0},
        {"cut stored block", std::string("\x01\x03\x00\xfc\xff" "ab", 7), false, 0, 0},
        {"lengths that disagree", std::string("\x01\x03\x00\xfd\xff" "abc", 8), false, 0, 0},
        {"reserved block type", std::string("\x07\x00", 2), false, 0, 0},
        {"bytes after the end", std::string("\x03\x00\x00", 3), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t header = 99, end = 99;
        ASSERT_EQ(deflateLastBlock(c.stream, header, end), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(end, c.end);
    }
}

TEST(DeflateLastBlock, WalksWhatLibdeflateWrites) {
    // Text (dynamic codes), random bytes (stored) and short input (fixed).
    for (const std::string& data : {mixedData(3 << 20), randomBytes(300000, 9), std::string("abcabcabc")}) {
        const std::string packed = deflateRaw(data);
        size_t header = 0, end = 0;
        ASSERT_TRUE(deflateLastBlock(packed, header, end));
        EXPECT_EQ((end + 7) / 8, packed.size());
        // The header's final bit is set there.
        EXPECT_TRUE(uint8_t(packed[header / 8]) >> (header % 8) & 1);
        // Damaged in its middle, the walk fails or ends elsewhere.
        std::string cut = packed.substr(0, packed.size() / 2);
        EXPECT_FALSE(deflateLastBlock(cut, header, end));
    }
}

TEST(DeflatePieces, JoinedPiecesInflateToTheInputWhateverTheThreads) {
    const std::string data = mixedData(kDeflatePieceSize * 5 + 12345);
    const std::string one = pieces(data, pieceAtLevel4, 1);
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(pieces(data, pieceAtLevel4, 4) == one);
    // Appended after what out holds already.
    std::string after = "cabecera";
    ASSERT_TRUE(deflateRawPieces(data, pieceAtLevel4, after, 3));
    EXPECT_TRUE(after == "cabecera" + one);
    std::string back;
    ASSERT_TRUE(inflateRaw(one, back, data.size(), data.size()));
    EXPECT_TRUE(back == data);
    // Cutting costs little: within 1 % of the whole input done at once.
    std::string whole = deflateRaw(data);
    EXPECT_LT(one.size(), whole.size() + whole.size() / 100);
    // deflateRaw itself takes the pieces for an input this large.
    EXPECT_TRUE(whole == one);
}

TEST(DeflatePieces, SmallInputsAndFailuresGiveNothing) {
    EXPECT_EQ(pieces(mixedData(2 * kDeflatePieceSize), pieceAtLevel4, 4), "");
    EXPECT_EQ(pieces(mixedData(3 * kDeflatePieceSize), failingPiece, 4), "");
    EXPECT_EQ(pieces(mixedData(3 * kDeflatePieceSize), nullptr, 4), "");
    // A failure leaves out as it was.
    std::string out = "cabecera";
    EXPECT_FALSE(deflateRawPieces(mixedData(3 * kDeflatePieceSize), failingPiece, out, 4));
    EXPECT_EQ(out, "cabecera");
}
