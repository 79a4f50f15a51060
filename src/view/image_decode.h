#pragma once

// Decoding of reference-image files (PNG and JPEG) into pixels for the
// texture cache. Bounded: a picture whose header claims more than the
// graphics layer's largest image (kMaxImageSide per side, kMaxImageBytes of
// pixels) is refused before any pixel memory is taken.

#include <string_view>

#include "gfx/image.h"

// True when the bytes start like a PNG file (its eight-byte signature) or a
// JPEG file (at least four bytes starting with FF D8).
bool looksLikePngOrJpeg(std::string_view bytes);

// The picture as RGBA pixels, top row first. An empty image when the bytes
// are not a PNG or JPEG file, are damaged, or the picture is too large.
gfx::Image decodeImageFile(std::string_view bytes);
