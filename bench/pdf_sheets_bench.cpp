// The sheets PDF: a sheet of 100,000 lines with one large picture, and
// twenty pages sharing one picture of about 10 MiB. The file size is
// reported as a counter.
#include <benchmark/benchmark.h>

#include <random>

#include "files/pdf/pdf_writer.h"
#include "gfx/stb_bridge.h"
#include "model/document.h"
#include "model/images.h"

namespace {

// A PNG of noise (so that it does not compress away) of the given size.
std::string noisePng(int width, int height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = i % 4 == 3 ? 255 : uint8_t(rng());
    std::vector<uint8_t> png = gfx::detail::stbEncodePng(px.data(), width, height, 4);
    return std::string(png.begin(), png.end());
}

void BM_PdfLinesAndPicture(benchmark::State& state) {
    Document doc;
    doc.holdsSheets = true;
    for (int i = 0; i < 100000; ++i) {
        Object o;
        const double x = (i % 400) * 1.0, y = (i / 400) * 1.1;
        o.points = {{x, y, 0}, {x + 0.8, y + 0.5, 0}};
        o.lineType = i % 4;
        doc.add(o);
    }
    Plane frame;
    doc.add(makeImageObject("foto.png", frame, 200, 150, 1, 0));
    const std::string picture = noisePng(2400, 1800, 7);
    PdfImageLoader loader = [&](const std::string&, std::string& bytes) {
        bytes = picture;
        return true;
    };
    size_t size = 0;
    for (auto _ : state) {
        PdfImageReport report;
        std::string pdf = writeSheetsPdfWithImages(doc, false, loader, &report);
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["MiB"] = double(size) / 1048576.0;
}
BENCHMARK(BM_PdfLinesAndPicture)->Unit(benchmark::kMillisecond);

void BM_PdfTwentyPagesOnePicture(benchmark::State& state) {
    Document doc;
    doc.holdsSheets = true;
    Plane frame;
    doc.add(makeImageObject("foto.png", frame, 200, 150, 1, 0));
    for (int i = 1; i < 20; ++i) {
        doc.addPage("L" + std::to_string(i));
        doc.add(makeImageObject("foto.png", frame, 200, 150, 1, 0));
    }
    // Noise of 1900 × 1400 RGBA compresses to about 10 MiB.
    const std::string picture = noisePng(1900, 1400, 11);
    PdfImageLoader loader = [&](const std::string&, std::string& bytes) {
        bytes = picture;
        return true;
    };
    size_t size = 0;
    for (auto _ : state) {
        PdfImageReport report;
        std::string pdf = writeSheetsPdfWithImages(doc, false, loader, &report);
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["MiB"] = double(size) / 1048576.0;
    state.counters["pictureMiB"] = double(picture.size()) / 1048576.0;
}
BENCHMARK(BM_PdfTwentyPagesOnePicture)->Unit(benchmark::kMillisecond);

}  // namespace
