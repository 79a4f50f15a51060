// CPU cost of the immediate-mode batch and of text measuring, headless (the
// null back end takes the flushed vertices and does nothing with them),
// with the point grips' squares drawn one by one and in one batched call.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// 10,000 point grips' squares: an accent square with a white one inset on
// it each, filled one call at a time and all in one call.
static std::vector<ColoredRect> gripSquares() {
    std::vector<ColoredRect> rects;
    for (int i = 0; i < 10000; ++i) {
        const float x = float(i % 400), y = float(i / 400 * 12);
        rects.push_back({{x - 4, y - 4, 8, 8}, Color{30, 120, 220, 255}});
        rects.push_back({{x - 3, y - 3, 6, 6}, kWhite});
    }
    return rects;
}

static void BM_GripSquaresOneByOne(benchmark::State& state) {
    const std::vector<ColoredRect> rects = gripSquares();
    for (auto _ : state) {
        for (const ColoredRect& k : rects) fillRect(k.rect, k.color);
        flush();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(rects.size()));
}
BENCHMARK(BM_GripSquaresOneByOne);

static void BM_GripSquaresBatched(benchmark::State& state) {
    const std::vector<ColoredRect> rects = gripSquares();
    for (auto _ : state) {
        fillRects(rects);
        flush();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(rects.size()));
}
BENCHMARK(BM_GripSquaresBatched);

static void BM_MeasureText(benchmark::State& state) {
    Font f = buildDefaultFont();
    std::string line = "Herramienta: Línea — 123,45 mm × 67,8 mm";
    for (auto _ : state) benchmark::DoNotOptimize(measureText(f, line, 14, 0));
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size()));
}
BENCHMARK(BM_MeasureText);
