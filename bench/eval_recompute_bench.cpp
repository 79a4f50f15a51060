// Object::recompute runs on every add and replace of an object; for a mesh
// its edge analysis is the cost. A closed torus of about a million triangles.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "model/object.h"
#include "model/smooth_edges.h"

namespace {

// Times recompute on one torus mesh, built before the loop and recomputed in place on every pass.
// The mesh is a grid of around × tube vertices with two triangles per cell, so 1000 × 500 gives
// 500,000 vertices and 1,000,000 triangles. The counters are filled after the loop, so the
// smooth-edge search adds nothing to the time.
Object torus(int around, int tube) {
    Object o;
    o.isMesh = true;
    const double pi = std::numbers::pi;
    for (int i = 0; i < around; ++i) {
        double a = 2 * pi * i / around;
        for (int j = 0; j < tube; ++j) {
            double b = 2 * pi * j / tube;
            double r = 100 + 30 * std::cos(b);
            o.mesh.edit().vertices.push_back({r * std::cos(a), r * std::sin(a), 30 * std::sin(b)});
        }
    }
    // Both indexes wrap, joining the last ring and column to the first, which leaves no open
    // border: with tube 500, at(1000, 3) is vertex 3.
    auto at = [&](int i, int j) { return static_cast<int32_t>((i % around) * tube + j % tube); };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) {
            int32_t p = at(i, j), q = at(i + 1, j), r = at(i + 1, j + 1), s = at(i, j + 1);
            o.mesh.edit().triangles.insert(o.mesh.edit().triangles.end(), {p, q, r, p, r, s});
        }
    }
    return o;
}

void BM_RecomputeMillionTriangleMesh(benchmark::State& state) {
    Object o = torus(1000, 500);
    for (auto _ : state) {
        o.recompute();
        benchmark::DoNotOptimize(o.extras->featureEdges.data());
    }
    state.counters["triangles"] = static_cast<double>(o.mesh->triangles.size() / 3);
    state.counters["closed"] = o.solidClosed;
    state.counters["smooth"] = static_cast<double>(meshSmoothEdges(*o.mesh).size() / 2);
}
BENCHMARK(BM_RecomputeMillionTriangleMesh)->Unit(benchmark::kMillisecond);

}  // namespace
