// Speed of the surface builders (loft, sweep, pipes, caps) and of the mesh
// health report on large inputs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "mesh/caps.h"
#include "mesh/loft.h"
#include "mesh/mesh_report.h"
#include "mesh/sweep.h"
#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

// Inputs come from a few generators (circles, a helix and one shared sphere) and are built before
// the timed loop. Each result passes through DoNotOptimize, so the compiler can't drop the work
// being measured. Where a pass gets its own copy of the input, the copy is made inside the loop
// and counts in the time.
constexpr double kPi = std::numbers::pi;

// The last point stops one step short of the first, so no point repeats: n = 4 and r = 10 give
// angles of 0, 90, 180 and 270 degrees.
std::vector<Vec3> circle(double r, double z, int n) {
    std::vector<Vec3> pts(n);
    for (int i = 0; i < n; ++i) pts[i] = {r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n), z};
    return pts;
}

// A helix of n points, 20 turns.
std::vector<Vec3> helix(int n) {
    std::vector<Vec3> pts(n);
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last point exactly at 40 pi and height 200; n must be at
        // least 2, since n = 1 gives 0 / 0.
        double a = 40 * kPi * i / (n - 1);
        pts[i] = {50 * std::cos(a), 50 * std::sin(a), 200.0 * i / (n - 1)};
    }
    return pts;
}

// A sphere of about a million triangles (1000 meridians, 500 bands).
const TriMesh& bigSphere() {
    // Built on the first call and then shared, so callers that change the mesh must copy it.
    static const TriMesh m = [] {
        std::vector<Vec3> profile(502);
        for (int i = 0; i < 502; ++i) {
            double phi = i * kPi / 501;
            profile[i] = {100 * std::sin(phi), 0, -100 * std::cos(phi)};
        }
        // sin(pi) isn't exactly 0 in floating point, so the computed end would lie slightly off
        // the axis; both poles are set exactly.
        profile.front() = {0, 0, -100};
        profile.back() = {0, 0, 100};
        return revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * kPi, 1000);
    }();
    return m;
}

void BM_LoftSmooth(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    std::vector<std::vector<Vec3>> input;
    for (int s = 0; s < sections; ++s) input.push_back(circle(10 + 3 * std::sin(s), 10.0 * s, 160));
    std::vector<bool> closed(sections, true);
    for (auto _ : state) {
        auto copy = input;
        std::string msg;
        benchmark::DoNotOptimize(loftCurves(copy, closed, true, true, msg));
    }
}
BENCHMARK(BM_LoftSmooth)->Arg(3)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_LoftResampled(benchmark::State& state) {
    // 5000 points against 4, so the sections can't be paired point by point.
    std::vector<std::vector<Vec3>> input = {circle(10, 0, 5000), {{-5, -5, 10}, {5, -5, 10}, {5, 5, 10}, {-5, 5, 10}}};
    for (auto _ : state) {
        auto copy = input;
        std::string msg;
        benchmark::DoNotOptimize(loftCurves(copy, {true, true}, false, true, msg));
    }
}
BENCHMARK(BM_LoftResampled)->Unit(benchmark::kMicrosecond);

void BM_PipeAlongHelix(benchmark::State& state) {
    const std::vector<Vec3> path = helix(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string msg;
        benchmark::DoNotOptimize(pipeTapered(path, false, 4, 1, true, msg));
    }
    // Items are path points, so the reported rate is points per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PipeAlongHelix)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CapOpenTube(benchmark::State& state) {
    const int sides = static_cast<int>(state.range(0));
    TriMesh tube;
    skinSections(tube, {circle(10, 0, sides), circle(10, 20, sides)}, true, false);
    for (auto _ : state) {
        // A fresh copy makes each pass start from the same uncapped tube.
        TriMesh m = tube;
        benchmark::DoNotOptimize(capPlanarHoles(m));
    }
}
BENCHMARK(BM_CapOpenTube)->Arg(64)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AnalyzeSphere(benchmark::State& state) {
    const TriMesh& m = bigSphere();
    for (auto _ : state) benchmark::DoNotOptimize(analyzeMesh(m, 2000));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.triangles.size() / 3));
}
BENCHMARK(BM_AnalyzeSphere)->Unit(benchmark::kMillisecond);

void BM_AnalyzeOpenSphere(benchmark::State& state) {
    TriMesh m = bigSphere();
    // Three indices make a triangle, so halving keeps whole triangles only while their count is
    // even.
    m.triangles.resize(m.triangles.size() / 2);  // one big open rim
    for (auto _ : state) benchmark::DoNotOptimize(analyzeMesh(m, 2000));
}
BENCHMARK(BM_AnalyzeOpenSphere)->Unit(benchmark::kMillisecond);

void BM_ExplodeSphere(benchmark::State& state) {
    Object o;
    o.isMesh = true;
    o.mesh = bigSphere();
    for (auto _ : state) benchmark::DoNotOptimize(explodeMesh(o));
}
BENCHMARK(BM_ExplodeSphere)->Unit(benchmark::kMillisecond);

}  // namespace
