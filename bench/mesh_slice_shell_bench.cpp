// Slicing a 200,000-triangle sphere, and shelling: a convex box, finely
// divided non-convex blocks of about 1,500 and 10,000 triangles (few face
// directions), star prisms of 4 to 24 tips (more face directions) and tori
// of 192 and 384 flat faces (four planes at every corner, so eroded).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "mesh/extrude.h"
#include "mesh/slice_shell.h"
#include "model/primitives.h"
#include "solid_fixtures.h"

namespace {

using fixtures::starPrism;
using fixtures::voxelSolid;

// A UV sphere of meridians × (2 bands − 2) triangles.
TriMesh uvSphere(double r, int meridians, int bands) {
    std::vector<Vec3> profile(bands + 1);
    for (int i = 0; i <= bands; ++i) {
        const double phi = i * std::numbers::pi / bands;
        profile[i] = {r * std::sin(phi), 0, -r * std::cos(phi)};
    }
    profile.front() = {0, 0, -r};
    profile.back() = {0, 0, r};
    return revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, meridians);
}

// An L of 16 × 17 × 5 cubes of side 10 without an 8 × 9 corner: 1,460 triangles.
const TriMesh& gridBlock() {
    static const TriMesh mesh = [] {
        std::set<std::array<int, 3>> cells;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 17; ++y)
                for (int z = 0; z < 5; ++z)
                    if (x < 8 || y < 8) cells.insert({x, y, z});
        return voxelSolid(cells, 10);
    }();
    return mesh;
}

void report(benchmark::State& state, const TriMesh& mesh) {
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size() / 3);
}

void shellOf(benchmark::State& state, const TriMesh& solid, double thickness) {
    for (auto _ : state) {
        TriMesh result;
        std::string msg;
        if (!shellSolid(solid, thickness, {}, result, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(result);
    }
    report(state, solid);
}

void shellConvexBox(benchmark::State& state) {
    static const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {100, 60, 0}, 40);
    shellOf(state, box, 5);
}

void shellGridBlock(benchmark::State& state) { shellOf(state, gridBlock(), 4); }

// An L of 48 × 48 × 8 cubes of side 2 without a 24 × 24 corner: 9,984
// triangles, non-convex, few face planes.
const TriMesh& largeBlock() {
    static const TriMesh mesh = [] {
        std::set<std::array<int, 3>> cells;
        for (int x = 0; x < 48; ++x)
            for (int y = 0; y < 48; ++y)
                for (int z = 0; z < 8; ++z)
                    if (x < 24 || y < 24) cells.insert({x, y, z});
        return voxelSolid(cells, 2);
    }();
    return mesh;
}

void shellLargeBlock(benchmark::State& state) { shellOf(state, largeBlock(), 3); }

void shellStarPrism(benchmark::State& state) {
    const TriMesh star = starPrism(static_cast<int>(state.range(0)));
    shellOf(state, star, 3);
}

// A torus of meridians × 8 flat faces (tube radius 15 around 50): curved and
// non-convex, so every face brings its own direction.
void shellTorus(benchmark::State& state) {
    std::vector<Vec3> profile;
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        profile.push_back({50 + 15 * std::cos(a), 0, 15 * std::sin(a)});
    }
    const TriMesh torus =
        revolveProfile(profile, true, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, static_cast<int>(state.range(0)));
    shellOf(state, torus, 2);
}

void sliceSphere(benchmark::State& state) {
    static const TriMesh sphere = uvSphere(1, 400, 251);
    for (auto _ : state) {
        TriMesh front, back;
        std::string msg;
        if (!sliceSolid({&sphere}, {0.1, 0, 0}, {1, 0.2, 0.1}, front, back, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(front);
    }
    report(state, sphere);
}

}  // namespace

BENCHMARK(shellConvexBox)->Unit(benchmark::kMillisecond);
BENCHMARK(shellGridBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(shellLargeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(shellStarPrism)->Arg(4)->Arg(6)->Arg(8)->Arg(12)->Arg(16)->Arg(20)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(shellTorus)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(sliceSphere)->Unit(benchmark::kMillisecond);
