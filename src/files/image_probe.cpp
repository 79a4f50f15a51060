// PNG and JPEG probing and decoding through stb_image. The decoder is
// compiled here, static to this file and limited to the two accepted
// formats, so it cannot clash with the copies other files compile.
#include "files/image_probe.h"

#include <cstdlib>
#include <cstring>

// stb copies zero bytes from or to a null buffer on some damaged PNGs (an
// empty data chunk first); that is undefined behaviour for memcpy, so its
// copies go through a version that does nothing for zero bytes.
static inline void* stbCopyBytes(void* to, const void* from, size_t n) {
    return n == 0 ? to : std::memcpy(to, from, n);
}
#define memcpy stbCopyBytes
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#undef memcpy
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

const unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

bool startsJpeg(const std::string& b) { return b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8; }

bool startsPng(const std::string& b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }

}  // namespace

bool looksLikeJpeg(const std::string& bytes) { return bytes.size() >= 4 && startsJpeg(bytes); }

bool looksLikePng(const std::string& bytes) { return bytes.size() >= 9 && startsPng(bytes); }

std::string imageMimeType(const std::string& bytes) {
    if (looksLikePng(bytes)) return "image/png";
    if (bytes.size() >= 4 && uint8_t(bytes[0]) == 0xFF)
        return uint8_t(bytes[1]) == 0xD8 ? "image/jpeg" : "application/octet-stream";
    if (bytes.size() >= 3 && bytes[0] == 'B' && bytes[1] == 'M') return "image/bmp";
    return "application/octet-stream";
}

bool pngChunksFitInFile(std::string_view bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return true;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t at = 8;
    // The decoder reads a chunk's length and type (8 bytes) and sizes its
    // buffer by that length before it reads the data, so every chunk whose
    // header is there must have its data there too; only the closing CRC may
    // be cut off.
    while (n - at >= 8) {
        const uint64_t length = uint64_t(b[at]) << 24 | uint64_t(b[at + 1]) << 16 | uint64_t(b[at + 2]) << 8 | b[at + 3];
        if (length > n - at - 8) return false;
        const bool end = std::memcmp(b + at + 4, "IEND", 4) == 0;
        if (end || n - at - 8 - length < 4) break;
        at += 12 + size_t(length);
    }
    return true;
}

bool jpegHuffmanTablesFit(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return true;
    size_t at = 2;
    while (at + 1 < n) {
        if (b[at] != 0xFF) {  // entropy-coded data of a scan: look for the next marker
            ++at;
            continue;
        }
        const unsigned char marker = b[at + 1];
        // Stuffed zero bytes, fill bytes and restart markers carry no segment.
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9) break;
        if (at + 4 > n) break;
        const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
        const size_t start = at + 4, end = at + 2 + length;
        if (length < 2 || end > n) return marker != 0xC4;
        if (marker == 0xC4) {
            for (size_t p = start; p < end;) {
                if (p + 17 > end) return false;
                size_t symbols = 0;
                for (size_t i = 1; i <= 16; ++i) symbols += b[p + i];
                if (symbols > 256 || p + 17 + symbols > end) return false;
                p += 17 + symbols;
            }
        }
        at = end;
    }
    return true;
}

bool probeImage(const std::string& bytes) {
    int w = 0, h = 0;
    return probeImageSize(bytes, w, h);
}

bool probeImageSize(const std::string& bytes, int& width, int& height) {
    const size_t n = bytes.size();
    if (!pngChunksFitInFile(bytes) || !jpegHuffmanTablesFit(bytes)) return false;
    if (n <= 3) return false;
    if (n > 8) {
        if (!startsPng(bytes) && !startsJpeg(bytes)) return false;
    } else if (!startsJpeg(bytes)) {
        return false;
    }
    if (n > kImageMaxBytes) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(n), &w, &h, &comp)) return false;
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide) return false;
    if (int64_t(w) * int64_t(h) > kImageMaxPixels) return false;
    width = w;
    height = h;
    return true;
}

bool decodeImage(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels) {
    if (!probeImage(bytes)) return false;
    int w = 0, h = 0, comp = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                          &comp, 4);
    if (!data) return false;
    // The headers were probed, but the decoder is asked again: a file whose
    // frames disagree with its header must not hand us a different size.
    if (w < 1 || h < 1 || w > kImageMaxSide || h > kImageMaxSide || int64_t(w) * h > kImageMaxPixels) {
        stbi_image_free(data);
        return false;
    }
    pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    width = w;
    height = h;
    return true;
}
