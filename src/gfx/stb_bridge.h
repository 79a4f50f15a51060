#pragma once

// Internal to the graphics layer: the stb functions it compiles, behind plain
// wrappers (gfx_stb_impl.cpp).

#include <cstdint>
#include <vector>

namespace gfx::detail {

// PNG bytes of tightly packed pixels with 1, 2 or 4 channels; empty on failure.
std::vector<std::uint8_t> stbEncodePng(const std::uint8_t* pixels, int width, int height, int channels);

// BMP, TGA or JPEG (quality 90) bytes of the same kind of pixels; empty on
// failure. kind is 'b', 't' or 'j'.
std::vector<std::uint8_t> stbEncodeOther(char kind, const std::uint8_t* pixels, int width, int height, int channels);

// Resamples tightly packed 8-bit pixels; the last channel is alpha for 2 and 4
// channels. Returns false on failure.
bool stbResize(const std::uint8_t* in, int inW, int inH, std::uint8_t* out, int outW, int outH, int channels);

}  // namespace gfx::detail
