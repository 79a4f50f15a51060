// What the user waits for in the tools that cut solids, with the tools' own
// settings: an 8 mm round (48-sided) through hole and a cut in two of a box
// of about 100,000 triangles, a twist of a 10,000-triangle cylinder by 720°
// (limit 300,000 triangles, 10° steps), one rebuild of the twist preview
// (20 pieces of 20,000 triangles, limit 20,000, 30° steps), and the minimum
// distance of two meshes at the tool's limit of 3e7 element pairs (one
// sphere inside another, so that the boxes prune nothing by themselves).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "mesh/slice_shell.h"
#include "solid_fixtures.h"
#include "solids/material_add_remove.h"
#include "solids/min_distance.h"
#include "solids/twist.h"
#include "solids_edit_fixtures.h"

namespace {

// 91 × 91 quads a face: 99,372 triangles.
TriMesh largeBox() { return solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {91, 91, 91}); }

void BM_DrillThroughLargeBox(benchmark::State& state) {
    const TriMesh box = largeBox();
    std::vector<Vec3> outline;
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * std::numbers::pi * i / 48;
        outline.push_back({50 + 4 * std::cos(a), 50 + 4 * std::sin(a), 100});
    }
    const double length = 1 + 2 * std::sqrt(3.0) * 100;
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        if (!addRemoveMaterial(box, {outline}, {0, 0, 1}, length, false, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(box.triangles.size() / 3);
}
BENCHMARK(BM_DrillThroughLargeBox)->Unit(benchmark::kMillisecond);

void BM_SliceLargeBox(benchmark::State& state) {
    const TriMesh box = largeBox();
    for (auto _ : state) {
        TriMesh front, back;
        std::string msg;
        if (!sliceSolid({&box}, {50, 50, 50.5}, {0, 0, 1}, front, back, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(front);
    }
}
BENCHMARK(BM_SliceLargeBox)->Unit(benchmark::kMillisecond);

void BM_TwistCylinder720(benchmark::State& state) {
    // 100 sides, 50 rings: 10,200 triangles.
    const TriMesh cylinder = solids_fixtures::ringedCylinder(10, 50, 100, 50);
    size_t triangles = 0;
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        bool full = false;
        if (!twistMesh(cylinder, {0, 0, 0}, {0, 0, 1}, 4 * std::numbers::pi, false, 0, 0, 300000, out, msg, &full,
                       10))
            state.SkipWithError(msg.c_str());
        triangles = out.triangles.size() / 3;
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles out"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TwistCylinder720)->Unit(benchmark::kMillisecond);

void BM_TwistPreviewRebuild(benchmark::State& state) {
    // 100 sides, 99 rings: 19,900 triangles each.
    std::vector<TriMesh> pieces(20, solids_fixtures::ringedCylinder(10, 50, 100, 99));
    for (auto _ : state) {
        for (const TriMesh& piece : pieces) {
            TriMesh out;
            std::string msg;
            if (!twistMesh(piece, {0, 0, 0}, {0, 0, 1}, std::numbers::pi / 6, false, 0, 0, 20000, out, msg, nullptr,
                           30))
                state.SkipWithError(msg.c_str());
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_TwistPreviewRebuild)->Unit(benchmark::kMillisecond);

void BM_MinDistanceAtPairLimit(benchmark::State& state) {
    // 74 meridians × 74: 5,476 triangles each, 29,986,576 pairs.
    DistanceSet a, b;
    addMeshToDistanceSet(fixtures::coarseSphere({0, 0, 0}, 10, 74, 38), a);
    addMeshToDistanceSet(fixtures::coarseSphere({1, 0, 0}, 5, 74, 38), b);
    for (auto _ : state) {
        double d = 0;
        Vec3 pa, pb;
        std::string msg;
        if (!minDistance(a, b, kMinDistancePairLimit, d, pa, pb, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_MinDistanceAtPairLimit)->Unit(benchmark::kMillisecond);

}  // namespace
