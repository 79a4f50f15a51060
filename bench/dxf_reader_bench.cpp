// Reading DXF: a 16 MB drawing of 100,000 mixed entities (lines, polylines,
// arcs, circles, texts, block references) into the sheets, a second one of
// 16 MB and 100,000 entities written by ezdxf (polylines with arcs, arcs,
// circles, texts, block references turned, scaled unevenly and mirrored:
// bench/make_mixed_dxf.py, run once per program; its cases are skipped when
// python3 with ezdxf is missing) into the model, 1,000,000 LINEs,
// one LWPOLYLINE of 1,000,000 vertices, 1,000,000 3DFACEs (welded and
// grouped), a MINSERT of 2000 × 2000 cut at the visit budget and one SPLINE
// of 20,000 control points, and a hostile 16 MiB of the tiniest LINEs a
// file can hold (group codes without their columns, one-digit coordinates:
// 31 bytes a line, 540,000 of them: 11.3 times the file at the peak read
// piece by piece, 10.3 of them the document, 8.3 the object records alone,
// which no reading can spare). The files
// are written the way CAD programs write them (group codes right-aligned in
// three columns, shortest decimals). Throughput is reported in bytes of DXF
// per second.
//
// The heap is set up the way the program sets it up at its start, and every
// case reads once per run of the program, as a user's import is the first
// reading of the process: run it several times (with a filter) for the
// spread on a loaded machine.
//
// Memory, measured around one reading with the text already in memory (the
// cases named ...File read the file piece by piece instead, as the import
// command does, and hold no text):
//   peak_x_file  (bytes the text takes, if held, + the most bytes live at
//                 once through operator new during the reading) / bytes of
//                 the text;
//   doc_x_file   bytes still live afterwards (the document read) / text;
//   hwm_x_file   (text + rise of the resident high-water mark, reset through
//                 /proc/self/clear_refs just before) / text;
//   object_bytes sizeof(Object), the fixed cost of every element read;
//   d_*_x        where the document's bytes lie (documentBreakdown).
// peak - doc is what the reader itself holds on the way.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <unordered_set>
#include <unistd.h>

#include "files/dxf/dxf_reader.h"
#include "model/document.h"
#include "model/object.h"
#include "heap_counter.h"
#include "program_heap_main.h"

namespace {

void put(std::string& s, int code, std::string_view v) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%3d\n", code);
    s.append(buf, size_t(n));
    s += v;
    s += '\n';
}
void putReal(std::string& s, int code, double v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, size_t(res.ptr - buf));
    // CAD programs write a decimal point even in whole numbers.
    if (text.find_first_of(".e") == std::string_view::npos) {
        put(s, code, std::string(text) + ".0");
        return;
    }
    put(s, code, text);
}

std::string wrap(const std::string& entities, const std::string& blocks = {}) {
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
    if (!blocks.empty()) s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A handle, a layer and a colour like real files carry.
void head(std::string& s, const char* type, int i) {
    put(s, 0, type);
    put(s, 5, std::to_string(0x100 + i));
    put(s, 330, "1F");
    put(s, 100, "AcDbEntity");
    put(s, 8, "Capa" + std::to_string(i % 20));
    put(s, 62, std::to_string(1 + i % 7));
}

const std::string& mixed() {
    static const std::string text = [] {
        std::string blocks;
        put(blocks, 0, "BLOCK");
        put(blocks, 2, "Silla");
        putReal(blocks, 10, 0);
        putReal(blocks, 20, 0);
        put(blocks, 0, "LINE");
        put(blocks, 8, "0");
        putReal(blocks, 10, 0);
        putReal(blocks, 20, 0);
        putReal(blocks, 11, 1);
        putReal(blocks, 21, 1);
        put(blocks, 0, "ENDBLK");
        std::string s;
        s.reserve(17u << 20);
        for (int i = 0; i < 100000; ++i) {
            double x = (i % 300) * 10.0, y = (i / 300) * 10.0;
            switch (i % 6) {
                case 0:
                    head(s, "LINE", i);
                    put(s, 100, "AcDbLine");
                    putReal(s, 10, x); putReal(s, 20, y); putReal(s, 30, 0);
                    putReal(s, 11, x + 5); putReal(s, 21, y + 3); putReal(s, 31, 0);
                    break;
                case 1:
                    head(s, "LWPOLYLINE", i);
                    put(s, 100, "AcDbPolyline");
                    put(s, 90, "12");
                    put(s, 70, "0");
                    for (int k = 0; k < 12; ++k) {
                        putReal(s, 10, x + k * 0.2);
                        putReal(s, 20, y + (k % 2) * 0.3);
                    }
                    break;
                case 2:
                    head(s, "ARC", i);
                    put(s, 100, "AcDbCircle");
                    putReal(s, 10, x); putReal(s, 20, y); putReal(s, 30, 0); putReal(s, 40, 4);
                    put(s, 100, "AcDbArc");
                    putReal(s, 50, 10); putReal(s, 51, 170);
                    break;
                case 3:
                    head(s, "CIRCLE", i);
                    put(s, 100, "AcDbCircle");
                    putReal(s, 10, x); putReal(s, 20, y); putReal(s, 30, 0); putReal(s, 40, 2);
                    break;
                case 4:
                    head(s, "TEXT", i);
                    put(s, 100, "AcDbText");
                    putReal(s, 10, x); putReal(s, 20, y); putReal(s, 30, 0); putReal(s, 40, 2.5);
                    put(s, 1, "Texto de prueba " + std::to_string(i));
                    break;
                default:
                    head(s, "INSERT", i);
                    put(s, 100, "AcDbBlockReference");
                    put(s, 2, "Silla");
                    putReal(s, 10, x); putReal(s, 20, y); putReal(s, 30, 0);
                    break;
            }
        }
        return wrap(s, blocks);
    }();
    return text;
}

const std::string& lines() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 1000000; ++i) {
            put(s, 0, "LINE");
            put(s, 8, "0");
            putReal(s, 10, i * 0.01); putReal(s, 20, 0);
            putReal(s, 11, i * 0.01); putReal(s, 21, 5);
        }
        return wrap(s);
    }();
    return text;
}

const std::string& bigPolyline() {
    static const std::string text = [] {
        std::string s;
        put(s, 0, "LWPOLYLINE");
        put(s, 90, "1000000");
        for (int i = 0; i < 1000000; ++i) {
            putReal(s, 10, i * 0.01);
            putReal(s, 20, (i % 2) * 0.5);
        }
        return wrap(s);
    }();
    return text;
}

const std::string& faces() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 1000000; ++i) {
            double x = (i % 1000), y = (i / 1000);
            put(s, 0, "3DFACE");
            put(s, 8, "Caras");
            putReal(s, 10, x); putReal(s, 20, y); putReal(s, 30, 0);
            putReal(s, 11, x + 1); putReal(s, 21, y); putReal(s, 31, 0);
            putReal(s, 12, x + 1); putReal(s, 22, y + 1); putReal(s, 32, 0);
            putReal(s, 13, x); putReal(s, 23, y + 1); putReal(s, 33, 0);
        }
        return wrap(s);
    }();
    return text;
}

const std::string& minsert() {
    static const std::string text = [] {
        std::string blocks = "0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nPOINT\n8\nDefpoints\n10\n0\n20\n0\n0\nENDBLK\n";
        std::string s = "0\nINSERT\n2\nB\n10\n0\n20\n0\n70\n2000\n71\n2000\n44\n1\n45\n1\n";
        return wrap(s, blocks);
    }();
    return text;
}

// One SPLINE at the cap of 20,000 control points, degree 3 with its knots
// (a drawing's worth of a digitised contour in one entity).
const std::string& longSpline() {
    static const std::string text = [] {
        constexpr int n = 20000, degree = 3;
        std::string s;
        put(s, 0, "SPLINE");
        put(s, 71, std::to_string(degree));
        put(s, 72, std::to_string(n + degree + 1));
        put(s, 73, std::to_string(n));
        for (int k = 0; k < n + degree + 1; ++k) putReal(s, 40, std::clamp(k - degree, 0, n - degree));
        for (int i = 0; i < n; ++i) {
            putReal(s, 10, i);
            putReal(s, 20, i % 7);
            putReal(s, 30, 0);
        }
        return wrap(s);
    }();
    return text;
}

// 16 MiB of LINEs as short as a file can write them (no entity header, no
// column of blanks before the codes, one digit a coordinate).
const std::string& tinyLines() {
    static const std::string text = [] {
        std::string s = "0\nSECTION\n2\nENTITIES\n";
        s.reserve((size_t(16) << 20) + 64);
        for (int i = 0; s.size() < (size_t(16) << 20); ++i) {
            const char x = char('0' + i % 9);
            s += "0\nLINE\n8\n0\n10\n";
            s += x;
            s += "\n20\n0\n11\n";
            s += char(x + 1);
            s += "\n21\n1\n";
        }
        return s + "0\nENDSEC\n0\nEOF\n";
    }();
    return text;
}

// The drawing bench/make_mixed_dxf.py writes, read back; empty when it
// could not be made.
const std::string& ezdxfMixed() {
    static const std::string text = [] {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("fendro-dxf-ezdxf-" + std::to_string(::getpid()) + ".dxf"))
                .string();
        const std::string command =
            "/usr/bin/python3 " FENDRO_BENCH_SOURCE_DIR "/make_mixed_dxf.py " + path + " 100000";
        std::string made;
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(path, std::ios::binary);
            made.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(path);
        return made;
    }();
    return text;
}

// A "Key:  123 kB" line of /proc/self/status (or another such file) in
// bytes; -1 when missing.
int64_t statusBytes(const char* key, const char* file = "/proc/self/status") {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::string_view(key).size()) * 1024;
    return -1;
}

// Bytes of a block from operator new (0 for none).
double heapBytes(const void* p) { return p ? double(malloc_usable_size(const_cast<void*>(p))) : 0.0; }
template <class T>
double listBytes(const std::vector<T>& v) {
    return v.capacity() ? heapBytes(v.data()) : 0.0;
}
double textBytes(const std::string& s) { return s.capacity() > 15 ? heapBytes(s.data()) : 0.0; }

// Where the document's bytes lie, as counters in multiples of the text:
// the object records with their shared-pointer blocks, curve points, snap
// points, annotation linework (text strokes), strings, everything else the
// objects hold, the groups and object list of the document, and the blocks
// of the objects' value boxes (the extras' block among them).
void documentBreakdown(benchmark::State& state, const Document& doc, double size) {
    double records = 0, points = 0, snaps = 0, strokes = 0, strings = 0, other = 0, lists = 0, boxes = 0;
    std::unordered_set<const void*> seenLinks{nullptr};
    for (const auto& sp : doc.objects) {
        const Object& o = *sp;
        // The record and the shared count made with it in one block.
        records += double((sizeof(Object) + 16 + 8 + 15) / 16 * 16);
        // Curves that make their points on demand hold none until asked.
        if (o.points.kept()) points += listBytes(o.points.get());
        snaps += listBytes(o.snapPoints.get());
        const ObjectExtras& x = o.extras;
        strokes += x.segments.stored() ? heapBytes(&x.segments.get()) + listBytes(x.segments.get()) : 0.0;
        strings += textBytes(o.name) + textBytes(o.text);
        other += listBytes(o.mesh->vertices) + listBytes(o.mesh->triangles) + listBytes(o.mesh->seams) +
                 listBytes(o.controlPoints.get()) + listBytes(o.bulges.get());
        // The copies of one block reference share their transform's block.
        if (seenLinks.insert(o.linkTransform.block()).second) other += heapBytes(o.linkTransform.block());
        if (x.featureEdges.stored()) other += heapBytes(&x.featureEdges.get()) + listBytes(x.featureEdges.get());
        // The blocks of the value boxes themselves (their lists are counted
        // above).
        auto box = [&](const auto& b) { boxes += b.stored() ? heapBytes(&b.get()) : 0.0; };
        boxes += heapBytes(o.frame.block());
        box(o.snapPoints), box(o.text), box(x.dimText), box(o.controlPoints), box(o.bulges),
            box(o.mesh), box(o.extras);
    }
    lists += listBytes(doc.objects) + listBytes(doc.groups) + listBytes(doc.layers);
    for (const Group& g : doc.groups) lists += textBytes(g.name);
    state.counters["d_records_x"] = records / size;
    state.counters["d_points_x"] = points / size;
    state.counters["d_snaps_x"] = snaps / size;
    state.counters["d_strokes_x"] = strokes / size;
    state.counters["d_strings_x"] = strings / size;
    state.counters["d_other_x"] = other / size;
    state.counters["d_lists_x"] = lists / size;
    state.counters["d_boxes_x"] = boxes / size;
}

// Reads the text into doc: from memory, or from a file holding it.
using Reader = std::function<bool(Document&, DxfImportReport&, std::string&)>;

void run(benchmark::State& state, const std::string& text, bool sheets, const Reader& read, bool textHeld) {
    int64_t elements = 0;
    for (auto _ : state) {
        Document doc;
        doc.holdsSheets = sheets;
        DxfImportReport report;
        std::string message;
        bool ok = read(doc, report, message);
        benchmark::DoNotOptimize(ok);
        elements = report.elements;
        // Memory of the process on 2 MiB pages while the document is alive.
        state.counters["huge_MB"] = double(statusBytes("AnonHugePages:", "/proc/self/smaps_rollup")) / (1 << 20);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["file_MB"] = double(text.size()) / (1 << 20);
    state.counters["elements"] = double(elements);
    state.counters["object_bytes"] = double(sizeof(Object));

    // One more reading, after the timed ones, for the memory figures.
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    int64_t rssBefore = statusBytes("VmRSS:");
    int64_t liveBefore = gLive.load();
    gPeak.store(liveBefore);
    int64_t docBytes = 0;
    {
        Document doc;
        doc.holdsSheets = sheets;
        DxfImportReport report;
        std::string message;
        read(doc, report, message);
        docBytes = gLive.load() - liveBefore;
        documentBreakdown(state, doc, double(text.size()));
    }
    int64_t hwm = statusBytes("VmHWM:");
    double size = double(text.size());
    const double held = textHeld ? size : 0;
    state.counters["peak_x_file"] = (held + double(gPeak.load() - liveBefore)) / size;
    state.counters["doc_x_file"] = double(docBytes) / size;
    if (rssBefore > 0 && hwm > 0) state.counters["hwm_x_file"] = (held + double(hwm - rssBefore)) / size;
}

void run(benchmark::State& state, const std::string& text, bool sheets) {
    run(
        state, text, sheets,
        [&](Document& doc, DxfImportReport& report, std::string& message) {
            const DxfReadOutcome read = readDxf(text, doc, report);
            if (!read.done()) message = statusText(read);
            return read.done();
        },
        true);
}

// The text written to a file of its own, read piece by piece.
void runFile(benchmark::State& state, const std::string& text, bool sheets) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("fendro-dxf-bench-" + std::to_string(::getpid()) + ".dxf"))
            .string();
    std::ofstream(path, std::ios::binary) << text;
    run(
        state, text, sheets,
        [&](Document& doc, DxfImportReport& report, std::string& message) {
            const DxfReadOutcome read = readDxfFile(path, doc, report);
            if (!read.done()) message = statusText(read);
            return read.done();
        },
        false);
    std::filesystem::remove(path);
}

void BM_DxfMixed16MB(benchmark::State& state) { run(state, mixed(), true); }
void BM_DxfMixed16MBFile(benchmark::State& state) { runFile(state, mixed(), true); }
void BM_DxfEzdxfMixed16MB(benchmark::State& state) {
    if (ezdxfMixed().empty()) return state.SkipWithError("bench/make_mixed_dxf.py made no drawing (python3-ezdxf?)");
    run(state, ezdxfMixed(), false);
}
void BM_DxfEzdxfMixed16MBFile(benchmark::State& state) {
    if (ezdxfMixed().empty()) return state.SkipWithError("bench/make_mixed_dxf.py made no drawing (python3-ezdxf?)");
    runFile(state, ezdxfMixed(), false);
}
void BM_DxfMillionLines(benchmark::State& state) { run(state, lines(), false); }
void BM_DxfTinyLines16MB(benchmark::State& state) { run(state, tinyLines(), false); }
void BM_DxfTinyLines16MBFile(benchmark::State& state) { runFile(state, tinyLines(), false); }
void BM_DxfMillionVertexPolyline(benchmark::State& state) { run(state, bigPolyline(), false); }
void BM_DxfMillionFaces(benchmark::State& state) { run(state, faces(), false); }
void BM_DxfMinsert2000(benchmark::State& state) { run(state, minsert(), false); }
void BM_DxfSpline20000(benchmark::State& state) { run(state, longSpline(), false); }

}  // namespace

BENCHMARK(BM_DxfMixed16MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMixed16MBFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfEzdxfMixed16MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfEzdxfMixed16MBFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfTinyLines16MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfTinyLines16MBFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMillionVertexPolyline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMillionFaces)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMinsert2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfSpline20000)->Unit(benchmark::kMillisecond)->Iterations(1);
