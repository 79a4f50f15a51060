// Triangulation of a large region: an outline of 10,000 points with 100
// holes, through the plain triangulator and through the fill of closed
// curves (which also groups and nests the loops).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "mesh/triangulate.h"
#include "model/planar_fill.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<Vec2> wavyCircle(Vec2 c, double r, double wave, int n) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        double rr = r + wave * std::sin(37 * a);
        p.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    return p;
}

std::vector<std::vector<Vec2>> region() {
    std::vector<std::vector<Vec2>> polys{wavyCircle({0, 0}, 1000, 20, 10000)};
    // 100 holes, clockwise, in a 10 × 10 grid well inside the outline.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            auto hole = wavyCircle({-600.0 + 130 * i, -600.0 + 130 * j}, 40, 5, 64);
            std::reverse(hole.begin(), hole.end());
            polys.push_back(std::move(hole));
        }
    }
    return polys;
}

void BM_TriangulatePolygonWithHoles(benchmark::State& state) {
    auto polys = region();
    std::vector<int32_t> tris;
    for (auto _ : state) {
        tris.clear();
        bool ok = triangulatePolygons(polys, tris);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["triangles"] = static_cast<double>(tris.size() / 3);
}
BENCHMARK(BM_TriangulatePolygonWithHoles)->Unit(benchmark::kMillisecond);

void BM_FillClosedCurvesWithHoles(benchmark::State& state) {
    std::vector<std::vector<Vec3>> curves;
    for (const auto& poly : region()) {
        curves.emplace_back();
        for (Vec2 p : poly) curves.back().push_back({p.x, p.y, 5});
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        std::string error;
        TriMesh m = fillClosedCurves(curves, error);
        triangles = m.triangles.size() / 3;
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_FillClosedCurvesWithHoles)->Unit(benchmark::kMillisecond);

// Loops of one triangle each, as the open borders of a mesh whose triangles
// share no vertex: half lie flat in one plane, the others on planes that
// all differ, as the faces of a curved surface do.
void BM_FindPlanarRegionsManyTriangles(benchmark::State& state) {
    auto n = static_cast<int>(state.range(0));
    std::vector<std::vector<Vec3>> loops;
    for (int i = 0; i < n; ++i) {
        double a = i * 1e-3;
        Vec3 normal = i % 2 ? Vec3{0, 0, 1} : vecNormalize(Vec3{std::cos(a), std::sin(a), 1});
        Plane pl = planeFrameFromNormal({0, 0, 0}, normal);
        double x = i % 300, y = i / 300;
        loops.push_back({pl.u * x + pl.v * y, pl.u * (x + 0.5) + pl.v * y, pl.u * x + pl.v * (y + 0.5)});
    }
    std::size_t regions = 0;
    for (auto _ : state) {
        auto found = findPlanarRegions(loops, 1e-6);
        regions = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["regions"] = static_cast<double>(regions);
}
BENCHMARK(BM_FindPlanarRegionsManyTriangles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A curve with a comb of spikes along one side, as a badly traced outline
// may have: every tooth is cleaned away before the fill.
void BM_FillCombOfSpikes(benchmark::State& state) {
    auto teeth = static_cast<int>(state.range(0));
    std::vector<Vec3> comb;
    for (int i = 0; i < teeth; ++i)
        for (Vec3 p : {Vec3{double(i), 0, 0}, Vec3{double(i), 1, 0}, Vec3{double(i), 0, 0}}) comb.push_back(p);
    for (Vec3 p : {Vec3{double(teeth), 0, 0}, Vec3{double(teeth), -1, 0}, Vec3{0, -1, 0}}) comb.push_back(p);
    std::size_t triangles = 0;
    for (auto _ : state) {
        std::string error;
        TriMesh m = fillClosedCurves({comb}, error);
        triangles = m.triangles.size() / 3;
        benchmark::DoNotOptimize(m.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_FillCombOfSpikes)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
