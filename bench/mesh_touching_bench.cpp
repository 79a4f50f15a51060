// Booleans of a solid that touches itself along an edge (a ring of cubes
// whose ends meet there), on the exact engine, which builds such a part from
// its copies moved apart and the thin lenses the moves swept, and through
// booleanSolids as a person's operation runs. The ring comes with its faces
// divided (refine 3: 540 triangles, 4: 960) or with a sphere of 40 × 26
// (1040 triangles) added on one of its cubes.

#include <benchmark/benchmark.h>

#include <array>
#include <set>
#include <string>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "model/primitives.h"
#include "solid_fixtures.h"

namespace {

TriMesh box(Vec3 lo, Vec3 hi) { return boxMesh(Plane{}, lo, {hi.x, hi.y, lo.z}, hi.z - lo.z); }

// The ring split along its touching edge, as a boolean's result keeps it.
// refine 0: the ring of whole cubes with the sphere added.
TriMesh touchingRing(int refine) {
    const std::set<std::array<int, 3>> ring = {{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {-1, 2, 0},
                                               {0, 2, 0}, {1, 2, 0},  {1, 1, 0}};
    const int n = refine > 0 ? refine : 1;
    std::set<std::array<int, 3>> cells;
    for (const auto& c : ring)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) cells.insert({c[0] * n + i, c[1] * n + j, c[2] * n + k});
    TriMesh part = fixtures::voxelSolid(cells, 1.0 / n);
    weldVertices(part, 1e-9);
    splitNonManifold(part);
    if (refine > 0) return part;
    const TriMesh ball = fixtures::coarseSphere({-0.5, 1.5, 1}, 0.6, 40, 14);
    TriMesh joined;
    std::string msg;
    return booleanSolids({&part}, {&ball}, BoolUnion, joined, msg) ? joined : TriMesh{};
}

// A box over the touching edge, half in the two cubes that meet there.
TriMesh acrossEdge() { return box({0.5, 0.5, 0.25}, {1.5, 1.5, 0.75}); }

void touchingNef(benchmark::State& state) {
    const TriMesh part = touchingRing(static_cast<int>(state.range(0))), across = acrossEdge();
    if (part.triangles.empty() || partsTouchOnlyEachOther(part)) {
        state.SkipWithError("the ring does not touch itself");
        return;
    }
    TriMesh out;
    for (auto _ : state)
        if (engineNef({&part}, {&across}, BoolUnion, out) != EngineStatus::Done) {
            state.SkipWithError("Nef failed");
            return;
        }
    state.counters["triangles"] = static_cast<double>(part.triangles.size() / 3);
    state.counters["volume"] = meshVolume(out);
}

void touchingBoolean(benchmark::State& state) {
    const TriMesh part = touchingRing(static_cast<int>(state.range(0))), across = acrossEdge();
    TriMesh out;
    for (auto _ : state) {
        std::string msg;
        if (!booleanSolids({&part}, {&across}, BoolUnion, out, msg)) {
            state.SkipWithError(msg.c_str());
            return;
        }
    }
    state.counters["triangles"] = static_cast<double>(part.triangles.size() / 3);
    state.counters["volume"] = meshVolume(out);
}

}  // namespace

BENCHMARK(touchingNef)->Arg(3)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(touchingBoolean)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
