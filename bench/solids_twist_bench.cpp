// Twist of a bar by ten full turns, so that both limits are reached: the tool's live preview (limit 20,000
// triangles, 30° steps) on every frame, and the applied twist (limit
// 300,000, 10° steps) once.

#include <benchmark/benchmark.h>

#include <numbers>
#include <string>

#include "solids/twist.h"
#include "solids_edit_fixtures.h"

namespace {

void twistBar(benchmark::State& state, int64_t limit, double step) {
    const TriMesh bar = solids_fixtures::gridBox({-10, -10, 0}, {10, 10, 100}, {4, 4, 20});
    size_t triangles = 0;
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        bool full = false;
        if (!twistMesh(bar, {0, 0, 0}, {0, 0, 1}, 20 * std::numbers::pi, false, 0, 0, limit, out, msg, &full, step))
            state.SkipWithError(msg.c_str());
        triangles = out.triangles.size() / 3;
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles out"] = static_cast<double>(triangles);
}

void BM_TwistPreview(benchmark::State& state) { twistBar(state, 20000, 30); }
BENCHMARK(BM_TwistPreview)->Unit(benchmark::kMillisecond);

void BM_TwistApplied(benchmark::State& state) { twistBar(state, 300000, 10); }
BENCHMARK(BM_TwistApplied)->Unit(benchmark::kMillisecond);

}  // namespace
