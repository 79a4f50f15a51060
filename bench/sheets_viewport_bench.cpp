// The viewport cache on a model of 100,000 objects: a hit hashes every object
// (the key follows the model), a miss also runs the hidden-line view.
#include <benchmark/benchmark.h>

#include "../tests/sheets/sheet_fixtures.h"
#include "sheets/viewport_projection.h"

namespace {

// 100,000 short curves on a grid: many objects, little geometry each.
const Document& manyObjects() {
    static const Document doc = [] {
        Document d;
        for (int i = 0; i < 100000; ++i) {
            const double x = (i % 400) * 10.0, y = (i / 400) * 10.0;
            d.add(fixtures::curveObject({{x, y, 0}, {x + 6, y + 3, 0}}, false));
        }
        return d;
    }();
    return doc;
}

Object planWindow() {
    Object w;
    w.annot = AnnotViewport;
    w.points = {{0, 0, 0}, {400, 0, 0}, {400, 280, 0}, {0, 280, 0}};
    w.extras.edit().vp.edit().kind = 0;
    w.extras.edit().vp.edit().target = {2000, 1250, 0};
    w.extras.edit().vp.edit().scale = 0.1;
    return w;
}

void BM_ViewportHit(benchmark::State& state) {
    const Document& doc = manyObjects();
    const Object w = planWindow();
    clearViewportCache();
    projectViewport(w, doc, 1, true);
    for (auto _ : state) benchmark::DoNotOptimize(projectViewport(w, doc, 1, true));
}

void BM_ViewportMiss(benchmark::State& state) {
    const Document& doc = manyObjects();
    Object w = planWindow();
    for (auto _ : state) {
        clearViewportCache();
        benchmark::DoNotOptimize(projectViewport(w, doc, 1, true));
    }
}

}  // namespace

BENCHMARK(BM_ViewportHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewportMiss)->Unit(benchmark::kMillisecond);
