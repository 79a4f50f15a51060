// The rounding tools: what their preview asks every frame of a solid of
// about 200,000 triangles (the straight edge and the edge chain under the
// cursor), the fillet of a 64-point rim of such a solid, and the twelve
// edges of a box rounded by prisms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/primitives.h"
#include "solids/chain_rounding.h"
#include "solids/edge_chains.h"
#include "solids/edge_prisms.h"
#include "solids_edit_fixtures.h"

namespace {

using solids_fixtures::vertexAt;

void BM_EdgeInfoFineBox(benchmark::State& state) {
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    const int32_t a = vertexAt(box, {0, 0, 50}), b = vertexAt(box, {0, 0, 100.0 * 65 / 128});
    for (auto _ : state) {
        EdgeInfo info;
        std::string msg;
        if (!edgeInfo(box, a, b, info, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(info);
    }
    state.counters["triangles"] = static_cast<double>(box.triangles.size() / 3);
}
BENCHMARK(BM_EdgeInfoFineBox)->Unit(benchmark::kMillisecond);

// The cursor running along the edge: each call picks the next of its 128
// mesh edges, on the same two faces.
void BM_EdgeInfoFineBoxAlongEdge(benchmark::State& state) {
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    std::vector<int32_t> along;
    for (int i = 0; i <= 128; ++i) along.push_back(vertexAt(box, {0, 0, 100.0 * i / 128}));
    size_t i = 0;
    for (auto _ : state) {
        EdgeInfo info;
        std::string msg;
        if (!edgeInfo(box, along[i], along[i + 1], info, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(info);
        i = (i + 1) % 128;
    }
}
BENCHMARK(BM_EdgeInfoFineBoxAlongEdge)->Unit(benchmark::kMillisecond);

// The first call on a mesh: a far corner moves by a trace before each call,
// so nothing kept of the mesh before serves.
void BM_EdgeInfoFineBoxFirstCall(benchmark::State& state) {
    TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    const int32_t a = vertexAt(box, {0, 0, 50}), b = vertexAt(box, {0, 0, 100.0 * 65 / 128});
    const size_t corner = static_cast<size_t>(vertexAt(box, {100, 100, 100}));
    // Kept across the runs the benchmark makes of this function, so that
    // no run meets a mesh an earlier run has seen.
    static int64_t n = 0;
    for (auto _ : state) {
        box.vertices[corner].x = 100 + 1e-12 * static_cast<double>(++n);
        EdgeInfo info;
        std::string msg;
        if (!edgeInfo(box, a, b, info, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_EdgeInfoFineBoxFirstCall)->Unit(benchmark::kMillisecond);

// A 512-sided cylinder whose wall has 195 bands: 200,704 triangles.
const TriMesh& fineCylinder() {
    static const TriMesh mesh = solids_fixtures::ringedCylinder(50, 100, 512, 195);
    return mesh;
}

void BM_FindEdgeChainsFineCylinder(benchmark::State& state) {
    const TriMesh& cyl = fineCylinder();
    const double step = 2 * std::numbers::pi / 512;
    const int32_t a = vertexAt(cyl, {50, 0, 100}), b = vertexAt(cyl, {50 * std::cos(step), 50 * std::sin(step), 100});
    for (auto _ : state) {
        EdgeChain chain;
        std::string msg;
        if (findEdgeChains(cyl, a, b, chain, msg) != 1) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(chain);
    }
    state.counters["triangles"] = static_cast<double>(cyl.triangles.size() / 3);
}
BENCHMARK(BM_FindEdgeChainsFineCylinder)->Unit(benchmark::kMillisecond);

// 64 sides, 1,560 bands: 199,808 triangles; its top rim has 64 points.
TriMesh rimmedCylinder() { return solids_fixtures::ringedCylinder(10, 100, 64, 1560); }

// The top rim of rimmedCylinder; false with msg set when it is not found.
bool topRim(const TriMesh& cyl, EdgeChain& rim, std::string& msg) {
    const double step = 2 * std::numbers::pi / 64;
    return findEdgeChains(cyl, vertexAt(cyl, {10, 0, 100}),
                          vertexAt(cyl, {10 * std::cos(step), 10 * std::sin(step), 100}), rim, msg) == 1;
}

void BM_FilletRimOfLargeSolid(benchmark::State& state) {
    const TriMesh cyl = rimmedCylinder();
    EdgeChain rim;
    std::string msg;
    if (!topRim(cyl, rim, msg)) {
        state.SkipWithError(msg.c_str());
        return;
    }
    for (auto _ : state) {
        TriMesh out;
        if (!roundEdgeChains(cyl, {rim}, 1, false, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(cyl.triangles.size() / 3);
}
BENCHMARK(BM_FilletRimOfLargeSolid)->Unit(benchmark::kMillisecond);

// The same fillet on a solid never seen before: the centre of the bottom
// sinks by a trace before each call, so nothing kept of an earlier call
// serves.
void BM_FilletRimOfLargeSolidFirstCall(benchmark::State& state) {
    TriMesh cyl = rimmedCylinder();
    const size_t centre = static_cast<size_t>(vertexAt(cyl, {0, 0, 0}));
    EdgeChain rim;
    std::string msg;
    if (!topRim(cyl, rim, msg)) {
        state.SkipWithError(msg.c_str());
        return;
    }
    // Kept across the runs the benchmark makes of this function, so that
    // no run meets a solid an earlier run has seen.
    static int64_t n = 0;
    for (auto _ : state) {
        cyl.vertices[centre].z = -1e-12 * static_cast<double>(++n);
        TriMesh out;
        if (!roundEdgeChains(cyl, {rim}, 1, false, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FilletRimOfLargeSolidFirstCall)->Unit(benchmark::kMillisecond);

void BM_TwelveBoxEdgesByPrisms(benchmark::State& state) {
    const TriMesh cube = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    std::vector<EdgeInfo> edges;
    std::string msg;
    for (size_t t = 0; t + 2 < cube.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = cube.triangles[t + k], b = cube.triangles[t + (k + 1) % 3];
            if (a > b) continue;
            EdgeInfo info;
            if (edgeInfo(cube, a, b, info, msg)) edges.push_back(info);
        }
    if (edges.size() != 12) {
        state.SkipWithError("the box does not have twelve edges");
        return;
    }
    for (auto _ : state) {
        TriMesh out;
        if (!roundEdgesByPrisms(cube, edges, 1, false, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TwelveBoxEdgesByPrisms)->Unit(benchmark::kMillisecond);

}  // namespace

// Run with the heap set up as the program sets it up, so that memory met
// for the first time costs what it costs the program.
#include "program_heap_main.h"
