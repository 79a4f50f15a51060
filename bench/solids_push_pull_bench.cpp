// Push and pull on solids of about 200,000 triangles: the top of a finely
// divided box moved (the collision test over the whole solid included), and
// the flat cap of a fine sphere cut in two pulled out through a boolean;
// and the end of a plate drilled with 50 holes pulled far, where the fans
// of its top and bottom to the holes' rims fold and those faces are laid
// anew over their outlines.

#include <benchmark/benchmark.h>

#include <string>

#include "mesh/boolean.h"
#include "mesh/slice_shell.h"
#include "solid_fixtures.h"
#include "solids/push_pull.h"
#include "solids_edit_fixtures.h"

namespace {

void BM_PullFineGridBoxTop(benchmark::State& state) {
    // 128 × 128 quads a face: 196,608 triangles, 32,768 on the top.
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    const int32_t top = solids_fixtures::triangleFacing(box, {0, 0, 1});
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        int32_t kind = -1;
        if (!pushPullFace(box, top, 20, out, msg, &kind) || kind != PushPullMoved) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(box.triangles.size() / 3);
}
BENCHMARK(BM_PullFineGridBoxTop)->Unit(benchmark::kMillisecond);

void BM_PullSlicedSphereCap(benchmark::State& state) {
    // 400 meridians × 250 bands: 200,000 triangles, cut below its equator.
    const TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 50, 400, 251);
    TriMesh upper, lower;
    std::string msg;
    if (!sliceSolid({&sphere}, {0, 0, -10}, {0, 0, 1}, upper, lower, msg)) {
        state.SkipWithError(msg.c_str());
        return;
    }
    const int32_t cap = solids_fixtures::triangleFacing(upper, {0, 0, -1});
    for (auto _ : state) {
        TriMesh out;
        int32_t kind = -1;
        if (!pushPullFace(upper, cap, 15, out, msg, &kind) || kind != PushPullBoolean) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(upper.triangles.size() / 3);
}
BENCHMARK(BM_PullSlicedSphereCap)->Unit(benchmark::kMillisecond);

void BM_PullDrilledPlateEndFar(benchmark::State& state) {
    const TriMesh plate = fixtures::drillPlate();
    TriMesh drills;
    for (int k = 0; k < 50; ++k) appendMesh(drills, fixtures::drill(k));
    TriMesh drilled;
    if (!booleanSolids({&plate}, {&drills}, BoolDifference, drilled).done()) {
        state.SkipWithError("the plate was not drilled");
        return;
    }
    const int32_t end = solids_fixtures::triangleFacing(drilled, {1, 0, 0});
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        int32_t kind = -1;
        if (!pushPullFace(drilled, end, 500, out, msg, &kind) || kind != PushPullMoved)
            state.SkipWithError(msg.c_str());
        else if (out.triangles == drilled.triangles)
            state.SkipWithError("no face was laid anew");
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(drilled.triangles.size() / 3);
}
BENCHMARK(BM_PullDrilledPlateEndFar)->Unit(benchmark::kMillisecond);

}  // namespace
