// The CPU side of the start: rasterising and packing the UI fonts (what the
// start-up worker does while the window opens) and the reduction of an icon
// sheet drawn at four times its size. The whole start, window and GPU
// included, is measured by scripts/startup_bench.sh.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <ctime>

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

// Processor time of this thread so far.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The start on one processor, as scripts/startup_bench.sh runs it under
// taskset: the worker is started, the main thread does 40 ms of processor
// work of its own (the window opening), then takes what the first frame
// draws with (three fonts, three icon atlases). Whatever else the worker
// does before that point lengthens the time to the first frame (the time
// column; the processor column is that of the whole process, both threads,
// which the load of other programs changes less).
void BM_FirstFrameAssetsOnOneProcessor(benchmark::State& state) {
    cpu_set_t before, one;
    sched_getaffinity(0, sizeof before, &before);
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // This thread only; the worker inherits it.
    sched_setaffinity(0, sizeof one, &one);
    const float stroke = iconSheetStroke(1.0f);
    for (auto _ : state) {
        startFontPreparation(1.0f);
        const double until = threadSeconds() + 0.040;
        while (threadSeconds() < until) {
        }
        benchmark::DoNotOptimize(takePreparedFont(false, 14).ok);
        benchmark::DoNotOptimize(takePreparedFont(true, 14).ok);
        benchmark::DoNotOptimize(takePreparedFont(false, 12).ok);
        for (int base : kFirstFrameIconSizes) benchmark::DoNotOptimize(takePreparedIconAtlas(base, stroke).width);
        state.PauseTiming();
        finishFontPreparation();
        state.ResumeTiming();
    }
    sched_setaffinity(0, sizeof before, &before);
}
BENCHMARK(BM_FirstFrameAssetsOnOneProcessor)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The CPU reduction of the largest start-up sheet (28-pixel icons).
void BM_ReduceIconSheet28(benchmark::State& state) {
    gfx::Image sheet = gfx::makeImage(4 * 16 * 28, 4 * 10 * 28, {255, 255, 255, 0});
    for (std::size_t i = 3; i < sheet.data.size(); i += 4 * 7) sheet.data[i] = 255;
    for (auto _ : state) benchmark::DoNotOptimize(reduceIconSheet(sheet).data.size());
}
BENCHMARK(BM_ReduceIconSheet28)->Unit(benchmark::kMillisecond);

}  // namespace
