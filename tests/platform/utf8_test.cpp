#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The strict reading of one sequence, and the writing of one code point.
TEST(Utf8, DecodesOnlyWellFormedSequences) {
    struct Case {
        const char* bytes;
        int length;
        std::uint32_t cp;
    } cases[] = {
        {"a", 1, 'a'},
        {"\xC3\xB1", 2, 0xF1},
        {"\xE2\x80\x94", 3, 0x2014},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\x80", 0, 0},              // overlong
        {"\xC1\xBF", 0, 0},              // overlong
        {"\xE0\x80\x80", 0, 0},          // overlong
        {"\xF0\x80\x80\x80", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},          // surrogate
        {"\xF4\x90\x80\x80", 0, 0},      // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\x80", 0, 0},                  // a lone continuation byte
        {"\xE2\x82", 0, 0},              // runs past the end
        {"\xC3\x28", 0, 0},              // not a continuation byte
    };
    for (const Case& c : cases) {
        const Utf8Char got = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(got.length, c.length) << c.bytes;
        if (c.length) {
            EXPECT_EQ(got.codePoint, c.cp) << c.bytes;
        }
    }
    EXPECT_EQ(decodeUtf8("ab", 2).length, 0);
    std::string out;
    for (std::uint32_t cp : {0x41u, 0xF1u, 0x2014u, 0x1F600u, 0xD800u, 0x110000u}) appendUtf8(out, cp);
    EXPECT_EQ(out, "A\xC3\xB1\xE2\x80\x94\xF0\x9F\x98\x80");
}

// The forgiving reading: each byte that starts no character is one U+FFFD.
TEST(Utf8, ReplacesEachMalformedByte) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> cps;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"\xC3\xB1", {0xF1}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9D\x84\x9E", {0x1D11E}},
        {"\x80" "a", {0xFFFD, 'a'}},                       // lone continuation byte
        {"a\xC3", {'a', 0xFFFD}},                          // truncated at the end
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},                    // overlong "/"
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},        // surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> got;
        std::size_t pos = 0;
        while (pos < c.text.size()) got.push_back(nextCodePoint(c.text, pos));
        EXPECT_EQ(got, c.cps) << c.text;
        EXPECT_EQ(nextCodePoint(c.text, pos), 0u);
        // The whole text at once reads the same.
        EXPECT_EQ(utf8ToCodePoints(c.text), c.cps) << c.text;
    }
}

// A stray byte costs one character, never the ones after it: a Latin-1 "é"
// in a text must not swallow the blank and the letter that follow.
TEST(Utf8, StrayByteKeepsTheFollowingCharacters) {
    const std::vector<std::uint32_t> want = {'c', 'a', 'f', 0xFFFD, ' ', 'x'};
    EXPECT_EQ(utf8ToCodePoints("caf\xE9 x"), want);
    const std::vector<std::uint32_t> lead = {0xFFFD, 'a', 'b'};
    EXPECT_EQ(utf8ToCodePoints("\xF0" "ab"), lead);
}

// appendUtf8 says whether it wrote: callers put their own stand-in ("?")
// or nothing in place of a surrogate or a value above U+10FFFF.
TEST(Utf8, AppendSaysWhetherItWrote) {
    struct Case {
        std::uint32_t cp;
        bool written;
        const char* bytes;
    } cases[] = {
        {0x00, true, ""},  // written as one NUL byte; checked by size below
        {0x7F, true, "\x7F"},
        {0x80, true, "\xC2\x80"},
        {0xFFFF, true, "\xEF\xBF\xBF"},
        {0x10000, true, "\xF0\x90\x80\x80"},
        {0xDFFF, false, ""},
        {0x110000, false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(appendUtf8(out, c.cp), c.written) << c.cp;
        if (c.cp == 0) EXPECT_EQ(out, std::string(1, '\0'));
        else EXPECT_EQ(out, c.bytes) << c.cp;
    }
}
