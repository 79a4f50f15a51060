// Raw deflate cut into pieces compressed side by side, and the walk that
// finds the last block of a stream (which the joining relies on).
#include <gtest/gtest.h>

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/test_support.h"
#include "files/codec/deflate.h"
#include "files/codec/deflate_parallel.h"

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

// Fails only for pieces of exactly 123,457 bytes (one input's whole piece).
size_t pieceFailingOne(const char* data, size_t size, char* out, size_t room) {
    return size == 123457 ? 0 : pieceAtLevel4(data, size, out, room);
}

// The raw deflate of data by libdeflate at the given level.
std::string deflateAtLevel(const std::string& data, int level) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                               libdeflate_free_compressor);
    std::string out(libdeflate_deflate_compress_bound(c.get(), data.size()), '\0');
    out.resize(libdeflate_deflate_compress(c.get(), data.data(), data.size(), out.data(), out.size()));
    return out;
}

// Text whose bytes are far from evenly used: a few letters fill most of it
// and every other byte value comes now and then, so that the rare ones get
// codes of 13 to 15 bits.
std::string skewedText(size_t size) {
    std::string s;
    unsigned x = 12345;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        const unsigned r = (x >> 8) % 1000;
        s += r < 990 ? "aeios "[r % 6] : static_cast<char>((x >> 20) & 0xFF);
    }
    return s;
}

// Numbers of random digits, as a model's coordinates are: few byte values,
// few matches, so literal codes of 3 to 5 bits follow each other in long
// runs (several whole in one lookup of the walk's tables).
std::string digitText(size_t size) {
    std::string s;
    unsigned x = 2026;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        const unsigned r = (x >> 8) % 16;
        s += r < 10 ? char('0' + r) : " .-\n v."[r - 10];
    }
    return s;
}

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

TEST(DeflateLastBlock, ItsBlockIsTheLastOfStreamsOfEveryKind) {
    // Whatever the level and the codes (fixed, stored, dynamic with codes
    // longer than the walk's tables), the block found is the stream's last:
    // with its final flag cleared, an empty stored block after its end code
    // and a final stored block of "XYZ" after that, the stream inflates to
    // its input followed by "XYZ".
    struct Case {
        const char* name;
        std::string data;
    };
    const Case cases[] = {
        {"model text", mixedData(600000)},
        {"rare bytes with long codes", skewedText(700000)},
        {"digits in long runs of short codes", digitText(700000)},
        {"random bytes", randomBytes(200000, 3)},
        {"short", "abcabcabc"},
    };
    for (const Case& c : cases) {
        for (int level : {1, 4, 6, 9, 12}) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            std::string stream = deflateAtLevel(c.data, level);
            ASSERT_FALSE(stream.empty());
            size_t header = 0, end = 0;
            ASSERT_TRUE(deflateLastBlock(stream, header, end));
            ASSERT_EQ((end + 7) / 8, stream.size());
            ASSERT_TRUE(uint8_t(stream[header / 8]) >> (header % 8) & 1);
            stream[header / 8] = static_cast<char>(stream[header / 8] & ~(1 << (header % 8)));
            // Three zero bits (a stored block, not final) from the end code
            // on, then up to the byte boundary.
            stream.resize((end + 3 + 7) / 8, '\0');
            if (end % 8 != 0) stream[end / 8] = static_cast<char>(stream[end / 8] & ((1 << (end % 8)) - 1));
            stream += std::string("\x00\x00\xff\xff", 4) + std::string("\x01\x03\x00\xfc\xff" "XYZ", 8);
            std::string back;
            ASSERT_TRUE(inflateRaw(stream, back, c.data.size() + 3, c.data.size() + 3));
            EXPECT_TRUE(back == c.data + "XYZ");
        }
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

TEST(DeflatePieces, ManyInputsAtOnceGiveEachItsOwnStream) {
    // Inputs cut in pieces, whole ones, an empty one and stored-like bytes:
    // each stream is the one deflateRaw makes of it alone, whatever the
    // threads.
    const std::vector<std::string> inputs = {mixedData(kDeflatePieceSize * 3 + 777), "", mixedData(5000),
                                             randomBytes(kDeflatePieceSize * 2 + 1, 4), mixedData(kDeflatePieceSize * 2)};
    std::vector<std::string_view> views(inputs.begin(), inputs.end());
    std::vector<std::string> alone;
    for (const std::string& in : inputs) alone.push_back(deflateRaw(in));
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        const DeflatedInputs all = deflateRawAll(views, pieceAtLevel4, threads);
        for (size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(all.ok(i));
            std::string stream = "cabecera";
            all.appendTo(i, stream);
            EXPECT_EQ(all.size(i), stream.size() - 8);
            EXPECT_TRUE(stream == "cabecera" + alone[i]);
        }
    }
    // The same through the program's own compressor.
    const DeflatedInputs many = deflateRawMany(views);
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string stream;
        many.appendTo(i, stream);
        EXPECT_TRUE(stream == alone[i]) << i;
        std::string back;
        ASSERT_TRUE(inflateRaw(stream, back, inputs[i].size(), inputs[i].size() + 1));
        EXPECT_TRUE(back == inputs[i]) << i;
    }
}

TEST(DeflatePieces, AFailedPieceLeavesOnlyItsOwnInputWithoutAStream) {
    const std::string good = mixedData(kDeflatePieceSize * 3), failing = mixedData(123457);
    const DeflatedInputs all = deflateRawAll({good, failing, good}, pieceFailingOne, 2);
    EXPECT_TRUE(all.ok(0));
    EXPECT_FALSE(all.ok(1));
    EXPECT_TRUE(all.ok(2));
    std::string out = "x";
    all.appendTo(1, out);
    EXPECT_EQ(out, "x");
    EXPECT_EQ(all.size(1), 0u);
    EXPECT_FALSE(deflateRawAll({good}, failingPiece, 2).ok(0));
    EXPECT_FALSE(deflateRawAll({good}, nullptr, 2).ok(0));
}
