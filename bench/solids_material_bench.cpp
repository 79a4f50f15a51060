// Material, holes and curves on faces on large meshes: a 64-sided hole
// removed through a solid of about 200,000 triangles, a hole opened in a
// flat surface of 20,000 triangles, and 1,000 curve points projected on a
// face of a solid of about 300,000 triangles (a finely divided box top, and
// the cap of a finely divided cylinder), with the face's frame built on
// each call and built once.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "solids/engrave_curves.h"
#include "solids/face_frame.h"
#include "solids/hole_surface.h"
#include "solids/material_add_remove.h"
#include "solids_edit_fixtures.h"

namespace {

std::vector<Vec3> circlePts(Vec3 c, double r, int n) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        pts.push_back(c + Vec3{r * std::cos(a), r * std::sin(a), 0});
    }
    return pts;
}

void BM_HoleThroughLargeSolid(benchmark::State& state) {
    // 128 × 128 quads a face: 196,608 triangles.
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    const std::vector<Vec3> profile = circlePts({50, 50, 100}, 20, 64);
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        if (!addRemoveMaterial(box, {profile}, {0, 0, 1}, 150, false, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(box.triangles.size() / 3);
}
BENCHMARK(BM_HoleThroughLargeSolid)->Unit(benchmark::kMillisecond);

// The same hole on a solid never seen before: a far corner of the top moves
// by a trace before each call, so nothing kept of an earlier call serves.
void BM_HoleThroughLargeSolidFirstCall(benchmark::State& state) {
    TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    const size_t corner = static_cast<size_t>(solids_fixtures::vertexAt(box, {100, 100, 100}));
    const std::vector<Vec3> profile = circlePts({50, 50, 100}, 20, 64);
    // Kept across the runs the benchmark makes of this function, so that
    // no run meets a solid an earlier run has seen.
    static int64_t n = 0;
    for (auto _ : state) {
        box.vertices[corner].x = 100 + 1e-12 * static_cast<double>(++n);
        TriMesh out;
        std::string msg;
        if (!addRemoveMaterial(box, {profile}, {0, 0, 1}, 150, false, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_HoleThroughLargeSolidFirstCall)->Unit(benchmark::kMillisecond);

void BM_HoleInLargeSurface(benchmark::State& state) {
    // 100 × 100 quads on z = 0: 20,000 triangles.
    TriMesh surface;
    const int n = 100;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) surface.vertices.push_back({double(i), double(j), 0});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            surface.triangles.insert(surface.triangles.end(), {a, b, c, a, c, d});
        }
    const std::vector<Vec3> profile = circlePts({50, 50, 0}, 20, 64);
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        if (!openHole(surface, {profile}, out, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(surface.triangles.size() / 3);
}
BENCHMARK(BM_HoleInLargeSurface)->Unit(benchmark::kMillisecond);

// A solid of about 300,000 triangles and a triangle of the face to project
// on: the top of a box of 158 × 158 quads a face (49,928 triangles on the
// top), or the 500-sided cap of a cylinder whose wall has 300 bands.
struct ProjectionCase {
    TriMesh mesh;
    int32_t face = -1;
    double radius = 0;
    Vec3 centre;
};

ProjectionCase projectionCase(int which) {
    ProjectionCase c;
    if (which == 0) {
        c.mesh = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {158, 158, 158});
        c.centre = {50, 50, 120};
    } else {
        c.mesh = solids_fixtures::ringedCylinder(50, 100, 500, 300);
        c.centre = {0, 0, 120};
    }
    c.face = solids_fixtures::triangleFacing(c.mesh, {0, 0, 1});
    c.radius = 40;
    return c;
}

void BM_ProjectOnLargeSolidFace(benchmark::State& state) {
    const ProjectionCase c = projectionCase(static_cast<int>(state.range(0)));
    const std::vector<PointCurve> curves{{circlePts(c.centre, c.radius, 1000), true}};
    for (auto _ : state) {
        std::vector<PointCurve> out;
        std::string msg;
        if (!projectCurvesOnFace(c.mesh, c.face, curves, {0, 0, -1}, out, nullptr, msg))
            state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = static_cast<double>(c.mesh.triangles.size() / 3);
}
BENCHMARK(BM_ProjectOnLargeSolidFace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ProjectOnPreparedFrame(benchmark::State& state) {
    const ProjectionCase c = projectionCase(static_cast<int>(state.range(0)));
    const std::vector<PointCurve> curves{{circlePts(c.centre, c.radius, 1000), true}};
    FaceFrame frame;
    std::string msg;
    if (!faceContour(c.mesh, c.face, frame, msg)) {
        state.SkipWithError(msg.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<PointCurve> out;
        if (!projectCurvesOnFrame(frame, curves, {0, 0, -1}, out, nullptr, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ProjectOnPreparedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EngraveOnLargeSolidFace(benchmark::State& state) {
    const ProjectionCase c = projectionCase(1);
    const std::vector<PointCurve> curves{{circlePts(c.centre, 20, 64), true}};
    for (auto _ : state) {
        TriMesh out;
        std::string msg;
        if (!engraveCurves(c.mesh, c.face, curves, {0, 0, -1}, out, nullptr, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_EngraveOnLargeSolidFace)->Unit(benchmark::kMillisecond);

}  // namespace

// Run with the heap set up as the program sets it up, so that memory met
// for the first time costs what it costs the program.
#include "program_heap_main.h"
