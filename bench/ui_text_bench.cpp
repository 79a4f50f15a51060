// What the UI toolkit spends on text: building the five fonts at start-up,
// fitting a long label every frame, and outlining a line of 3D text.
#include <benchmark/benchmark.h>

#include "ui/font_face.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

namespace {

void BM_LoadDefaultFonts(benchmark::State& state) {
    for (auto _ : state) {
        loadDefaultFonts();
        benchmark::DoNotOptimize(uiFont().glyphs.size());
    }
    // The release comes after the loop, so its cost stays out of the time measured.
    releaseUiFonts();
}
BENCHMARK(BM_LoadDefaultFonts)->Unit(benchmark::kMillisecond);

void BM_FitLongLabel(benchmark::State& state) {
    loadDefaultFonts();
    std::string label;
    // Twenty copies of 24 characters make 480, far more than 120 units of width can show, so the
    // text has to be cut.
    for (int i = 0; i < 20; ++i) label += "Desplazamiento de caras ";
    for (auto _ : state) benchmark::DoNotOptimize(uiFitText(label, 120, uiFont()));
    releaseUiFonts();
}
BENCHMARK(BM_FitLongLabel)->Unit(benchmark::kMicrosecond);

void BM_OutlineTextLine(benchmark::State& state) {
    std::size_t size = 0;
    const unsigned char* bytes = embeddedRegularFont(size);
    OutlineFace face;
    face.open(bytes, size);
    // The tolerance is a share of the line height, so the detail does not depend on the units the
    // face is drawn in: a line of 2,000 units allows 4.
    const double tolerance = face.lineUnits() / 500;
    const std::string text = "Planta baja: cocina, salón y baño";
    std::vector<GlyphContour> contours;
    double advance = 0;
    for (auto _ : state) {
        std::size_t points = 0;
        for (unsigned char c : text) {
            glyphOutlines(face, c, tolerance, contours, advance);
            for (const auto& k : contours) points += k.size();
        }
        // The total of points depends on every contour, which keeps the outlining from being
        // optimised away.
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_OutlineTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
