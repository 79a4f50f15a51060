// Speed of the curve and mesh operations that the join, mold, point-editing
// and twist tools run on large inputs: joining many loose segments, refining
// a sphere to the mold tool's limits, a press, and moving every grip.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "mesh/polyline_join.h"
#include "mesh/refine.h"
#include "mesh/sculpt.h"
#include "model/primitives.h"

namespace {

// The sides of a long zigzag, shuffled and half of them turned round, as
// the segments of an imported drawing come.
std::vector<Polyline3> looseSegments(int n) {
    std::vector<Polyline3> segs;
    for (int i = 0; i < n; ++i) segs.push_back({{{i * 1.0, (i % 2) * 1.0, 0}, {i + 1.0, ((i + 1) % 2) * 1.0, 0}}, false});
    std::mt19937 rng(5);
    std::shuffle(segs.begin(), segs.end(), rng);
    for (Polyline3& s : segs)
        if (rng() & 1) std::reverse(s.points.begin(), s.points.end());
    return segs;
}

void BM_JoinLooseSegments(benchmark::State& state) {
    const auto segs = looseSegments(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(joinPolylines3d(segs, 1e-4));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JoinLooseSegments)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

TriMesh sphere() { return sphereMesh(Plane{}, {0, 0, 0}, 50); }

// Refining the whole sphere until the mold tool's press limit stops it.
void BM_RefineWholeToPressLimit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TriMesh m = sphere();
        SculptWeights w;
        state.ResumeTiming();
        benchmark::DoNotOptimize(refineMeshNear(m, w, {0, 0, 0}, -1, 0.05, 300000));
        state.counters["triangles"] = static_cast<double>(m.triangles.size() / 3);
    }
}
BENCHMARK(BM_RefineWholeToPressLimit)->Unit(benchmark::kMillisecond);

// A press on a finely refined sphere: local refinement, then the zone.
void BM_PressOnRefinedSphere(benchmark::State& state) {
    TriMesh base = sphere();
    SculptWeights bw;
    refineMeshNear(base, bw, {0, 0, 0}, -1, 1.0, 300000);
    for (auto _ : state) {
        state.PauseTiming();
        TriMesh m = base;
        SculptWeights w = bw;
        state.ResumeTiming();
        refineMeshNear(m, w, {0, 0, 50}, 15, 0.5, 300000);
        VertexAdjacency adj;
        vertexAdjacencyCsr(m, adj);
        double dist = 0;
        int32_t t = pickTriangle(m, {0, 0, 100}, {0, 0, -1}, dist);
        geodesicRegion(m, adj, w, t, {0, 0, 50}, 15, false);
        benchmark::DoNotOptimize(w.weight.data());
        state.counters["triangles"] = static_cast<double>(m.triangles.size() / 3);
    }
}
BENCHMARK(BM_PressOnRefinedSphere)->Unit(benchmark::kMillisecond);

// Refinement ahead of a pull of that zone, to the pull's limit.
void BM_RefineForPull(benchmark::State& state) {
    TriMesh base = sphere();
    SculptWeights bw;
    refineMeshNear(base, bw, {0, 0, 0}, -1, 2.0, 300000);
    VertexAdjacency adj;
    vertexAdjacencyCsr(base, adj);
    double dist = 0;
    geodesicRegion(base, adj, bw, pickTriangle(base, {0, 0, 100}, {0, 0, -1}, dist), {0, 0, 50}, 20, false);
    for (auto _ : state) {
        state.PauseTiming();
        TriMesh m = base;
        SculptWeights w = bw;
        state.ResumeTiming();
        benchmark::DoNotOptimize(refineForDisplacement(m, w, {0, 0, 1}, 30, false, 400000));
        state.counters["triangles"] = static_cast<double>(m.triangles.size() / 3);
    }
}
BENCHMARK(BM_RefineForPull)->Unit(benchmark::kMillisecond);

// The point-editing tool moving every grip of a large mesh at once.
void BM_TranslateAllGrips(benchmark::State& state) {
    TriMesh m = sphere();
    SculptWeights w;
    refineMeshNear(m, w, {0, 0, 0}, -1, 1.0, 300000);
    const std::vector<Vec3> grips = gripPositions(m, 1e-9);
    for (auto _ : state) benchmark::DoNotOptimize(translateVerticesNear(m, grips, {1, 0, 0}, 1e-9));
    state.counters["vertices"] = static_cast<double>(m.vertices.size());
}
BENCHMARK(BM_TranslateAllGrips)->Unit(benchmark::kMillisecond);

}  // namespace
