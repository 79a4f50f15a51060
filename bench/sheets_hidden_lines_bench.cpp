// Hidden-line views of models of about 10,000 and 100,000 triangles, in plan
// and in axonometry: boxes (few, long feature edges, much occlusion) and
// spheres (many short edges and silhouettes). Boxes in axonometry also at
// 80,000, 160,000 and 320,000 triangles, so the growth with size shows.
// Boxes in a front elevation too: rows of boxes behind one another, in a
// view box far wider than high. And a perspective from a street inside the
// city of 80,000 triangles: most of the model lies behind the eye or is
// hidden by the nearest boxes; and one from above the roofs looking down
// over the city, whose nearest roofs fill much of the picture. The heap is
// set up as the program sets it up at its start: on the C library's default
// heap each view's large lists came fresh from the system a small page at a
// time (some 3,300 page faults a view of 320,000 triangles), which the
// program's heap does not do.
#include <benchmark/benchmark.h>

#include <map>
#include <utility>

#include "../tests/sheets/sheet_fixtures.h"
#include "model/primitives.h"
#include "program_heap_main.h"
#include "sheets/hidden_lines.h"

namespace {

// Boxes of 12 triangles on a grid of nx × ny: 29 × 29 ≈ 10,000 triangles,
// 82 × 81 ≈ 80,000, 92 × 91 ≈ 100,000, 116 × 115 ≈ 160,000, 164 × 163 ≈ 320,000.
const Document& boxes(int64_t triangles) {
    static std::map<int64_t, Document> cache;
    auto it = cache.find(triangles);
    if (it == cache.end()) {
        static const std::map<int64_t, std::pair<int, int>> sides = {
            {10000, {29, 29}}, {80000, {82, 81}}, {100000, {92, 91}}, {160000, {116, 115}}, {320000, {164, 163}}};
        const auto side = sides.at(triangles);
        it = cache.emplace(triangles, fixtures::boxCity(side.first, side.second)).first;
    }
    return it->second;
}

// Spheres of 2,208 triangles in a row: 5 ≈ 11,000 triangles, 45 ≈ 99,000.
const Document& spheres(int64_t triangles) {
    static std::map<int64_t, Document> cache;
    auto it = cache.find(triangles);
    if (it == cache.end()) {
        Document doc;
        const int count = triangles > 50000 ? 45 : 5;
        for (int i = 0; i < count; ++i) {
            Object o;
            o.isMesh = true;
            o.mesh = sphereMesh(Plane{}, {(i % 9) * 25.0, (i / 9) * 25.0, 0}, 15);
            doc.add(o);
        }
        it = cache.emplace(triangles, std::move(doc)).first;
    }
    return it->second;
}

void run(benchmark::State& state, const Document& doc, const ViewFrame& frame) {
    size_t segments = 0;
    for (auto _ : state) {
        ProjectedView v = hiddenLineView(doc, frame, true, SectionNone, {0, 0, 0}, nullptr);
        segments = v.visible[0].size() + v.hidden[0].size();
        benchmark::DoNotOptimize(v);
    }
    state.counters["segments"] = double(segments);
}

void BM_BoxesPlan(benchmark::State& state) { run(state, boxes(state.range(0)), viewAxes(0)); }
void BM_BoxesAxonometric(benchmark::State& state) {
    run(state, boxes(state.range(0)), fixtures::orbitFrame(-0.9, 0.5));
}
void BM_BoxesFront(benchmark::State& state) { run(state, boxes(state.range(0)), viewAxes(1)); }
void BM_BoxesInsidePerspective(benchmark::State& state) {
    // The eye in the gap between two rows of boxes (at 1.5 sizes apart, 10
    // wide), below the lowest roofs, looking along the street and a little
    // across it.
    const int64_t n = state.range(0);
    ViewFrame f = fixtures::orbitFrame(0.3 + 3.14159265358979, -0.1);
    f.perspective = true;
    f.focal = 1.0;
    f.eye = n >= 80000 ? Vec3{41 * 15.0 + 12.5, 40 * 15.0 + 12.5, 5} : Vec3{14 * 15.0 + 12.5, 14 * 15.0 + 12.5, 5};
    run(state, boxes(n), f);
}
void BM_BoxesAbovePerspective(benchmark::State& state) {
    const int64_t n = state.range(0);
    ViewFrame f = fixtures::orbitFrame(0.8, 0.9);
    f.perspective = true;
    f.focal = 1.0;
    f.eye = n >= 80000 ? Vec3{41 * 15.0 + 12.5, 40 * 15.0 + 12.5, 60} : Vec3{14 * 15.0 + 12.5, 14 * 15.0 + 12.5, 60};
    run(state, boxes(n), f);
}
void BM_SpheresPlan(benchmark::State& state) { run(state, spheres(state.range(0)), viewAxes(0)); }
void BM_SpheresAxonometric(benchmark::State& state) {
    run(state, spheres(state.range(0)), fixtures::orbitFrame(-0.9, 0.5));
}

}  // namespace

BENCHMARK(BM_BoxesPlan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// In ascending size, so each case meets the memory of a larger view for the
// first time, as the program does when a model grows.
BENCHMARK(BM_BoxesAxonometric)
    ->Arg(10000)
    ->Arg(80000)
    ->Arg(100000)
    ->Arg(160000)
    ->Arg(320000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxesFront)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxesInsidePerspective)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxesAbovePerspective)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresPlan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresAxonometric)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
