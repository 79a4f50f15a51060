// Compressed and UTF-16 SVG files turned into the UTF-8 text the reader takes.
#include "files/svg/svg_bytes.h"

#include <algorithm>
#include <cstdint>

#include "files/codec/deflate.h"
#include "files/svg/svg_values.h"
#include "platform/utf8.h"

namespace {

bool isGzip(const std::string& b) {
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0x1F && static_cast<unsigned char>(b[1]) == 0x8B;
}

// 1: UTF-16 little-endian, 2: big-endian, 0: neither. Without a mark, text
// that begins with "<" (or a blank) as a 16-bit character.
int utf16Order(const std::string& b) {
    if (b.size() < 2) return 0;
    const auto u0 = static_cast<unsigned char>(b[0]), u1 = static_cast<unsigned char>(b[1]);
    if (u0 == 0xFF && u1 == 0xFE) return 1;
    if (u0 == 0xFE && u1 == 0xFF) return 2;
    const auto markup = [](unsigned char c) { return c == '<' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (markup(u0) && u1 == 0) return 1;
    if (u0 == 0 && markup(u1)) return 2;
    return 0;
}

SvgReadStatus utf16ToUtf8(const std::string& b, int order, std::string& out) {
    out.clear();
    out.reserve(b.size() / 2 + b.size() / 8);
    const auto unit = [&](size_t i) -> uint32_t {
        const auto lo = static_cast<unsigned char>(b[i + (order == 1 ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(b[i + (order == 1 ? 1 : 0)]);
        return uint32_t(hi) << 8 | lo;
    };
    size_t i = 0;
    if (unit(0) == 0xFEFF) i = 2;
    for (; i + 1 < b.size(); i += 2) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            const uint32_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) out += '?';
        else appendUtf8(out, u);
        if (out.size() > kSvgMaxBytes) {
            out.clear();
            return SvgReadStatus::TooLarge;
        }
    }
    if (b.size() % 2) out += '?';
    return SvgReadStatus::Done;
}

}  // namespace

bool svgBytesNeedDecoding(const std::string& bytes) { return isGzip(bytes) || utf16Order(bytes) != 0; }

SvgReadStatus decodeSvgBytes(const std::string& bytes, std::string& text) {
    if (isGzip(bytes)) {
        // A compressed file costs at most what a plain one of its expansion
        // cap costs: a few kilobytes of repeated markup would otherwise make
        // millions of elements (seconds and hundreds of megabytes to read).
        const size_t cap = std::min(kSvgMaxBytes, std::max(kSvgzMinExpandedBytes, bytes.size() * kSvgzMaxExpansion));
        std::string inflated;
        bool pastLimit = false;
        if (!inflateGzip(bytes, inflated, cap, &pastLimit)) {
            return pastLimit ? SvgReadStatus::TooLarge : SvgReadStatus::BadSvgz;
        }
        // The compressed text may itself be UTF-16.
        if (utf16Order(inflated) != 0) return utf16ToUtf8(inflated, utf16Order(inflated), text);
        text = std::move(inflated);
        return SvgReadStatus::Done;
    }
    if (const int order = utf16Order(bytes)) return utf16ToUtf8(bytes, order, text);
    text = bytes;
    return SvgReadStatus::Done;
}
