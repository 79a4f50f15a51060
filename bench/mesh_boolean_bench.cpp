// Booleans of two overlapping spheres at 20,000 and 200,000 triangles each
// (offset on every axis, and aligned: centres at one height, so that their
// rings lie in the same planes), the acceptance check of one piece, and the Nef fallback taken when the
// result is not a 2-manifold.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

// A UV sphere of meridians × (2 bands − 2) triangles.
TriMesh uvSphere(Vec3 c, double r, int meridians, int bands) {
    std::vector<Vec3> profile(bands + 1);
    for (int i = 0; i <= bands; ++i) {
        double phi = i * std::numbers::pi / bands;
        profile[i] = c + Vec3{r * std::sin(phi), 0, -r * std::cos(phi)};
    }
    profile.front() = c - Vec3{0, 0, r};
    profile.back() = c + Vec3{0, 0, r};
    return revolveProfile(profile, false, c, {0, 0, 1}, 2 * std::numbers::pi, meridians);
}

struct SpherePair {
    TriMesh a, b;
};

// 20,000 triangles: 100 meridians, 101 bands; 200,000: 400 meridians, 251 bands.
// B's centre is at (0.6, 0.3, 0.2), or, aligned, at (0.6, 0, 0): there every
// ring of one lies in the plane of a ring of the other, as with solids drawn
// on one plane.
const SpherePair& spherePair(int size, bool aligned) {
    static SpherePair made[2][2];
    static bool ready[2][2] = {};
    SpherePair& pair = made[aligned][size != 0];
    if (!ready[aligned][size != 0]) {
        const int meridians = size == 0 ? 100 : 400, bands = size == 0 ? 101 : 251;
        const Vec3 centre = aligned ? Vec3{0.6, 0, 0} : Vec3{0.6, 0.3, 0.2};
        pair = {uvSphere({0, 0, 0}, 1, meridians, bands), uvSphere(centre, 1, meridians, bands)};
        ready[aligned][size != 0] = true;
    }
    return pair;
}

const SpherePair& spheres(int size) { return spherePair(size, false); }
const SpherePair& alignedSpheres(int size) { return spherePair(size, true); }

// Moves one vertex of the sphere by a hair, so that the bridge meets a mesh
// it has not checked before.
void freshen(TriMesh& mesh, int round) { mesh.vertices.back().z += 1e-12 * (round % 1000 + 1); }

// With fresh set, both spheres are new to the bridge at every iteration
// (a first operation on them, pieces checked); otherwise the same pair is
// combined again (a tool repeating its operation as the pointer moves).
void pairBoolean(benchmark::State& state, const SpherePair& s) {
    const int op = static_cast<int>(state.range(0));
    const bool fresh = state.range(2) != 0;
    TriMesh a = s.a, b = s.b;
    int round = 0;
    TriMesh result;
    for (auto _ : state) {
        if (fresh) {
            freshen(a, ++round);
            freshen(b, round);
        }
        result = TriMesh{};
        std::string msg;
        if (!booleanSolids({&a}, {&b}, op, result, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.counters["triangles"] = static_cast<double>(s.a.triangles.size() / 3);
    // What the last operation gave, so that a change of speed shows it
    // gives the same result.
    state.counters["result_triangles"] = static_cast<double>(result.triangles.size() / 3);
    state.counters["result_volume"] = meshVolume(result);
}

void spheresBoolean(benchmark::State& state) { pairBoolean(state, spheres(static_cast<int>(state.range(1)))); }

void alignedSpheresBoolean(benchmark::State& state) {
    pairBoolean(state, alignedSpheres(static_cast<int>(state.range(1))));
}

void pieceCheck(benchmark::State& state) {
    const SpherePair& s = spheres(static_cast<int>(state.range(0)));
    TriMesh a = s.a;
    int round = 0;
    for (auto _ : state) {
        freshen(a, ++round);
        Solid solid;
        benchmark::DoNotOptimize(manifoldFromMesh(a, solid));
    }
}

// The engine's check of one fresh sphere alone (closed already: the
// self-crossing test and the volume), offset pair's A or aligned pair's B.
void sphereCheck(benchmark::State& state) {
    const bool aligned = state.range(1) != 0;
    const int size = static_cast<int>(state.range(0));
    TriMesh a = aligned ? alignedSpheres(size).b : spheres(size).a;
    int round = 0;
    for (auto _ : state) {
        freshen(a, ++round);
        if (!engineAcceptsManifoldSolid(a)) state.SkipWithError("sphere refused");
    }
}

// The corefinement engine alone, without the piece checks and the welds.
void corefineOnly(benchmark::State& state) {
    const SpherePair& s = spheres(static_cast<int>(state.range(1)));
    const int op = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TriMesh result;
        if (engineCorefine({&s.a}, {&s.b}, op, result) != EngineStatus::Done) state.SkipWithError("corefine failed");
        benchmark::DoNotOptimize(result);
    }
}

TriMesh cube(Vec3 at) { return boxMesh(Plane{}, at, at + Vec3{1, 1, 0}, 1); }

// Two boxes touching along an edge: corefinement refuses, the Nef polyhedra
// unite them.
void edgeTouchingBoxesUnion(benchmark::State& state) {
    const TriMesh a = cube({0, 0, 0}), b = cube({1, 1, 0});
    for (auto _ : state) {
        TriMesh result;
        std::string msg;
        if (!booleanSolids({&a}, {&b}, 0, result, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(result);
    }
}

// The fallback engine alone on two spheres of 2,208 (size 0) or 20,000
// triangles (size 1), to show how it grows with size.
void nefSpheresUnion(benchmark::State& state) {
    const bool large = state.range(0) == 1;
    const TriMesh a = large ? spheres(0).a : sphereMesh(Plane{}, {0, 0, 0}, 1);
    const TriMesh b = large ? spheres(0).b : sphereMesh(Plane{}, {0.6, 0.3, 0.2}, 1);
    for (auto _ : state) {
        TriMesh result;
        if (engineNef({&a}, {&b}, 0, result) != EngineStatus::Done) state.SkipWithError("Nef failed");
        benchmark::DoNotOptimize(result);
    }
}

// Each operation (union, difference, intersection) at both sizes with fresh
// operands, and the union once more on operands already used.
void pairCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"op", "size", "fresh"});
    for (int size : {0, 1}) {
        for (int op : {0, 1, 2}) b->Args({op, size, 1});
        b->Args({0, size, 0});
    }
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(spheresBoolean)->Apply(pairCases);
BENCHMARK(alignedSpheresBoolean)->Apply(pairCases);
BENCHMARK(corefineOnly)->ArgNames({"op", "size"})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(pieceCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(sphereCheck)
    ->ArgNames({"size", "aligned"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(edgeTouchingBoxesUnion)->Unit(benchmark::kMillisecond);
BENCHMARK(nefSpheresUnion)->ArgName("size")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Run with the heap set up as the program sets it up, so that memory met
// for the first time costs what it costs the program.
#include "program_heap_main.h"
