/*
 * Turns an image reference into deflated colour and alpha streams. pdfImageEntry looks in the
 * cache first; on a miss prepareImage loads, probes and decodes the file, shrinks it with
 * resampleImage, separates it with splitImageChannels and deflates both parts, going round again
 * at half size while the result is too big. Good and failed results both enter the cache, so the
 * report changes only on a first lookup.
 */
#include "files/pdf/pdf_images.h"

#include <algorithm>
#include <cmath>

#include "files/codec/deflate.h"
#include "files/image_probe.h"

void resampleImage(std::vector<uint8_t>& pixels, int& width, int& height, int newWidth, int newHeight) {
    if (width < 1 || height < 1 || newWidth < 1 || newHeight < 1) return;
    const int64_t W = width, H = height, W2 = newWidth, H2 = newHeight;
    // The check uses 64-bit products, and the source boxes below are clamped to W and H, so no
    // read passes the end of pixels.
    if (int64_t(pixels.size()) < W * H * 4) return;
    std::vector<uint8_t> out(size_t(W2 * H2 * 4));
    for (int64_t y = 0; y < H2; ++y) {
        const int64_t y0 = y * H / H2;
        // Each destination row covers at least one source row. Reducing 5 rows to 2 averages rows
        // 0-1 and 2-4; enlarging 2 to 4 uses each source row twice. Columns work the same way.
        const int64_t y1 = std::min(H, std::max(y0 + 1, (y + 1) * H / H2));
        for (int64_t x = 0; x < W2; ++x) {
            const int64_t x0 = x * W / W2;
            const int64_t x1 = std::min(W, std::max(x0 + 1, (x + 1) * W / W2));
            uint64_t sum[4] = {0, 0, 0, 0};
            const int64_t count = (y1 - y0) * (x1 - x0);
            for (int64_t sy = y0; sy < y1; ++sy) {
                const uint8_t* row = pixels.data() + size_t((sy * W + x0) * 4);
                for (int64_t sx = x0; sx < x1; ++sx, row += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
            }
            uint8_t* dst = out.data() + size_t((y * W2 + x) * 4);
            for (int c = 0; c < 4; ++c) dst[c] = count > 0 ? uint8_t(sum[c] / uint64_t(count)) : 0;
        }
    }
    pixels.swap(out);
    width = newWidth;
    height = newHeight;
}

bool splitImageChannels(const std::vector<uint8_t>& pixels, std::string& rgb, std::string& alpha) {
    const size_t n = pixels.size() / 4;
    rgb.resize(n * 3);
    alpha.resize(n);
    bool hasAlpha = false;
    for (size_t i = 0; i < n; ++i) {
        rgb[i * 3] = char(pixels[i * 4]);
        rgb[i * 3 + 1] = char(pixels[i * 4 + 1]);
        rgb[i * 3 + 2] = char(pixels[i * 4 + 2]);
        alpha[i] = char(pixels[i * 4 + 3]);
        hasAlpha |= pixels[i * 4 + 3] != 255;
    }
    return hasAlpha;
}

namespace {

// Reads, decodes, reduces and compresses one image; false when any step
// fails (the caller counts it missing).
bool prepareImage(const std::string& reference, const PdfImageLoader& loader, PdfImageEntry& entry,
                  bool& reduced) {
    std::string bytes;
    if (!loader || !loader(reference, bytes)) return false;
    if (!probeImage(bytes)) return false;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!decodeImage(bytes, w, h, pixels) || w <= 0 || h <= 0) return false;
    if (pixels.size() < size_t(w) * size_t(h) * 4) return false;
    // clear alone would keep the capacity; shrinking asks for the file's memory back before the
    // larger pixel work.
    bytes.clear();
    bytes.shrink_to_fit();

    reduced = false;
    const double area = double(w) * double(h);
    if (area > kPdfImageMaxPixels) {
        // Both sides take the square root of the area ratio: 4000 by 4000 gives s = 0.5 and 2000
        // by 2000.
        const double s = std::sqrt(kPdfImageMaxPixels / area);
        resampleImage(pixels, w, h, std::max(1, int(std::floor(w * s))), std::max(1, int(std::floor(h * s))));
        reduced = true;
    }
    for (;;) {
        std::string rgb, alpha;
        const bool hasAlpha = splitImageChannels(pixels, rgb, alpha);
        entry.rgb = deflateZlib(rgb);
        entry.alpha = hasAlpha ? deflateZlib(alpha) : std::string();
        // A zlib stream has a header even for little data, so an empty result means compression
        // failed.
        if (entry.rgb.empty() || (hasAlpha && entry.alpha.empty())) return false;
        // The side test ends the loop even if the data stays too big: 2000 by 300 goes to 1000 by
        // 150, then 500 by 75, and is accepted there at whatever size it has.
        if (entry.rgb.size() + entry.alpha.size() <= kPdfImageMaxCompressed || std::min(w, h) <= kPdfImageMinSide) {
            entry.width = w;
            entry.height = h;
            entry.hasAlpha = hasAlpha;
            entry.valid = true;
            return true;
        }
        resampleImage(pixels, w, h, w > 3 ? w / 2 : 1, h > 3 ? h / 2 : 1);
        reduced = true;
    }
}

}  // namespace

const PdfImageEntry& pdfImageEntry(const std::string& reference, const PdfImageLoader& loader, PdfImageCache& cache,
                                   PdfImageReport* report) {
    auto found = cache.find(reference);
    if (found != cache.end()) return found->second;
    PdfImageEntry entry;
    bool reduced = false;
    if (!prepareImage(reference, loader, entry, reduced)) {
        // A failed attempt may have left a stream in the entry, so it is reset before being cached
        // as invalid.
        entry = PdfImageEntry{};
        if (report) ++report->missing;
    } else if (report) {
        ++report->embedded;
        if (reduced) ++report->reduced;
        report->compressedBytes += int64_t(entry.rgb.size() + entry.alpha.size());
    }
    // References to std::map elements survive later insertions, so pages can keep pointers to
    // entries while the cache lives and the entry is not erased.
    return cache.emplace(reference, std::move(entry)).first->second;
}
