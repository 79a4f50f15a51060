#pragma once

// Which picture files the program accepts, and their pixels. Reference
// images, template images and the images of the sheets PDF writer must be a
// PNG or JPEG of bounded size; the size is read from the headers before any
// pixel memory is taken, so a hostile header cannot make us allocate much.
// No messages here: the image tool, the texture cache and the PDF writer word
// their own refusals.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Limits of an accepted image: file bytes, pixels per side, pixels in all
// (the last bounds a decoded image to 256 MiB of RGBA).
inline constexpr uint64_t kImageMaxBytes = 268435456;
inline constexpr int kImageMaxSide = 16384;
inline constexpr int64_t kImageMaxPixels = 67108864;

// At least 4 bytes beginning 0xFF 0xD8.
bool looksLikeJpeg(const std::string& bytes);
// At least 9 bytes beginning with the eight-byte PNG signature.
bool looksLikePng(const std::string& bytes);

// "image/png" (looksLikePng), "image/jpeg" (4 bytes or more beginning 0xFF
// 0xD8), "image/bmp" (3 bytes or more beginning "BM"), else
// "application/octet-stream".
std::string imageMimeType(const std::string& bytes);

// True when the bytes are a PNG or JPEG whose headers give a size within the
// limits above (1 to kImageMaxSide per side, at most kImageMaxPixels) and
// that are at most kImageMaxBytes long. Only headers are read. False for
// every other format (BMP, GIF …), even when a decoder could read it.
bool probeImage(const std::string& bytes);
// probeImage, also giving the pixel size its headers state (outputs
// untouched when it refuses the bytes). Nothing is decoded, so a large
// picture is sized in the time its headers take to read.
bool probeImageSize(const std::string& bytes, int& width, int& height);

// Decodes an image that probeImage accepts into width × height × 4 bytes:
// red, green, blue, alpha (255 where the image has none), 8 bits each (16-bit
// samples keep their high byte), rows from the top. False with the outputs
// untouched when probeImage refuses the bytes or decoding fails.
bool decodeImage(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels);

// For a PNG: true when no chunk claims more bytes than the file still holds
// after it. The decoder sizes its buffers by the lengths chunks claim, so a
// small file claiming a huge chunk is refused here before it can make us
// allocate by the claim. Anything that is not a PNG gives true.
bool pngChunksFitInFile(std::string_view bytes);

// For a JPEG: true when every Huffman table the file defines counts at most
// 256 symbols and fits in its segment. The decoder writes one byte per
// counted symbol into a table of 257, so a file claiming more would make it
// write past the table; such a file is refused here. Anything that is not a
// JPEG gives true.
bool jpegHuffmanTablesFit(std::string_view bytes);
