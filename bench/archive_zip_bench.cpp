// Writing then reading a project archive of about 50 MB of model and sheets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "files/codec/zip_archive.h"

namespace {

std::string objText(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-5000.0, 5000.0);
    std::string s;
    s.reserve(size + 64);
    char line[96];
    int v = 0;
    while (s.size() < size) {
        if (++v % 4 == 0) std::snprintf(line, sizeof line, "f %d %d %d\n", v - 3, v - 2, v - 1);
        else std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", coord(rng), coord(rng), coord(rng));
        s += line;
    }
    s.resize(size);
    return s;
}

const std::vector<ZipEntry>& project() {
    static const std::vector<ZipEntry> entries = [] {
        std::string svg;
        while (svg.size() < (size_t(5) << 20))
            svg += "<path d=\"M 10.5 20 L 30 40.25 L 55.125 12\" data-fendro=\"curva\" stroke-width=\"0.35\"/>\n";
        return std::vector<ZipEntry>{{"modelo.obj", objText(size_t(45) << 20, 1)},
                                     {"laminas.svg", svg},
                                     {"proyecto.json", "{\"version\":\"0.8\"}"}};
    }();
    return entries;
}

size_t projectBytes() {
    size_t n = 0;
    for (const ZipEntry& e : project()) n += e.data.size();
    return n;
}

// CPU time of every thread of the process, in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The CPU column is the calling thread's alone; process_cpu_ms is the CPU
// time of all the threads of one save, which on a loaded machine says more
// than the wall time.
void BM_WriteZip50MB(benchmark::State& state) {
    size_t archive = 0;
    project();  // the entries are made once, outside the timed loop
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        std::string z = writeZip(project());
        archive = z.size();
        benchmark::DoNotOptimize(z.data());
    }
    state.counters["process_cpu_ms"] = (processCpuMs() - cpuBefore) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(projectBytes()));
    state.counters["archive_MB"] = double(archive) / 1e6;
}

void BM_ReadZip50MB(benchmark::State& state) {
    const std::string z = writeZip(project());
    for (auto _ : state) {
        std::vector<ZipEntry> out;
        std::string msg;
        if (!readZip(z, out, msg)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(projectBytes()));
}

}  // namespace

BENCHMARK(BM_WriteZip50MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadZip50MB)->Unit(benchmark::kMillisecond);
