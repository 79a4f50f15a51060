// Reference-image decoding for the texture cache: the project's one PNG and
// JPEG decoder (files/image_probe.h) with the graphics layer's image record
// around its pixels, so both share the same limits and checks.

#include "view/image_decode.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/image_probe.h"

bool looksLikePngOrJpeg(std::string_view bytes) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return true;
    return bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

gfx::Image decodeImageFile(std::string_view bytes) {
    if (!looksLikePngOrJpeg(bytes)) return {};
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!decodeImage(std::string(bytes), w, h, pixels)) return {};
    if (pixels.size() > gfx::kMaxImageBytes) return {};
    gfx::Image img;
    img.width = w;
    img.height = h;
    img.format = gfx::PixelFormat::Rgba8;
    img.data = std::move(pixels);
    return img;
}
