// The tool map's three files as the batch export writes them (A3 and A4 PDF,
// one SVG sheet) from a map of the program's 121 tool names with their real
// icons, each step alone and the three together.
#include <benchmark/benchmark.h>

#include "../tests/help/tool_map_fixtures.h"
#include "help/tool_map_svg.h"

namespace {

ToolMapStyle benchStyle() {
    ToolMapStyle s;
    s.version = "0.8";
    s.date = "7 dic 2025";
    return s;
}

void BM_CheckToolMap(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(programLikeMap());
}
BENCHMARK(BM_CheckToolMap)->Unit(benchmark::kMicrosecond);

void BM_ToolMapPdfA3(benchmark::State& state) {
    const ToolMap map = programLikeMap();
    for (auto _ : state) benchmark::DoNotOptimize(toolMapPdf(map, programIcons(), benchStyle(), 420, 297));
}
BENCHMARK(BM_ToolMapPdfA3)->Unit(benchmark::kMillisecond);

void BM_ToolMapPdfA4(benchmark::State& state) {
    const ToolMap map = programLikeMap();
    for (auto _ : state) benchmark::DoNotOptimize(toolMapPdf(map, programIcons(), benchStyle(), 297, 210));
}
BENCHMARK(BM_ToolMapPdfA4)->Unit(benchmark::kMillisecond);

void BM_ToolMapSvg(benchmark::State& state) {
    const ToolMap map = programLikeMap();
    for (auto _ : state) benchmark::DoNotOptimize(toolMapSvg(map, programIcons(), benchStyle(), 420, 0));
}
BENCHMARK(BM_ToolMapSvg)->Unit(benchmark::kMillisecond);

// What the batch export computes before it writes: the map and the three
// files' bytes.
void BM_ToolMapThreeFiles(benchmark::State& state) {
    for (auto _ : state) {
        const ToolMap map = programLikeMap();
        benchmark::DoNotOptimize(toolMapPdf(map, programIcons(), benchStyle(), 420, 297));
        benchmark::DoNotOptimize(toolMapPdf(map, programIcons(), benchStyle(), 297, 210));
        benchmark::DoNotOptimize(toolMapSvg(map, programIcons(), benchStyle(), 420, 0));
    }
}
BENCHMARK(BM_ToolMapThreeFiles)->Unit(benchmark::kMillisecond);

}  // namespace
