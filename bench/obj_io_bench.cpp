// Speed of the model OBJ file on a 1,000,000-triangle model: writing, the
// first reading phase alone (one thread and all threads), and the whole read
// with the mesh welded, its seams matched and the object added; last, what
// opening such a file costs the program (the file read from disk, then
// importObj); last, the memory of a hostile file of many tiny objects. CPU
// times are those of the whole process (every thread). The
// process takes its memory as the program does (tuneStartupMemory, first
// thing in main there): blocks below 32 MiB come from the heap and freed
// ones stay for reuse.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "app/start/startup_memory.h"
#include "files/obj/obj_import.h"
#include "files/obj/obj_reader.h"
#include "files/obj/obj_writer.h"
#include "model/document.h"
#include "model/primitives.h"
#include "model/smooth_edges.h"
#include "platform/files.h"
#include "heap_counter.h"

namespace {

// Before main, while the process has no other thread.
[[maybe_unused]] const bool kProgramMemory = (tuneStartupMemory(), true);

// A sphere of exactly 1,000,000 triangles (1000 meridians, 502 profile
// points) with every tenth meridian marked as a seam: 50,000 seam edges.
const Document& bigModel() {
    static const Document doc = [] {
        std::vector<Vec3> profile(502);
        for (int i = 0; i < 502; ++i) {
            const double phi = i * std::numbers::pi / 501;
            profile[i] = {100 * std::sin(phi), 0, -100 * std::cos(phi)};
        }
        profile.front() = {0, 0, -100};
        profile.back() = {0, 0, 100};
        Object o;
        o.name = "Esfera";
        o.isMesh = true;
        o.mesh = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, 1000);
        // Pairs of vertices one ring apart along every tenth meridian.
        const int32_t rings = 500;
        for (int32_t m = 0; m < 1000; m += 10)
            for (int32_t r = 0; r + 1 < rings; ++r) o.mesh.edit().seams.insert(o.mesh.edit().seams.end(), {1 + m * rings + r, 2 + m * rings + r});
        Document d;
        d.add(std::move(o));
        return d;
    }();
    return doc;
}

const std::string& bigText() {
    static const std::string text = [] {
        ObjWriteOptions plain;
        plain.plain = true;
        return writeObj(bigModel(), plain);
    }();
    return text;
}

void BM_ObjWrite(benchmark::State& state) {
    const Document& doc = bigModel();
    ObjWriteOptions plain;
    plain.plain = true;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = writeObj(doc, plain);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ObjWrite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ObjCollect(benchmark::State& state) {
    const std::string& text = bigText();
    for (auto _ : state) {
        ObjCollection c = collectObjLines(text, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(c.vertices.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// 0: as many threads as the machine offers.
BENCHMARK(BM_ObjCollect)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The second phase alone: the collection becomes a document (the mesh
// built over its vertices and welded, the seams matched, the object added
// with its edge analysis).
void BM_ObjRebuild(benchmark::State& state) {
    const ObjCollection collected = collectObjLines(bigText());
    for (auto _ : state) {
        state.PauseTiming();
        ObjCollection c = collected;
        Document doc;
        state.ResumeTiming();
        if (rebuildObjModel(c, doc, false) != ObjReadStatus::Done) state.SkipWithError("rebuild failed");
        benchmark::DoNotOptimize(doc.objects.data());
        state.PauseTiming();
        c = ObjCollection{};
        doc = Document{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObjRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The edge analysis of the read mesh on its own (Object::recompute).
void BM_ObjMeshRecompute(benchmark::State& state) {
    Object o = *bigModel().objects.front();
    for (auto _ : state) {
        o.recompute();
        benchmark::DoNotOptimize(o.extras->featureEdges.data());
    }
    state.counters["feature"] = static_cast<double>(o.extras->featureEdges.size() / 2);
    state.counters["smooth"] = static_cast<double>(meshSmoothEdges(*o.mesh).size() / 2);
}
BENCHMARK(BM_ObjMeshRecompute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ObjRead(benchmark::State& state) {
    const std::string& text = bigText();
    for (auto _ : state) {
        Document doc;
        if (!readObj(text, doc, false).done()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.objects.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ObjRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ObjImport(benchmark::State& state) {
    const std::string& text = bigText();
    for (auto _ : state) {
        Document doc;
        std::string msg;
        if (!importObj(text, doc, false, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(doc.objects.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ObjImport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The program's own path: readFileText, then importObj (as opening a model
// file does), on a file in the temporary folder.
void BM_ObjOpenFile(benchmark::State& state) {
    const std::string& text = bigText();
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/fendro_obj_benchXXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        if (fd >= 0) close(fd);
        state.SkipWithError("no se ha podido escribir el archivo temporal");
        return;
    }
    close(fd);
    for (auto _ : state) {
        std::string read;
        Document doc;
        std::string msg;
        if (!readFileText(path, read)) state.SkipWithError("no se ha podido leer el archivo temporal");
        else if (!importObj(read, doc, false, msg)) state.SkipWithError(msg.c_str());
        benchmark::DoNotOptimize(doc.objects.data());
    }
    unlink(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ObjOpenFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();


// A model of many groups (arrays, components), each with its base point,
// and one line: each group, and each line naming one, took a search
// through every group (1.6 million groups, 16 MB, did not finish in five
// minutes).
void BM_ObjManyGroups(benchmark::State& state) {
    std::string text = "#@fendro\n";
    for (int64_t g = 1; g <= state.range(0); ++g) text += "#@grupo " + std::to_string(g) + " 0 \"G\"\n";
    for (int64_t g = 1; g <= state.range(0); ++g) text += "#@base " + std::to_string(g) + " 1 2 3\n";
    text += "o Muro\n#@obj grupo=1\nv 0 0 0\nv 10 0 0\nl 1 2\n";
    for (auto _ : state) {
        Document doc;
        if (!readObj(text, doc, false).done()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.groups.data());
    }
    state.counters["groups"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ObjManyGroups)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();


// Many one-triangle objects whose corners lie far apart in the vertex list
// (the first vertex and the 65,536th): each cleared a table over the whole
// span between them.
void BM_ObjSmallObjectsOverFarVertices(benchmark::State& state) {
    std::string text = "#@fendro\n";
    for (int v = 0; v < 65536; ++v) text += "v " + std::to_string(v % 97) + " " + std::to_string(v / 97) + " 0\n";
    for (int64_t o = 0; o < state.range(0); ++o) text += "g\nf 1 65536 2\n";
    for (auto _ : state) {
        Document doc;
        if (!readObj(text, doc, false).done()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.objects.data());
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ObjSmallObjectsOverFarVertices)->Arg(20000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A file of 16 MiB that is nothing but tiny objects, each an "o" line and
// one triangle: of its own three vertices (41 bytes an object; range 0), or
// over three vertices all share (12 bytes an object; range 1); and 200,000
// of the first kind (8 MB, just within what a file of that size may make;
// range 2). Read as opening it does (importObj of the text held); the memory,
// measured around one more reading after the timed ones:
//   peak_x_file  (the text + the most bytes live at once through operator
//                new during the reading) / the text;
//   doc_x_file   bytes still live afterwards (the document) / the text.
// Before the cap of objects for the text's size and the leaner collection,
// both 16 MiB files were read: the own vertices took 558 MB at the peak (33
// times the file, 16 of them the document) in 5.5 s, the shared ones
// 1.86 GB (111 times, 51 the document) in 17 to 19 s; the 200,000 objects
// took 34 times. Now the first two are refused (5 and 5.5 times, in 0.1 to
// 0.4 s); the third reads at 25 times (its 123 MB of document within the
// 64 MB any file may make and eight times its text).
void BM_ObjTinyObjects(benchmark::State& state) {
    const bool shared = state.range(0) == 1;
    const std::string one = shared ? "o a\nf 1 2 3\n" : "o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n";
    std::string text = shared ? "v 0 0 0\nv 1 0 0\nv 0 1 0\n" : "";
    const size_t count = state.range(0) == 2 ? 200000 : (size_t(16) << 20) / one.size();
    text.reserve(text.size() + count * one.size());
    for (size_t i = 0; i < count; ++i) text += one;
    std::string message;
    size_t objects = 0;
    for (auto _ : state) {
        Document doc;
        message.clear();
        importObj(text, doc, false, message);
        objects = doc.objects.size();
        benchmark::DoNotOptimize(doc.objects.data());
    }
    malloc_trim(0);
    const int64_t before = gLive.load();
    gPeak.store(before);
    int64_t docBytes = 0;
    {
        Document doc;
        std::string again;
        importObj(text, doc, false, again);
        docBytes = gLive.load() - before;
    }
    const double size = double(text.size());
    state.counters["objects"] = double(objects);
    state.counters["file_MB"] = size / (1 << 20);
    state.counters["peak_x_file"] = (size + double(gPeak.load() - before)) / size;
    state.counters["doc_x_file"] = double(docBytes) / size;
    if (!message.empty()) state.SetLabel(message);
}
BENCHMARK(BM_ObjTinyObjects)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
