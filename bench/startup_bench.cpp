// The CPU side of the start: rasterising and packing the UI fonts (what the
// start-up worker does while the window opens) and the reduction of an icon
// sheet drawn at four times its size. The whole start, window and GPU
// included, is measured by scripts/startup_bench.sh.
#include <benchmark/benchmark.h>

#include "gfx/image.h"
#include "ui/font_face.h"
#include "ui/font_prepare.h"
#include "ui/icon_atlas.h"

namespace {

// The three small fonts at scale 1, one after the other on this thread.
void BM_PrepareSmallFonts(benchmark::State& state) {
    FreeTypeInstance freetype;
    std::size_t regularSize = 0, boldSize = 0;
    const unsigned char* regular = embeddedRegularFont(regularSize);
    const unsigned char* bold = embeddedSemiboldFont(boldSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareUiFont(freetype.get(), regular, regularSize, 14).ok);
        benchmark::DoNotOptimize(prepareUiFont(freetype.get(), bold, boldSize, 14).ok);
        benchmark::DoNotOptimize(prepareUiFont(freetype.get(), regular, regularSize, 12).ok);
    }
}
BENCHMARK(BM_PrepareSmallFonts)->Unit(benchmark::kMillisecond);

// The two 72-pixel fonts of sheet text, which start-up leaves for later.
void BM_PrepareLargeFonts(benchmark::State& state) {
    FreeTypeInstance freetype;
    std::size_t regularSize = 0, boldSize = 0;
    const unsigned char* regular = embeddedRegularFont(regularSize);
    const unsigned char* bold = embeddedSemiboldFont(boldSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepareUiFont(freetype.get(), regular, regularSize, 72).ok);
        benchmark::DoNotOptimize(prepareUiFont(freetype.get(), bold, boldSize, 72).ok);
    }
}
BENCHMARK(BM_PrepareLargeFonts)->Unit(benchmark::kMillisecond);

// The worker as start-up runs it: started, then the three small fonts
// taken as the main thread takes them (the large ones are then waited for
// at the end, as the program does after its first frame).
void BM_FontWorkerSmallFontsReady(benchmark::State& state) {
    for (auto _ : state) {
        startFontPreparation(1.0f);
        benchmark::DoNotOptimize(takePreparedFont(false, 14).ok);
        benchmark::DoNotOptimize(takePreparedFont(true, 14).ok);
        benchmark::DoNotOptimize(takePreparedFont(false, 12).ok);
        state.PauseTiming();
        finishFontPreparation();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FontWorkerSmallFontsReady)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU reduction of the largest start-up sheet (28-pixel icons).
void BM_ReduceIconSheet28(benchmark::State& state) {
    gfx::Image sheet = gfx::makeImage(4 * 16 * 28, 4 * 10 * 28, {255, 255, 255, 0});
    for (std::size_t i = 3; i < sheet.data.size(); i += 4 * 7) sheet.data[i] = 255;
    for (auto _ : state) benchmark::DoNotOptimize(reduceIconSheet(sheet).data.size());
}
BENCHMARK(BM_ReduceIconSheet28)->Unit(benchmark::kMillisecond);

}  // namespace
