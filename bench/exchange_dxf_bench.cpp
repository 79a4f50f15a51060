// DXF R2000 writing of a 1,000,000-triangle mesh (model space, 3DFACE
// entities) and of a sheet of 100,000 polylines (paper space).
#include <benchmark/benchmark.h>

#include <cmath>

#include "files/dxf/dxf_r2000.h"
#include "model/document.h"

namespace {

// Builds a grid of 1001 × 501 = 501,501 shared vertices; its 1000 × 500 quads give two triangles
// each.
TriMesh wavySheet() {
    TriMesh m;
    const int nx = 1000, ny = 500;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            m.vertices.push_back({i * 0.7, j * 0.9, 20 * std::sin(i * 0.05) * std::cos(j * 0.03)});
    // Must match the order of the pushes above, row by row with nx + 1 vertices a row: id(2, 1) is
    // 1001 + 2 = 1003.
    auto id = [&](int i, int j) { return static_cast<int32_t>(j * (nx + 1) + i); };
    // Both triangles of a quad share the diagonal from (i, j) to (i + 1, j + 1) and wind the same
    // way.
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            m.triangles.insert(m.triangles.end(),
                               {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    return m;
}

void BM_DxfR2000Mesh(benchmark::State& state) {
    Document model;
    Object o;
    o.isMesh = true;
    o.mesh = wavySheet();
    model.add(o);
    Document sheets;
    sheets.holdsSheets = true;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string dxf = writeProjectDxf(model, sheets);
        bytes = dxf.size();
        benchmark::DoNotOptimize(dxf.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    // The last pass's size stands for every pass, since the documents don't change between passes.
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_DxfR2000Mesh)->Unit(benchmark::kMillisecond);

void BM_DxfR2000SheetPolylines(benchmark::State& state) {
    Document sheets;
    sheets.holdsSheets = true;
    for (int i = 0; i < 100000; ++i) {
        Object o;
        // The integer division gives the row: i = 401 lands at x = 1.05, y = 1.2. Each outline is
        // 0.9 × 1.0, so neighbours stay apart.
        double x = (i % 400) * 1.05, y = (i / 400) * 1.2;
        o.points = {{x, y, 0}, {x + 0.5, y + 0.1, 0}, {x + 0.9, y + 0.8, 0}, {x + 0.2, y + 1.0, 0}};
        // Even ones are closed and odd ones open, 50,000 of each.
        o.closed = (i % 2) == 0;
        sheets.add(o);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::string dxf = writeSheetDxf(sheets);
        bytes = dxf.size();
        benchmark::DoNotOptimize(dxf.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_DxfR2000SheetPolylines)->Unit(benchmark::kMillisecond);

}  // namespace
