#pragma once

// UTF-8 for the whole program: reading one character, writing one code point
// and splitting a text into code points. Nothing here allocates but the
// list of code points, and nothing throws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The well-formed UTF-8 sequence at pos (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF): its length 1 to 4 and its code
// point; length 0 when the bytes there are not one, or run past the end.
struct Utf8Char {
    int length = 0;
    std::uint32_t codePoint = 0;
};
Utf8Char decodeUtf8(std::string_view bytes, std::size_t pos);

// The character at pos, moving pos past it. A byte that does not start a
// well-formed sequence (see decodeUtf8) gives U+FFFD and moves pos by one
// byte, so the next character is read whole. At or past the end returns 0
// and leaves pos.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Every character of the text, as nextCodePoint reads them.
std::vector<std::uint32_t> utf8ToCodePoints(std::string_view text);

// Appends the code point as UTF-8 (1 to 4 bytes) and returns true; a
// surrogate (U+D800 to U+DFFF) or a value above U+10FFFF appends nothing and
// returns false.
bool appendUtf8(std::string& out, std::uint32_t codePoint);
