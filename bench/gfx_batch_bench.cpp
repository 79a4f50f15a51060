// CPU cost of the immediate-mode batch and of text measuring, headless (the
// null back end takes the flushed vertices and does nothing with them).

#include <benchmark/benchmark.h>

#include <string>

#include "gfx/gfx.h"

using namespace gfx;

static void BM_ThickLines(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) drawThickLine({float(i % 500), 10}, {float(i % 500) + 30, 40}, 2.5f, kBlack);
        flush();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ThickLines)->Arg(1000)->Arg(20000);

static void BM_RoundedRects(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) fillRoundedRect({float(i % 300), 5, 80, 24}, 0.5f, 6, kWhite);
        flush();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoundedRects);

static void BM_MeasureText(benchmark::State& state) {
    Font f = buildDefaultFont();
    std::string line = "Herramienta: Línea — 123,45 mm × 67,8 mm";
    for (auto _ : state) benchmark::DoNotOptimize(measureText(f, line, 14, 0));
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size()));
}
BENCHMARK(BM_MeasureText);
