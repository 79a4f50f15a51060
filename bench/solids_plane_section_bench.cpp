// A plane section of a 200,000-triangle sphere through its centre: one
// closed curve of 400 points fitted with arcs.

#include <benchmark/benchmark.h>

#include "solid_fixtures.h"
#include "solids/plane_section.h"

namespace {

void BM_SectionFineSphere(benchmark::State& state) {
    const TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 50, 400, 251);
    Plane plane;
    plane.origin = {0, 0, 3};
    size_t curves = 0;
    for (auto _ : state) {
        const std::vector<Polyline2> out = sectionCurves({&sphere}, plane);
        curves = out.size();
        benchmark::DoNotOptimize(out);
    }
    if (curves != 1) state.SkipWithError("expected one curve");
    state.counters["triangles"] = static_cast<double>(sphere.triangles.size() / 3);
}
BENCHMARK(BM_SectionFineSphere)->Unit(benchmark::kMillisecond);

}  // namespace
