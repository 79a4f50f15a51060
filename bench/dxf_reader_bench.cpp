// Reading DXF: a 16 MB drawing of 100,000 mixed entities (lines, polylines,
// arcs, circles, texts, block references) into the sheets, 1,000,000 LINEs,
// one LWPOLYLINE of 1,000,000 vertices, 1,000,000 3DFACEs (welded and
// grouped) and a MINSERT of 2000 × 2000 cut at the visit budget. Throughput
// is reported in bytes of DXF per second; the peak resident memory of the
// process is reported as a counter (kB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "files/dxf_reader.h"
#include "model/document.h"

namespace {

void put(std::string& s, int code, const std::string& v) {
    s += std::to_string(code);
    s += '\n';
    s += v;
    s += '\n';
}
void putReal(std::string& s, int code, double v) { put(s, code, std::to_string(v)); }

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
                    put(s, 90, "40");
                    put(s, 70, "0");
                    for (int k = 0; k < 40; ++k) {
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

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void run(benchmark::State& state, const std::string& text, bool sheets) {
    for (auto _ : state) {
        Document doc;
        doc.holdsSheets = sheets;
        DxfImportReport report;
        std::string message;
        bool ok = readDxf(text, doc, report, message);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["file_MB"] = double(text.size()) / (1 << 20);
    state.counters["peak_rss_kB"] = double(peakKb());
}

void BM_DxfMixed16MB(benchmark::State& state) { run(state, mixed(), true); }
void BM_DxfMillionLines(benchmark::State& state) { run(state, lines(), false); }
void BM_DxfMillionVertexPolyline(benchmark::State& state) { run(state, bigPolyline(), false); }
void BM_DxfMillionFaces(benchmark::State& state) { run(state, faces(), false); }
void BM_DxfMinsert2000(benchmark::State& state) { run(state, minsert(), false); }

}  // namespace

BENCHMARK(BM_DxfMixed16MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DxfMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMillionVertexPolyline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMillionFaces)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DxfMinsert2000)->Unit(benchmark::kMillisecond)->Iterations(1);
