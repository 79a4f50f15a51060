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
//   peak_x_file  (the text + the peak) / the text.
// On the development machine under load, the circles took 1.7 s, 340 MB at
// the peak and 229 MB of document while each circle stored its points; kept
// as their numbers, 0.5–0.7 s, 84 MB and 35 MB.
//
// Last, a hostile file: 16 MiB of empty groups ("<g/>", 3.4 million), and
// 12 MiB of them (2.5 million, under the reader's cap of elements).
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

// The root element holding count empty groups, one a line.
std::string emptyGroups(size_t count) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\">\n";
    text.reserve(text.size() + 5 * count + 8);
    for (size_t i = 0; i < count; ++i) text += "<g/>\n";
    return text + "</svg>\n";
}

void run(benchmark::State& state, const std::string& text) {
    size_t objects = 0, kept = 0;
    std::string message;
    for (auto _ : state) {
        Document doc;
        message.clear();
        benchmark::DoNotOptimize(readDocumentSvg(text, doc, message));
        objects = doc.objects.size();
        kept = 0;
        for (const auto& o : doc.objects) kept += o->points.kept();
    }
    // A refusal, or the reading's notes.
    if (!message.empty()) state.SetLabel(message);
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
        std::string again;
        readDocumentSvg(text, doc, again);
        docBytes = gLive.load() - before;
    }
    state.counters["peak_MB"] = double(gPeak.load() - before) / (1 << 20);
    state.counters["peak_x_file"] = double(int64_t(text.size()) + gPeak.load() - before) / double(text.size());
    state.counters["doc_MB"] = double(docBytes) / (1 << 20);
}

void BM_SvgImportCircles(benchmark::State& state) { run(state, circles()); }
BENCHMARK(BM_SvgImportCircles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgImportLines(benchmark::State& state) { run(state, lines()); }
BENCHMARK(BM_SvgImportLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgImportEmptyGroups(benchmark::State& state) {
    static const std::string text = emptyGroups((size_t(16) << 20) / 5);
    run(state, text);
}
BENCHMARK(BM_SvgImportEmptyGroups)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SvgImportEmptyGroupsUnderCap(benchmark::State& state) {
    static const std::string text = emptyGroups(2500000);
    run(state, text);
}
BENCHMARK(BM_SvgImportEmptyGroupsUnderCap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
