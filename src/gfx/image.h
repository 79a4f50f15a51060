#pragma once

// Images on the CPU: creation, drawing of simple filled shapes, resizing,
// format conversion, flipping and PNG export. Nothing here needs a window.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/types.h"

namespace gfx {

// Rows top to bottom, each row `width` pixels of bytesPerPixel(format) bytes
// without padding. Grey pixels are one byte, grey-alpha two (grey, alpha),
// RGBA four.
struct Image {
    int width = 0, height = 0;
    PixelFormat format = PixelFormat::Rgba8;
    std::vector<std::uint8_t> data;

    bool empty() const { return width <= 0 || height <= 0 || data.empty(); }
};

// Largest side and largest byte count an image may have; larger requests
// give an empty image instead of a huge allocation.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::size_t kMaxImageBytes = std::size_t(256) << 20;

// A width x height image filled with one colour (converted to the format).
// Returns an empty image for sizes below 1 or above the limits.
Image makeImage(int width, int height, Color fill, PixelFormat format = PixelFormat::Rgba8);

// The pixel as RGBA (grey g gives g,g,g,255; grey-alpha g,a gives g,g,g,a).
// Outside the image: transparent black.
Color pixelAt(const Image& img, int x, int y);

// Writes the pixel without blending (converted to the image's format);
// positions outside the image are ignored.
void setPixel(Image& img, int x, int y, Color c);

// Filled shapes drawn over the image with "source over" alpha blending. A pixel
// is covered when its centre (x + 0.5, y + 0.5) lies inside the shape. Grey
// images take the colour's luminance.
void fillImageRect(Image& img, Rect r, Color c);
void fillImageDisc(Image& img, Vec2 centre, float radius, Color c);
// Either winding.
void fillImageTriangle(Image& img, Vec2 a, Vec2 b, Vec2 c, Color col);
// A quadrilateral of the given thickness centred on the segment, square-cut
// ends (no caps).
void strokeImageLine(Image& img, Vec2 a, Vec2 b, float thick, Color c);

// Resampled copy of the image at the new size (smooth filter, alpha-aware).
// Returns an empty image for sizes outside the limits or an empty source.
Image resizeImage(const Image& img, int width, int height);

// The image in another pixel format. RGBA to grey uses the luminance
// 0.299 R + 0.587 G + 0.114 B, rounded; grey to RGBA repeats the grey.
Image convertImage(const Image& img, PixelFormat format);

// Turns the image upside down in place.
void flipImageVertically(Image& img);

// The image encoded as PNG (grey, grey-alpha or RGBA as stored). Empty on
// failure (empty image).
std::vector<std::uint8_t> encodePng(const Image& img);

// Writes the image as a PNG file. The file is written whole under a temporary
// name and then renamed over the target, so a failed export never leaves a
// half-written file. On failure returns false with one Spanish sentence in msg.
bool exportImagePng(const Image& img, const std::string& path, std::string& msg);

// Writes the image in the format its path's extension names (".png", ".bmp",
// ".tga", ".jpg" or ".jpeg", in any case), the same way as exportImagePng.
// Another extension fails with a message and writes nothing.
bool exportImage(const Image& img, const std::string& path, std::string& msg);

}  // namespace gfx
