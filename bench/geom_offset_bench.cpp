#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "geom/offset.h"

namespace {

// A closed polygon close to a circle of radius 100: no loops to cut.
Polyline2 circlePolygon(int n) {
    Polyline2 p;
    p.closed = true;
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        p.points.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    p.bulges.assign(static_cast<size_t>(n), 0.0);
    return p;
}

// An open zigzag whose inner offset crosses itself at every tooth (round joins at the sharp turns), so the
// loop cutting runs to its limit.
Polyline2 zigzag(int n) {
    Polyline2 p;
    for (int i = 0; i <= n; ++i) p.points.push_back({double(i), (i % 2) * 20.0});
    p.bulges.assign(static_cast<size_t>(n), 0.0);
    return p;
}

void BM_OffsetCircle(benchmark::State& state) {
    Polyline2 p = circlePolygon(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Polyline2 q;
        benchmark::DoNotOptimize(offsetPolyline(p, 5, q));
    }
}
BENCHMARK(BM_OffsetCircle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OffsetZigzag(benchmark::State& state) {
    Polyline2 p = zigzag(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Polyline2 q;
        benchmark::DoNotOptimize(offsetPolyline(p, -2, q));
    }
}
BENCHMARK(BM_OffsetZigzag)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
