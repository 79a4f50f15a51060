#pragma once

// Hand-made PNG files for the image and template tests: chunks with real
// CRCs and a zlib stream of stored blocks, so no encoder of ours is involved.

#include <cstdint>
#include <string>

#include "files/codec/deflate.h"

inline void putBig32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char(v >> (8 * i) & 0xFF);
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    std::string c;
    putBig32(c, uint32_t(data.size()));
    std::string body = type + data;
    c += body;
    putBig32(c, crc32(body));
    return c;
}

// A zlib stream holding the bytes in stored blocks.
inline std::string zlibStored(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t pos = 0;
    do {
        size_t len = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + len == raw.size();
        z += char(last ? 1 : 0);
        z += char(len & 0xFF);
        z += char(len >> 8);
        z += char(~len & 0xFF);
        z += char((~len >> 8) & 0xFF);
        z.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(z, b << 16 | a);
    return z;
}

inline std::string pngHeader(uint32_t width, uint32_t height, int bitDepth, int colorType) {
    std::string ihdr;
    putBig32(ihdr, width);
    putBig32(ihdr, height);
    ihdr += char(bitDepth);
    ihdr += char(colorType);
    ihdr += std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// A whole PNG: rows are the unfiltered sample bytes of each row (the filter
// byte 0 is added here), all rows in one string.
inline std::string makePng(uint32_t width, uint32_t height, int bitDepth, int colorType, const std::string& rows) {
    const size_t rowBytes = rows.size() / (height ? height : 1);
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(rows, y * rowBytes, rowBytes);
    }
    return pngHeader(width, height, bitDepth, colorType) + pngChunk("IDAT", zlibStored(raw)) + pngChunk("IEND", "");
}

// Only the signature and the header: enough for a size probe, no pixels.
inline std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    return pngHeader(width, height, 8, 6) + pngChunk("IEND", "");
}
