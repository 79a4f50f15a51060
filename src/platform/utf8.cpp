/*
 * Converts between UTF-8 bytes and code points. decodeUtf8 does the checking, nextCodePoint turns
 * its length 0 into a replacement character and a step of one byte, and utf8ToCodePoints repeats
 * that until the text ends. appendUtf8 goes the other way and refuses the same surrogates and too
 * large values.
 */
#include "platform/utf8.h"

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

Utf8Char decodeUtf8(std::string_view bytes, std::size_t pos) {
    if (pos >= bytes.size()) return {};
    const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) return {1, lead};
    int length = 0;
    std::uint32_t cp = 0, minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {};  // 80 to C1 and F5 to FF never start a sequence
    }
    // pos is below the size here, so the subtraction cannot wrap.
    if (bytes.size() - pos < std::size_t(length)) return {};
    for (int i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[pos + std::size_t(i)]);
        if (!isContinuation(c)) return {};
        // Each continuation byte adds six bits: E2 82 AC goes through 0x2 and 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // The minimum catches overlong forms the lead byte lets through, such as E0 80 80; the upper
    // bound catches F4 90 80 80, which would be 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {length, cp};
}

std::uint32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return 0;
    const Utf8Char c = decodeUtf8(text, pos);
    if (c.length == 0) {
        ++pos;
        return kReplacement;
    }
    pos += std::size_t(c.length);
    return c.codePoint;
}

std::vector<std::uint32_t> utf8ToCodePoints(std::string_view text) {
    std::vector<std::uint32_t> out;
    // Each character takes at least one byte, so this is room enough.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out.push_back(nextCodePoint(text, pos));
    return out;
}

bool appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: the top bits 3, then the low six bits 0x29.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return true;
}
