// The 3D text tool's live preview: 80 characters turned into outlines every
// frame, with the face kept open and with the face opened for the call.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ui/font_face.h"
#include "ui/text_outline.h"

namespace {

// The accented letters and the ñ take two bytes each in UTF-8, so these 80 characters are 86
// bytes, the figure the "bytes" counter shows.
const std::string kText = "Fendro: modelado 3D sencillo, con texto en relieve y curvas. 0123456789 áéíóú ñ!";

void BM_TextPreviewOpenFace(benchmark::State& state) {
    std::size_t size = 0;
    const unsigned char* bytes = embeddedRegularFont(size);
    OutlineFace face;
    // The face is opened once, before the loop, so its cost stays out of the timing. After
    // SkipWithError the loop body does not run, and the unopened face is never used.
    if (!face.open(bytes, size)) state.SkipWithError("no font");
    size_t outlines = 0;
    for (auto _ : state) {
        // Made afresh for each pass, so allocating and freeing the outlines is part of the
        // measured time.
        std::vector<std::vector<Vec3>> out;
        textOutlines(face, kText, 5, Plane{}, {0, 0, 0}, 0, 1.6, out);
        outlines = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["outlines"] = static_cast<double>(outlines);
    state.counters["bytes"] = static_cast<double>(kText.size());
}
BENCHMARK(BM_TextPreviewOpenFace)->Unit(benchmark::kMicrosecond);

void BM_TextPreviewOpeningTheFace(benchmark::State& state) {
    std::size_t size = 0;
    const unsigned char* bytes = embeddedRegularFont(size);
    for (auto _ : state) {
        std::vector<std::vector<Vec3>> out;
        // This overload takes the font's bytes instead of an open face, so the difference from the
        // benchmark above is the price of opening it per call.
        textOutlines(bytes, size, kText, 5, Plane{}, {0, 0, 0}, 0, 1.6, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TextPreviewOpeningTheFace)->Unit(benchmark::kMicrosecond);

}  // namespace
