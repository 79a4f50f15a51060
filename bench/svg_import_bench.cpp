// Reading SVG drawings of other programs into a sheet: 100,000 circles, as a
// plotting library or a scatter chart writes them, and the same count of
// short lines. Every case reads once per run of the program after a warm-up
// reading, as a user's import is among the first readings of the process.
//
// Memory, measured around one reading with the text already in memory:
//   peak_MB  the most bytes live at once through operator new during the
//            reading (the XML tree, the objects, everything on the way);
//   doc_MB   bytes still live afterwards (the document read);
//   kept     objects that hold a list of points (a circle kept as its
//            numbers holds none).
// On the development machine under load, the circles took 1.7 s, 340 MB at
// the peak and 229 MB of document while each circle stored its points; kept
// as their numbers, 0.5–0.7 s, 84 MB and 35 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "files/svg/sheets_svg_reader.h"
#include "model/document.h"
#include "model/object.h"
#include "heap_counter.h"
#include "program_heap_main.h"

namespace {

std::string drawing(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400mm\" height=\"400mm\" viewBox=\"0 0 1000 1000\">\n"
           "<g id=\"puntos\" stroke=\"#1f77b4\" fill=\"none\">\n" +
           body + "</g>\n</svg>\n";
}

const std::string& circles() {
    static const std::string text = [] {
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> c(0, 1000), r(0.5, 4);
        std::string body;
        char buf[128];
        for (int i = 0; i < 100000; ++i) {
            std::snprintf(buf, sizeof buf, "<circle cx=\"%.3f\" cy=\"%.3f\" r=\"%.3f\"/>\n", c(rng), c(rng), r(rng));
            body += buf;
        }
        return drawing(body);
    }();
    return text;
}

const std::string& lines() {
    static const std::string text = [] {
        std::mt19937 rng(13);
        std::uniform_real_distribution<double> c(0, 1000);
        std::string body;
        char buf[160];
        for (int i = 0; i < 100000; ++i) {
            std::snprintf(buf, sizeof buf, "<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\"/>\n", c(rng), c(rng),
                          c(rng), c(rng));
            body += buf;
        }
        return drawing(body);
    }();
    return text;
}

void run(benchmark::State& state, const std::string& text) {
    size_t objects = 0, kept = 0;
    for (auto _ : state) {
        Document doc;
        std::string message;
        benchmark::DoNotOptimize(readDocumentSvg(text, doc, message));
        objects = doc.objects.size();
        kept = 0;
        for (const auto& o : doc.objects) kept += o->points.kept();
    }
    state.counters["kept"] = double(kept);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["objects"] = double(objects);
    state.counters["file_MB"] = double(text.size()) / (1 << 20);
    malloc_trim(0);
    const int64_t before = gLive.load();
    gPeak.store(before);
    int64_t docBytes = 0;
    {
        Document doc;
        std::string message;
        readDocumentSvg(text, doc, message);
        docBytes = gLive.load() - before;
    }
    state.counters["peak_MB"] = double(gPeak.load() - before) / (1 << 20);
    state.counters["doc_MB"] = double(docBytes) / (1 << 20);
}

void BM_SvgImportCircles(benchmark::State& state) { run(state, circles()); }
BENCHMARK(BM_SvgImportCircles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgImportLines(benchmark::State& state) { run(state, lines()); }
BENCHMARK(BM_SvgImportLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
