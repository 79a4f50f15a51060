// Binary STL of 1,000,000 triangles: writing, and reading with the vertices
// welded; and the 200,000-triangle sphere as the import command reads it,
// the file read from disk included. Throughput is reported in bytes of STL
// per second. The process takes its memory as the program does
// (tuneStartupMemory, first thing in main there): blocks below 32 MiB come
// from the heap and freed ones stay for reuse. The first import of a fresh
// process, as a user meets it, is measured in a new process of this
// program for each iteration (see the end of the file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/commands/import_commands.h"
#include "app/start/startup_memory.h"
#include "files/stl/stl_io.h"
#include "model/document.h"
#include "model/mesh_edge_facts.h"
#include "model/object.h"
#include "model/trimesh.h"
#include "platform/files.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

extern char** environ;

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

// --- the first import of a fresh process ---------------------------------------

// The argument that makes this program a child that imports one file once
// and prints the nanoseconds it took (then, after a blank, the processor
// time the process spent in it, which a busy machine does not swell; for a
// look by hand): "--first-stl-import=import" for the
// import command (importStlFile: read, weld, the edge analysis beside the
// weld's last check, orientation, the undo step),
// "--first-stl-import=read" for readStlFile alone, "--first-stl-import=steps"
// for the import's own steps one after another (readStlFile, the orientation
// with the edge analysis on the import's threads, the object's recompute that
// takes that analysis), one figure each; the file's path follows.
constexpr std::string_view kChildFlag = "--first-stl-import=";

int runChild(std::string_view what, const char* path) {
    resetSpaces(Document{});
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count());
    };
    auto cpuNow = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    auto start = Clock::now();
    const long long cpuStart = cpuNow();
    if (what == "steps") {
        TriMesh m;
        if (!readStlFile(path, m)) return 1;
        const long long read = since(start);
        start = Clock::now();
        const MeshEdgeFacts facts = orientAndAnalyseMeshEdges(m, size_t(1) << 18);
        const long long orient = since(start);
        start = Clock::now();
        Object o;
        o.isMesh = true;
        o.mesh = std::move(m);
        {
            const HandedMeshEdgeFacts hand(facts);
            o.recompute();
        }
        const long long recompute = since(start);
        if (!o.solidClosed) return 1;
        std::printf("%lld %lld %lld\n", read, orient, recompute);
        return 0;
    }
    bool ok = true;
    if (what == "import") {
        importStlFile(path);
        ok = activeDocument().objects.size() == 1;
    } else {
        TriMesh m;
        ok = readStlFile(path, m);
    }
    const long long ns = since(start);
    const long long cpu = cpuNow() - cpuStart;
    if (!ok) return 1;
    std::printf("%lld %lld\n", ns, cpu);
    return 0;
}

// What one child of this program that imports the file once printed (its
// nanoseconds), or empty when it failed.
std::string childOutput(const char* what, const std::string& path) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string flag = std::string(kChildFlag) + what;
    char* argv[] = {const_cast<char*>("exchange_stl_bench"), const_cast<char*>(flag.c_str()),
                    const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return text;
}

long long childNanoseconds(const char* what, const std::string& path) {
    const std::string text = childOutput(what, path);
    return text.empty() ? -1 : std::atoll(text.c_str());
}

// The sphere's file imported once by a fresh process, as the user's first
// import after the program started: the time of that call alone (the
// process's own start is not counted).
void firstImport(benchmark::State& state, const char* what) {
    const std::string& path = sphereFile();
    for (auto _ : state) {
        const long long ns = childNanoseconds(what, path);
        if (ns < 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(double(ns) * 1e-9);
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(path)) * state.iterations());
}

void BM_StlFirstImport200k(benchmark::State& state) { firstImport(state, "import"); }
BENCHMARK(BM_StlFirstImport200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

void BM_StlFirstReadFile200k(benchmark::State& state) { firstImport(state, "read"); }
BENCHMARK(BM_StlFirstReadFile200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The import's steps in a fresh process (see runChild), each the median of
// the iterations in milliseconds as counters: read_ms (readStlFile: the file
// read and welded), orient_edges_ms (orientAndAnalyseMeshEdges: the
// orientation and the edge analysis), recompute_ms (the object's recompute,
// which takes that analysis). The time shown is their sum.
void BM_StlFirstImportSteps200k(benchmark::State& state) {
    const std::string& path = sphereFile();
    std::vector<double> steps[3];
    for (auto _ : state) {
        const std::string text = childOutput("steps", path);
        long long ns[3] = {-1, -1, -1};
        if (text.empty() || std::sscanf(text.c_str(), "%lld %lld %lld", &ns[0], &ns[1], &ns[2]) != 3) {
            state.SkipWithError("the child failed");
            return;
        }
        for (int k = 0; k < 3; ++k) steps[k].push_back(double(ns[k]) * 1e-6);
        state.SetIterationTime(double(ns[0] + ns[1] + ns[2]) * 1e-9);
    }
    const char* names[3] = {"read_ms", "orient_edges_ms", "recompute_ms"};
    for (int k = 0; k < 3; ++k) {
        std::vector<double>& v = steps[k];
        if (v.empty()) continue;
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        state.counters[names[k]] = v[v.size() / 2];
    }
}
BENCHMARK(BM_StlFirstImportSteps200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// Removes the file at exit.
struct RemoveFile {
    ~RemoveFile() { std::remove(("/tmp/fendro_stl_bench_" + std::to_string(::getpid()) + ".stl").c_str()); }
} gRemoveFile;

}  // namespace

int main(int argc, char** argv) {
    // First thing, while the process has no other thread.
    tuneStartupMemory();
    if (argc == 3 && std::string_view(argv[1]).starts_with(kChildFlag))
        return runChild(std::string_view(argv[1]).substr(kChildFlag.size()), argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
