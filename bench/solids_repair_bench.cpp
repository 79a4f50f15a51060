// Mesh repair re-runs on every option change of the repair tool: a sound
// closed mesh of 200,000 triangles with the default options (nothing to
// mend, every step still run), and an open box of the same size whose top
// hole gets capped.

#include <benchmark/benchmark.h>

#include <string>

#include "solid_fixtures.h"
#include "mesh/mesh_report.h"
#include "solids/mesh_repair.h"

namespace {

void BM_RepairSoundSphere(benchmark::State& state) {
    // 400 meridians × 251 bands: 200,000 triangles.
    const TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 50, 400, 251);
    for (auto _ : state) {
        TriMesh out;
        RepairResult result;
        std::string msg;
        if (!repairMesh(sphere, RepairOptions{}, out, result, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(sphere.triangles.size() / 3);
}
BENCHMARK(BM_RepairSoundSphere)->Unit(benchmark::kMillisecond);

// The analysis of the input that every repair starts with, for scale.
void BM_AnalyzeSoundSphere(benchmark::State& state) {
    const TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 50, 400, 251);
    for (auto _ : state) benchmark::DoNotOptimize(analyzeMesh(sphere, 0));
}
BENCHMARK(BM_AnalyzeSoundSphere)->Unit(benchmark::kMillisecond);

void BM_RepairCapsOpenSphere(benchmark::State& state) {
    // The same sphere without its top fan: one flat hole of 400 edges.
    TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 50, 400, 251);
    TriMesh open;
    open.vertices = sphere.vertices;
    for (size_t t = 0; t + 2 < sphere.triangles.size(); t += 3) {
        bool top = false;
        for (int c = 0; c < 3; ++c) top = top || sphere.vertices[sphere.triangles[t + c]].z > 49.999;
        if (!top) open.triangles.insert(open.triangles.end(), sphere.triangles.begin() + t, sphere.triangles.begin() + t + 3);
    }
    RepairOptions options;
    options.holeMode = 2;
    for (auto _ : state) {
        TriMesh out;
        RepairResult result;
        std::string msg;
        if (!repairMesh(open, options, out, result, msg) || result.cappedHoles != 1) state.SkipWithError("no cap");
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(open.triangles.size() / 3);
}
BENCHMARK(BM_RepairCapsOpenSphere)->Unit(benchmark::kMillisecond);

}  // namespace
