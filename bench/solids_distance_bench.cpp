// The minimum distance between two spheres of 5,000 triangles: 1 apart
// (the boxes prune almost every pair), and one inside the other (the boxes
// overlap, nothing is pruned by them alone).

#include <benchmark/benchmark.h>

#include <string>

#include "solid_fixtures.h"
#include "solids/min_distance.h"

namespace {

void measure(benchmark::State& state, const TriMesh& a, const TriMesh& b) {
    DistanceSet sa, sb;
    addMeshToDistanceSet(a, sa);
    addMeshToDistanceSet(b, sb);
    for (auto _ : state) {
        double d = 0;
        Vec3 pa, pb;
        std::string msg;
        if (!minDistance(sa, sb, kMinDistancePairLimit, d, pa, pb, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(d);
    }
}

// 50 meridians × 50 bands: 5,000 triangles.
TriMesh sphere(Vec3 c, double r) { return fixtures::coarseSphere(c, r, 50, 51); }

void BM_SpheresOneApart(benchmark::State& state) { measure(state, sphere({0, 0, 0}, 10), sphere({21, 0, 0}, 10)); }
BENCHMARK(BM_SpheresOneApart)->Unit(benchmark::kMillisecond);

void BM_SphereInsideSphere(benchmark::State& state) { measure(state, sphere({0, 0, 0}, 10), sphere({1, 0, 0}, 5)); }
BENCHMARK(BM_SphereInsideSphere)->Unit(benchmark::kMillisecond);

}  // namespace
