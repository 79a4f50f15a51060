// Binary STL of 1,000,000 triangles: writing, and reading with the vertices
// welded; and the 200,000-triangle sphere as the import command reads it,
// the file read from disk included. Throughput is reported in bytes of STL
// per second. The process takes its memory as the program does
// (tuneStartupMemory, first thing in main there): blocks below 32 MiB come
// from the heap and freed ones stay for reuse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>

#include "app/start/startup_memory.h"
#include "files/stl_io.h"
#include "model/document.h"
#include "platform/files.h"

namespace {

// Before main, while the process has no other thread.
[[maybe_unused]] const bool kProgramMemory = (tuneStartupMemory(), true);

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

namespace {

// A closed sphere of 200,000 triangles (400 meridians, 251 bands), every
// triangle with its own three corners as an STL file holds them, written
// once to a file of the temporary folder (10 MB).
const std::string& sphereFile() {
    static const std::string path = [] {
        const int meridians = 400, bands = 251;
        auto at = [&](int i, int j) {
            const double th = std::numbers::pi * j / bands, ph = 2 * std::numbers::pi * (i % meridians) / meridians;
            return Vec3{60 * std::sin(th) * std::cos(ph) + 12.5, 60 * std::sin(th) * std::sin(ph) - 7.25,
                        60 * std::cos(th) + 30};
        };
        std::string stl(kStlHeaderText);
        stl.resize(84, ' ');
        uint32_t count = 0;
        auto putFloat = [&](double v) {
            const float f = static_cast<float>(v);
            stl.append(reinterpret_cast<const char*>(&f), 4);
        };
        auto triangle = [&](Vec3 a, Vec3 b, Vec3 c) {
            for (int k = 0; k < 3; ++k) putFloat(0);
            for (Vec3 p : {a, b, c}) {
                putFloat(p.x);
                putFloat(p.y);
                putFloat(p.z);
            }
            stl.append(2, '\0');
            ++count;
        };
        for (int j = 0; j < bands; ++j)
            for (int i = 0; i < meridians; ++i) {
                const Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                if (j > 0) triangle(a, c, b);
                if (j < bands - 1) triangle(a, d, c);
            }
        std::memcpy(stl.data() + 80, &count, 4);
        const std::string p = "/tmp/fendro_stl_bench_" + std::to_string(::getpid()) + ".stl";
        writeFileAtomic(p, stl);
        return p;
    }();
    return path;
}

// The file read from disk and welded, as the import command does it.
void BM_StlReadFile200k(benchmark::State& state) {
    const std::string& path = sphereFile();
    size_t bytes = 0, vertices = 0, triangles = 0;
    for (auto _ : state) {
        TriMesh m;
        benchmark::DoNotOptimize(readStlFile(path, m));
        vertices = m.vertices.size();
        triangles = m.triangles.size() / 3;
    }
    bytes = static_cast<size_t>(std::filesystem::file_size(path));
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_StlReadFile200k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file read alone, for comparison: what the read above costs before
// any parsing.
void BM_StlFileReadOnly200k(benchmark::State& state) {
    const std::string& path = sphereFile();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string data;
        readFileText(path, data);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_StlFileReadOnly200k)->Unit(benchmark::kMillisecond)->UseRealTime();

// Removes the file at exit.
struct RemoveFile {
    ~RemoveFile() { std::remove(("/tmp/fendro_stl_bench_" + std::to_string(::getpid()) + ".stl").c_str()); }
} gRemoveFile;

}  // namespace
