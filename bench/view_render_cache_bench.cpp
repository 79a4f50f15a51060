// Speed of the viewport's per-object caches: building a render record (edge
// lines, silhouette candidates, snaps and baked shading) for a large mesh,
// the lookup of a current record as every view does it every frame, and the
// visible document with hidden categories.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "gfx/recorder.h"
#include "model/categories.h"
#include "model/document.h"
#include "model/primitives.h"
#include "view/render_cache.h"
#include "view/visibility.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A sphere of about 200,000 triangles: 400 meridians, 252 profile points.
Object bigSphereObject() {
    std::vector<Vec3> profile(252);
    for (int i = 0; i < 252; ++i) {
        double phi = i * kPi / 251;
        profile[size_t(i)] = {100 * std::sin(phi), 0, -100 * std::cos(phi)};
    }
    profile.front() = {0, 0, -100};
    profile.back() = {0, 0, 100};
    Object o;
    o.name = "Esfera";
    o.isMesh = true;
    o.mesh = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * kPi, 400);
    o.recompute();
    return o;
}

void BM_BuildRecordBigSphere(benchmark::State& state) {
    gfx::useRecordingBackend();
    const Object base = bigSphereObject();
    for (auto _ : state) {
        state.PauseTiming();
        auto obj = std::make_shared<const Object>(base);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cachedMesh(obj).edgeLines.data());
        state.PauseTiming();
        obj.reset();
        purgeMeshCache();
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(base.mesh->triangles.size() / 3);
    gfx::resetRecording();
}
BENCHMARK(BM_BuildRecordBigSphere)->Unit(benchmark::kMillisecond);

void BM_BakeShadingBigSphere(benchmark::State& state) {
    const Object base = bigSphereObject();
    std::vector<float> pos;
    std::vector<std::uint8_t> col;
    for (auto _ : state) benchmark::DoNotOptimize(bakeMeshCorners(base.mesh, pos, col));
}
BENCHMARK(BM_BakeShadingBigSphere)->Unit(benchmark::kMillisecond);

// 10,000 current records looked up, as three views drawing a model of
// 10,000 objects do for each of them.
void BM_LookupCurrentRecords(benchmark::State& state) {
    gfx::useRecordingBackend();
    std::vector<std::shared_ptr<const Object>> objs;
    for (int i = 0; i < 10000; ++i) {
        Object o;
        o.points = {{double(i), 0, 0}, {double(i), 10, 0}, {double(i) + 5, 10, 0}};
        o.recompute();
        objs.push_back(std::make_shared<const Object>(std::move(o)));
        cachedMesh(objs.back());
    }
    for (auto _ : state)
        for (const auto& o : objs) benchmark::DoNotOptimize(cachedMesh(o).snaps.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
    objs.clear();
    purgeMeshCache();
    gfx::resetRecording();
}
BENCHMARK(BM_LookupCurrentRecords)->Unit(benchmark::kMicrosecond);

// The visible document of a model of 20,000 objects with solids hidden,
// asked again without a change (the per-frame case).
void BM_VisibleDocumentUnchanged(benchmark::State& state) {
    Document model, sheets;
    sheets.holdsSheets = true;
    for (int i = 0; i < 20000; ++i) {
        Object o;
        o.points = {{double(i), 0, 0}, {double(i), 10, 0}};
        model.add(std::move(o));
    }
    setHiddenCategories(1u << CategorySolids, model, &sheets);
    for (auto _ : state) benchmark::DoNotOptimize(visibleDocument(model, &sheets).get());
    setHiddenCategories(0, model, &sheets);
}
BENCHMARK(BM_VisibleDocumentUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
