#pragma once

// The reference images of a sheets PDF: each image file placed on the sheets
// is read once per export, decoded, reduced when too large, split into colour
// and transparency and compressed as zlib streams, ready to be written as PDF
// image objects. Failed files are remembered too, so a missing picture is
// counted once however often it is placed. No messages here: the export
// command words the counts of the report.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One distinct image reference of one export.
struct PdfImageEntry {
    std::string rgb;    // zlib stream of 3 bytes per pixel, rows from the top
    std::string alpha;  // zlib stream of 1 byte per pixel; empty without transparency
    int32_t width = 0;  // as embedded
    int32_t height = 0;
    bool valid = false;  // false: the image is drawn nowhere in this export
    bool hasAlpha = false;
};

// What the export tells the user: images embedded, reduced on the way and
// missing (unreadable or undecodable), and the compressed bytes of the
// embedded ones. Each distinct file counts once.
struct PdfImageReport {
    int32_t embedded = 0;
    int32_t reduced = 0;
    int32_t missing = 0;
    int64_t compressedBytes = 0;
};

// Fills bytes with the file a reference names; false when it cannot (unsafe
// name, missing or unreadable file).
using PdfImageLoader = std::function<bool(const std::string& reference, std::string& bytes)>;

// The entries of one export by reference (compared bytewise).
using PdfImageCache = std::map<std::string, PdfImageEntry>;

// Limits: pixels of an image after the first reduction, compressed bytes of
// colour and alpha together, and the smaller side at or below which an
// image is no longer halved.
inline constexpr double kPdfImageMaxPixels = 4000000.0;
inline constexpr size_t kPdfImageMaxCompressed = 10485760;
inline constexpr int kPdfImageMinSide = 128;

// The cached entry of reference, prepared and cached first when it is new:
// read through loader, checked (probeImage), decoded, reduced to at most
// kPdfImageMaxPixels, then halved until the compressed data fits in
// kPdfImageMaxCompressed or the smaller side is at most kPdfImageMinSide.
// A reference that cannot be read, decoded or compressed gets an invalid
// entry and raises report->missing once. report may be null.
const PdfImageEntry& pdfImageEntry(const std::string& reference, const PdfImageLoader& loader,
                                   PdfImageCache& cache, PdfImageReport* report);

// Box-filtered copy of an RGBA image (4 bytes per pixel, rows from the top)
// at newWidth × newHeight (each at least 1); width and height become the new
// size. A destination pixel averages its source box per channel, truncated.
// Pixels too few for the stated size, or sizes below 1, leave everything as
// it was.
void resampleImage(std::vector<uint8_t>& pixels, int& width, int& height, int newWidth, int newHeight);

// Splits RGBA pixels into an RGB string and an alpha string; true when any
// alpha byte differs from 255.
bool splitImageChannels(const std::vector<uint8_t>& pixels, std::string& rgb, std::string& alpha);
