// Throughput of the archive's CRC-32, deflate and inflate on model-like text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "files/codec/deflate.h"

namespace {

// OBJ-like text: vertex lines with varied numbers, compressible about 3:1.
std::string modelText(size_t size) {
    // The fixed seed gives every run the same text, so ratios and speeds can be compared between
    // runs.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> coord(-5000.0, 5000.0);
    std::string s;
    s.reserve(size + 64);
    char line[96];
    int v = 0;
    while (s.size() < size) {
        // The counter v numbers all lines, faces included, and each fourth line is a face naming
        // the three numbers before it: v = 4 writes "f 1 2 3", v = 8 writes "f 5 6 7".
        if (++v % 4 == 0) std::snprintf(line, sizeof line, "f %d %d %d\n", v - 3, v - 2, v - 1);
        else std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", coord(rng), coord(rng), coord(rng));
        s += line;
    }
    // The last line usually runs past the target; cutting it gives exactly the size asked for,
    // perhaps ending mid-line.
    s.resize(size);
    return s;
}

const std::string& sample() {
    // Built on the first call and then shared; the cases call this before their timed loops, so
    // making the 16 MiB is not measured.
    static const std::string s = modelText(size_t(16) << 20);
    return s;
}

void BM_Crc32(benchmark::State& state) {
    const std::string& data = sample();
    for (auto _ : state) benchmark::DoNotOptimize(crc32(data));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_DeflateRaw(benchmark::State& state) {
    const std::string& data = sample();
    size_t packed = 0;
    for (auto _ : state) {
        std::string z = deflateRaw(data);
        packed = z.size();
        benchmark::DoNotOptimize(z.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    // The size comes from the last pass; the 1 avoids dividing by zero if no pass ran.
    state.counters["ratio"] = double(data.size()) / double(packed ? packed : 1);
}

// Bytes processed counts the inflated output.
void BM_InflateRaw(benchmark::State& state) {
    const std::string& data = sample();
    // Packed once, ahead of the loop, so that only inflating is timed.
    const std::string packed = deflateRaw(data);
    for (auto _ : state) {
        std::string out;
        if (!inflateRaw(packed, out, data.size(), size_t(256) << 20)) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

}  // namespace

BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateRaw)->Unit(benchmark::kMillisecond);
