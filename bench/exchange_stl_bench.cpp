// Binary STL of 1,000,000 triangles: writing, and reading with the vertices
// welded. Throughput is reported in bytes of STL per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "files/stl_io.h"
#include "model/document.h"

namespace {

// A wavy sheet of 500 × 1000 quads: 1,000,000 triangles sharing 501,501
// vertices, at coordinates of a real part (hundreds of millimetres).
TriMesh wavySheet() {
    TriMesh m;
    const int nx = 1000, ny = 500;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            m.vertices.push_back({i * 0.7, j * 0.9, 20 * std::sin(i * 0.05) * std::cos(j * 0.03)});
    auto id = [&](int i, int j) { return static_cast<int32_t>(j * (nx + 1) + i); };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            m.triangles.insert(m.triangles.end(),
                               {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    return m;
}

const Document& bigModel() {
    static const Document doc = [] {
        Document d;
        Object o;
        o.isMesh = true;
        o.mesh = wavySheet();
        d.add(o);
        return d;
    }();
    return doc;
}

void BM_StlWrite(benchmark::State& state) {
    const Document& doc = bigModel();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string stl = writeStl(doc, false, nullptr);
        bytes = stl.size();
        benchmark::DoNotOptimize(stl.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_StlWrite)->Unit(benchmark::kMillisecond);

void BM_StlReadWelded(benchmark::State& state) {
    const std::string stl = writeStl(bigModel(), false, nullptr);
    size_t vertices = 0;
    for (auto _ : state) {
        TriMesh m;
        benchmark::DoNotOptimize(readStl(stl, m));
        vertices = m.vertices.size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetBytesProcessed(static_cast<int64_t>(stl.size() * state.iterations()));
}
BENCHMARK(BM_StlReadWelded)->Unit(benchmark::kMillisecond);

}  // namespace
