// stb_image is compiled here for PNG and JPEG only, static to this file, so
// it cannot clash with the copies other folders compile for their own needs.
#include "view/image_decode.h"
#include "files/image_probe.h"

#include <climits>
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
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>
#undef memcpy

bool looksLikePngOrJpeg(std::string_view bytes) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return true;
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

gfx::Image decodeImageFile(std::string_view bytes) {
    if (!looksLikePngOrJpeg(bytes) || bytes.size() > size_t(INT_MAX) || !pngChunksFitInFile(bytes)) return {};
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: the pixel memory a file can make us take is bounded
    // by what we accept, never by what it claims.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return {};
    if (w < 1 || h < 1 || w > gfx::kMaxImageSide || h > gfx::kMaxImageSide ||
        size_t(w) * size_t(h) * 4 > gfx::kMaxImageBytes)
        return {};
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return {};
    gfx::Image img;
    img.width = w;
    img.height = h;
    img.format = gfx::PixelFormat::Rgba8;
    img.data.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return img;
}
