// Speed of the mesh basics on a large sphere and of the primitive generators.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "model/primitives.h"
#include "model/trimesh.h"

namespace {

// Times welding, the closed check and outward orientation on a sphere of a million triangles, and
// the building of that sphere and of five small primitives. The sphere is turned inside out once
// and kept, and the unshared-corner version is derived from it, so the mesh benchmarks start from
// the same geometry. Benchmarks that alter a mesh copy the kept one with the clock paused, while
// those that only read or generate need no pause.
constexpr double kPi = std::numbers::pi;

// A sphere of exactly 1,000,000 triangles: 1000 meridians, 502 profile points.
TriMesh bigSphere() {
    std::vector<Vec3> profile(502);
    for (int i = 0; i < 502; ++i) {
        // Dividing by 501, one less than the point count, makes the last index land on the far
        // pole: i = 0 gives phi 0 and i = 501 gives pi.
        double phi = i * kPi / 501;
        profile[i] = {100 * std::sin(phi), 0, -100 * std::cos(phi)};
    }
    // sin(kPi) is about 1e-16 in floating point rather than zero, so the poles are written out to
    // lie exactly on the axis.
    profile.front() = {0, 0, -100};
    profile.back() = {0, 0, 100};
    return revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * kPi, 1000);
}

// The same sphere inside out.
const TriMesh& insideOutSphere() {
    static const TriMesh m = [] {
        TriMesh s = bigSphere();
        // Swapping two corners reverses the winding, (a, b, c) becoming (a, c, b), and leaves the
        // vertices untouched.
        for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) std::swap(s.triangles[t + 1], s.triangles[t + 2]);
        return s;
    }();
    return m;
}

// Every triangle with its own three corners, as an STL file delivers it.
const TriMesh& sphereSoup() {
    static const TriMesh m = [] {
        const TriMesh& s = insideOutSphere();
        TriMesh soup;
        soup.vertices.reserve(s.triangles.size());
        for (int32_t i : s.triangles) {
            // The index is taken before the vertex is added, so it names the one about to be
            // pushed. Indices therefore run 0, 1, 2 and so on, up to 3,000,000 vertices for the
            // million triangles.
            soup.triangles.push_back(static_cast<int32_t>(soup.vertices.size()));
            soup.vertices.push_back(s.vertices[i]);
        }
        return soup;
    }();
    return m;
}

void runPipeline(benchmark::State& state, const TriMesh& src) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each round needs a fresh copy, since welding and orienting change the mesh in place and
        // a second round would otherwise start from finished work.
        TriMesh m = src;
        state.ResumeTiming();
        weldVertices(m, 1e-9);
        bool closed = isClosedMesh(m);
        orientOutward(m);
        benchmark::DoNotOptimize(closed);
        benchmark::DoNotOptimize(m.triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(src.triangles.size() / 3);
}

void BM_WeldClosedOrient_IndexedSphere1M(benchmark::State& state) { runPipeline(state, insideOutSphere()); }
void BM_WeldClosedOrient_SoupSphere1M(benchmark::State& state) { runPipeline(state, sphereSoup()); }

void BM_Weld_SoupSphere1M(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TriMesh m = sphereSoup();
        state.ResumeTiming();
        weldVertices(m, 1e-9);
        benchmark::DoNotOptimize(m.vertices.data());
    }
}

void BM_IsClosed_Sphere1M(benchmark::State& state) {
    const TriMesh& m = insideOutSphere();
    // The check only reads the mesh, so all rounds share the kept one.
    for (auto _ : state) benchmark::DoNotOptimize(isClosedMesh(m));
}

void BM_OrientOutward_Sphere1M(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TriMesh m = insideOutSphere();
        state.ResumeTiming();
        orientOutward(m);
        benchmark::DoNotOptimize(m.triangles.data());
    }
}

void BM_BigSphereGeneration(benchmark::State& state) {
    for (auto _ : state) {
        TriMesh m = bigSphere();
        benchmark::DoNotOptimize(m.triangles.data());
    }
}

const Plane kTilted = planeFrameFromNormal({1, 2, 3}, {0.3, -0.4, 0.8});

void BM_Box(benchmark::State& state) {
    // The temporary mesh lives until the end of the full expression, so the pointer is still valid
    // inside DoNotOptimize, and both building and freeing the mesh are timed.
    for (auto _ : state) benchmark::DoNotOptimize(boxMesh(kTilted, {0, 0, 0}, {3, 4, 0}, -5).triangles.data());
}
void BM_Sphere(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sphereMesh(kTilted, {1, 2, 3}, 10).triangles.data());
}
void BM_Cylinder(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cylinderMesh(kTilted, {1, 2, 3}, 10, 20).triangles.data());
}
void BM_Cone(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(coneMesh(kTilted, {1, 2, 3}, 10, 20).triangles.data());
}
void BM_Torus(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(torusMesh(kTilted, {1, 2, 3}, 10, 3).triangles.data());
}

}  // namespace

BENCHMARK(BM_WeldClosedOrient_IndexedSphere1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldClosedOrient_SoupSphere1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weld_SoupSphere1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsClosed_Sphere1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrientOutward_Sphere1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BigSphereGeneration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Box)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Torus)->Unit(benchmark::kMicrosecond);
