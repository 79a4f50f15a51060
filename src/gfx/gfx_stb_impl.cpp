// The parts of stb that the graphics layer compiles itself: PNG writing and
// image resizing. Both are compiled static (internal linkage), so other
// folders may compile their own copies without clashing symbols; only the
// wrappers below are visible outside this file.

#include <cstdlib>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include "gfx/stb_bridge.h"

namespace gfx::detail {

std::vector<std::uint8_t> stbEncodePng(const std::uint8_t* pixels, int width, int height, int channels) {
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels, width * channels, width, height, channels, &len);
    std::vector<std::uint8_t> out;
    if (png && len > 0) out.assign(png, png + len);
    std::free(png);
    return out;
}

std::vector<std::uint8_t> stbEncodeOther(char kind, const std::uint8_t* pixels, int width, int height, int channels) {
    std::vector<std::uint8_t> out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        const auto* p = static_cast<const std::uint8_t*>(data);
        v->insert(v->end(), p, p + size);
    };
    int ok = 0;
    if (kind == 'b') ok = stbi_write_bmp_to_func(sink, &out, width, height, channels, pixels);
    if (kind == 't') ok = stbi_write_tga_to_func(sink, &out, width, height, channels, pixels);
    if (kind == 'j') ok = stbi_write_jpg_to_func(sink, &out, width, height, channels, pixels, 90);
    if (!ok) out.clear();
    return out;
}

bool stbResize(const std::uint8_t* in, int inW, int inH, std::uint8_t* out, int outW, int outH, int channels) {
    int alpha = (channels == 4) ? 3 : (channels == 2 ? 1 : STBIR_ALPHA_CHANNEL_NONE);
    return stbir_resize_uint8_generic(in, inW, inH, 0, out, outW, outH, 0, channels, alpha, 0, STBIR_EDGE_CLAMP,
                                      STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

}  // namespace gfx::detail
