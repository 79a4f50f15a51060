// Chains of booleans where each result is fed into the next: drilling 50
// cylinders one by one through a plate (the whole chain and its slowest
// step), the union of 50 overlapping spheres one by one, and random chains
// of boxes, cylinders and spheres (200 of each of three kinds, 50 of the
// fourth, finely divided on a grid) checked against the
// volumes of the same chains computed exactly throughout.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "solid_fixtures.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// CPU seconds of the whole process (every thread): on a loaded machine the
// wall clock also counts the time other programs held the cores.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void drillChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<TriMesh> drills;
    for (int k = 0; k < n; ++k) drills.push_back(fixtures::drill(k));
    double slowest = 0, slowestCpu = 0, chainCpu = 0;
    TriMesh plate;
    for (auto _ : state) {
        plate = fixtures::drillPlate();
        const double chainStart = cpuSeconds();
        for (int k = 0; k < n; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = cpuSeconds();
            TriMesh next;
            std::string msg;
            if (!booleanSolids({&plate}, {&drills[k]}, BoolDifference, next, msg)) {
                state.SkipWithError(msg.c_str());
                return;
            }
            slowestCpu = std::max(slowestCpu, cpuSeconds() - c0);
            slowest = std::max(slowest, secondsSince(t0));
            plate = std::move(next);
        }
        chainCpu = cpuSeconds() - chainStart;
    }
    state.counters["chain_cpu_ms"] = chainCpu * 1e3;
    state.counters["slowest_step_ms"] = slowest * 1e3;
    state.counters["slowest_step_cpu_ms"] = slowestCpu * 1e3;
    state.counters["triangles"] = static_cast<double>(plate.triangles.size() / 3);
    state.counters["volume_error"] =
        std::fabs(meshVolume(plate) - fixtures::drilledPlateVolume(n)) / fixtures::drilledPlateVolume(n);
}

void sphereChain(benchmark::State& state) {
    const int n = 50;
    std::vector<TriMesh> spheres;
    for (int k = 0; k < n; ++k) spheres.push_back(fixtures::chainSphere(k, 48, 24));
    double slowest = 0;
    TriMesh all;
    for (auto _ : state) {
        all = spheres[0];
        for (int k = 1; k < n; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            TriMesh next;
            std::string msg;
            if (!booleanSolids({&all}, {&spheres[k]}, BoolUnion, next, msg)) {
                state.SkipWithError(msg.c_str());
                return;
            }
            slowest = std::max(slowest, secondsSince(t0));
            all = std::move(next);
        }
    }
    state.counters["slowest_step_ms"] = slowest * 1e3;
    state.counters["triangles"] = static_cast<double>(all.triangles.size() / 3);
}

// The exact chain's volumes, computed in a child process: should CGAL's Nef
// polyhedra ever break on a chain, the run goes on. Empty when the exact
// chain failed (the Nef structure could not complete an overlay) or the
// child did.
std::vector<double> exactVolumesApart(const std::vector<const TriMesh*>& operands, const std::vector<int32_t>& ops) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::vector<double> v = engineExactChainVolumes(operands, ops);
        const size_t bytes = v.size() * sizeof(double);
        size_t done = 0;
        while (done < bytes) {
            const ssize_t n = write(fds[1], reinterpret_cast<const char*>(v.data()) + done, bytes - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<char> got;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.insert(got.end(), buffer, buffer + n);
    close(fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<double> v(got.size() / sizeof(double));
    std::memcpy(v.data(), got.data(), v.size() * sizeof(double));
    return v;
}

// A hash of the mesh's exact contents, so that two builds' chains can be
// told to give the same results (FENDRO_CHAIN_HASHES set: one line a chain).
uint64_t contentsHash(const TriMesh& m) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    for (const Vec3& v : m.vertices)
        for (double c : {v.x, v.y, v.z}) {
            uint64_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            mix(bits);
        }
    for (int32_t i : m.triangles) mix(static_cast<uint32_t>(i));
    return h;
}

// A diagnostic run: FENDRO_CHAINS="first:count" keeps to those chains of
// each kind, and FENDRO_CHAIN_DUMP=folder writes the two operands of every
// failed step and of every step over 1 s there (kind_chain_step_a.txt and _b.txt: the vertex count, the
// coordinates in hexadecimal floating point so that they read back exactly,
// the triangle count and the corner indices); FENDRO_CHAIN_HASHES set
// prints a hash of every chain's results (see contentsHash), and set to
// "steps" also each step's result's hash, volume, size and CPU time.
struct ChainRange {
    int first = 0, count = -1;
};

ChainRange chainRange() {
    ChainRange r;
    if (const char* s = std::getenv("FENDRO_CHAINS")) std::sscanf(s, "%d:%d", &r.first, &r.count);
    return r;
}

void dumpMesh(const TriMesh& m, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "%zu\n", m.vertices.size());
    for (const Vec3& v : m.vertices) std::fprintf(f, "%a %a %a\n", v.x, v.y, v.z);
    std::fprintf(f, "%zu\n", m.triangles.size() / 3);
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        std::fprintf(f, "%d %d %d\n", m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]);
    std::fclose(f);
}

void dumpStep(int kind, int chain, int step, const TriMesh& a, const TriMesh& b) {
    const char* folder = std::getenv("FENDRO_CHAIN_DUMP");
    if (!folder) return;
    const std::string base =
        std::string(folder) + "/" + std::to_string(kind) + "_" + std::to_string(chain) + "_" + std::to_string(step);
    dumpMesh(a, base + "_a.txt");
    dumpMesh(b, base + "_b.txt");
}

// Reads a mesh written by dumpMesh; false when the file is missing or short.
bool readMesh(const std::string& path, TriMesh& m) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    size_t nv = 0, nt = 0;
    bool ok = std::fscanf(f, "%zu", &nv) == 1 && nv < (size_t{1} << 28);
    for (size_t i = 0; ok && i < nv; ++i) {
        Vec3 v;
        ok = std::fscanf(f, "%la %la %la", &v.x, &v.y, &v.z) == 3;
        m.vertices.push_back(v);
    }
    ok = ok && std::fscanf(f, "%zu", &nt) == 1 && nt < (size_t{1} << 28);
    for (size_t t = 0; ok && t < 3 * nt; ++t) {
        int i = 0;
        ok = std::fscanf(f, "%d", &i) == 1 && i >= 0 && static_cast<size_t>(i) < nv;
        m.triangles.push_back(i);
    }
    std::fclose(f);
    return ok;
}

// One dumped step run alone: FENDRO_CHAIN_STEP="folder/kind_chain_step:op"
// reads that step's two operands (see dumpStep) and runs the operation
// `FENDRO_CHAIN_STEP_RUNS` times (once by default); skipped when unset.
void dumpedStep(benchmark::State& state) {
    const char* spec = std::getenv("FENDRO_CHAIN_STEP");
    if (!spec) {
        state.SkipWithError("FENDRO_CHAIN_STEP not set");
        return;
    }
    std::string base = spec;
    int op = 0;
    const size_t colon = base.rfind(':');
    if (colon != std::string::npos) {
        op = std::atoi(base.c_str() + colon + 1);
        base.resize(colon);
    }
    TriMesh a, b;
    if (!readMesh(base + "_a.txt", a) || !readMesh(base + "_b.txt", b)) {
        state.SkipWithError("cannot read the dumped operands");
        return;
    }
    const int runs = std::getenv("FENDRO_CHAIN_STEP_RUNS") ? std::atoi(std::getenv("FENDRO_CHAIN_STEP_RUNS")) : 1;
    double cpu = 0, volume = 0;
    bool ok = false;
    for (auto _ : state)
        for (int r = 0; r < runs; ++r) {
            TriMesh next;
            std::string msg;
            const double c0 = cpuSeconds();
            ok = booleanSolids({&a}, {&b}, op, next, msg);
            cpu = cpuSeconds() - c0;
            volume = meshVolume(next);
            std::fprintf(stderr, "step %s op %d: %s, %.3f s cpu, volume %.12g, %zu triangles\n", base.c_str(), op,
                         ok ? "done" : msg.c_str(), cpu, volume, next.triangles.size() / 3);
        }
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["volume"] = volume;
    state.counters["ok"] = ok;
}

// Random chains of 40 steps cycling union, difference and intersection; an
// empty result starts the chain afresh from the step's operand. The operands
// (a box, then spheres, cylinders and boxes) lie at random places (kind 0),
// on whole units (kind 1: shared faces, edges and corners, as on a grid) or
// on half units (kind 2), or on whole units with the program's own finely
// divided cylinders and spheres (kind 3). Counts the chains that ran to the end, the steps
// that failed for another reason than an empty result, results the engine
// would refuse, and volumes more than 1e-6 (relative) off the exact chain's;
// and the slow steps: those over 0.5 s, 1 s and 2 s (CPU time of the whole
// process, which a busy machine does not inflate), and the slowest, whose
// chain and step go to the error stream.
void randomChains(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(1)), steps = 40;
    const ChainRange range = chainRange();
    const int first = range.first;
    const int chains = range.count >= 0 ? first + range.count : static_cast<int>(state.range(0));
    double failed = 0, invalid = 0, off = 0, worst = 0, count = 0, finished = 0, slowest = 0, referenceLost = 0;
    double overHalf = 0, overOne = 0, overTwo = 0, slowestCpu = 0;
    int slowestChain = -1, slowestStep = -1;
    for (auto _ : state) {
        for (int c = first; c < chains; ++c) {
            fixtures::ChainOperands free(static_cast<uint32_t>(c), kind == 1 || kind == 3, kind == 3);
            fixtures::RandomSolids half(1000 + static_cast<uint32_t>(c));
            auto nextOperand = [&] { return kind == 2 ? half.next() : free.next(); };
            std::vector<TriMesh> operands;
            std::vector<int32_t> ops = {-1};
            std::vector<double> volumes;
            operands.push_back(nextOperand());
            TriMesh current = operands[0];
            volumes.push_back(meshVolume(current));
            bool clean = true;
            uint64_t hashes = 0xcbf29ce484222325ull;
            for (int k = 1; k <= steps; ++k) {
                operands.push_back(nextOperand());
                const int32_t op = (k - 1) % 3;
                TriMesh next;
                std::string msg;
                const auto t0 = std::chrono::steady_clock::now();
                const double c0 = cpuSeconds();
                const bool ok = booleanSolids({&current}, {&operands.back()}, op, next, msg);
                slowest = std::max(slowest, secondsSince(t0));
                const double cpu = cpuSeconds() - c0;
                overHalf += cpu > 0.5;
                overOne += cpu > 1;
                overTwo += cpu > 2;
                if (cpu > 1) dumpStep(kind, c, k, current, operands.back());
                if (cpu > 0.5)
                    std::fprintf(stderr, "kind %d chain %d step %d op %d: %.2f s (%zu + %zu triangles)\n", kind, c, k,
                                 op, cpu, current.triangles.size() / 3, operands.back().triangles.size() / 3);
                if (cpu > slowestCpu) {
                    slowestCpu = cpu;
                    slowestChain = c;
                    slowestStep = k;
                }
                if (ok) {
                    if (!engineAcceptsSolid(next) && !engineAcceptsTouchingSolid(next)) {
                        ++invalid;
                        std::fprintf(stderr, "kind %d chain %d step %d op %d: invalid result\n", kind, c, k, op);
                    }
                    current = std::move(next);
                    ops.push_back(op);
                } else {
                    if (msg != "El resultado está vacío.") {
                        ++failed;
                        std::fprintf(stderr, "kind %d chain %d step %d op %d: %s\n", kind, c, k, op, msg.c_str());
                        dumpStep(kind, c, k, current, operands.back());
                        clean = false;
                        current = operands.back();
                        ops.push_back(-1);
                    } else {
                        // Empty, which the exact chain must confirm; then
                        // afresh from the same operand.
                        ops.push_back(op);
                        volumes.push_back(0);
                        TriMesh again = operands.back();
                        operands.push_back(std::move(again));
                        current = operands.back();
                        ops.push_back(-1);
                    }
                }
                volumes.push_back(meshVolume(current));
                hashes = hashes * 0x100000001b3ull ^ contentsHash(current);
                if (const char* h = std::getenv("FENDRO_CHAIN_HASHES"); h && std::strcmp(h, "steps") == 0)
                    std::fprintf(stderr, "kind %d chain %d step %d: result %016llx, volume %.12g, %zu triangles, %.3f s\n",
                                 kind, c, k, static_cast<unsigned long long>(contentsHash(current)), volumes.back(),
                                 current.triangles.size() / 3, cpu);
            }
            finished += clean;
            if (std::getenv("FENDRO_CHAIN_HASHES"))
                std::fprintf(stderr, "kind %d chain %d: results %016llx\n", kind, c,
                             static_cast<unsigned long long>(hashes));
            std::vector<const TriMesh*> ptrs;
            for (const TriMesh& m : operands) ptrs.push_back(&m);
            const std::vector<double> exact = exactVolumesApart(ptrs, ops);
            if (exact.empty()) {
                ++referenceLost;
                std::fprintf(stderr, "kind %d chain %d: exact reference lost\n", kind, c);
            }
            for (size_t k = 0; k < exact.size() && k < volumes.size(); ++k) {
                // Relative to the step's size: its result or its inputs.
                const double scale = std::max({exact[k], k > 0 ? exact[k - 1] : 0.0, meshVolume(operands[k])});
                const double rel = std::fabs(volumes[k] - exact[k]) / std::max(scale, 1e-300);
                worst = std::max(worst, rel);
                if (const char* h = std::getenv("FENDRO_CHAIN_HASHES"); h && std::strcmp(h, "steps") == 0)
                    std::fprintf(stderr, "kind %d chain %d entry %zu: volume %.15g, exact %.15g, off %.3g\n", kind, c, k,
                                 volumes[k], exact[k], rel);
                if (rel > 1e-6) {
                    ++off;
                    std::fprintf(stderr, "kind %d chain %d step %zu: volume %.12g, exact %.12g\n", kind, c, k, volumes[k],
                                 exact[k]);
                }
                ++count;
            }
        }
    }
    state.counters["chains_finished"] = finished;
    state.counters["steps"] = count;
    state.counters["failed"] = failed;
    state.counters["invalid"] = invalid;
    state.counters["volume_off"] = off;
    state.counters["worst_rel"] = worst;
    state.counters["slowest_step_ms"] = slowest * 1e3;
    state.counters["reference_lost"] = referenceLost;
    state.counters["steps_over_0.5s"] = overHalf;
    state.counters["steps_over_1s"] = overOne;
    state.counters["steps_over_2s"] = overTwo;
    state.counters["slowest_step_cpu_ms"] = slowestCpu * 1e3;
    if (slowestChain >= 0)
        std::fprintf(stderr, "kind %d: slowest step chain %d step %d, %.2f s\n", kind, slowestChain, slowestStep,
                     slowestCpu);
}

}  // namespace

BENCHMARK(drillChain)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(dumpedStep)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(sphereChain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(randomChains)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 2})
    ->Args({50, 3})->Unit(benchmark::kMillisecond)->Iterations(1);
