// Speed of the sheets SVG file: writing a sheet of many objects, parsing the
// text back into a tree, path data, and base64 of template images.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "files/codec/base64.h"
#include "files/svg/sheets_svg_writer.h"
#include "files/svg/svg_values.h"
#include "files/codec/xml_reader.h"
#include "model/document.h"

namespace {

// A sheet of lines, polylines and texts: a busy drawing of n objects.
const Document& busySheet(int n) {
    // Built on the first call and kept for the process: n counts only then, and a later call with
    // another n would get the first sheet back. Both callers pass 20000.
    static Document d = [n] {
        Document doc;
        doc.holdsSheets = true;
        // The fixed seed gives the same sheet on every run, so timings can be compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> c(0, 400);
        for (int i = 0; i < n; ++i) {
            Object o;
            if (i % 10 == 0) {
                o.annot = AnnotText;
                o.controlPoints = {{c(rng), c(rng), 0}};
                o.text = "Texto " + std::to_string(i);
            } else {
                // Two to six points: i = 5 gives 2, i = 9 gives 6.
                for (int k = 0; k < 2 + i % 5; ++k) o.points.push_back({c(rng), c(rng), 0});
                o.closed = i % 3 == 0;
            }
            doc.add(std::move(o));
        }
        return doc;
    }();
    return d;
}

void BM_WriteSheetsSvg(benchmark::State& state) {
    const Document& d = busySheet(20000);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = writeDocumentSvg(d);
        // Summed over the passes, so the total goes to SetBytesProcessed without the
        // multiplication by iterations that the other benchmarks need.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_WriteSheetsSvg)->Unit(benchmark::kMillisecond);

void BM_ParseSheetsSvg(benchmark::State& state) {
    // Written before the loop, so only the parsing is timed.
    const std::string text = writeDocumentSvg(busySheet(20000));
    for (auto _ : state) {
        XmlNode root;
        benchmark::DoNotOptimize(parseXml(text, root));
    }
    state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_ParseSheetsSvg)->Unit(benchmark::kMillisecond);

void BM_ParsePathData(benchmark::State& state) {
    std::string d = "M0 0";
    // Each turn adds an absolute line and a relative cubic. For i = 100 it is " L100 3 c1 2 3 4 5
    // 6", whose curve ends at (105, 9).
    for (int i = 0; i < 5000; ++i) d += " L" + std::to_string(i) + " " + std::to_string(i % 97) + " c1 2 3 4 5 6";
    for (auto _ : state) benchmark::DoNotOptimize(parsePathData(d));
    state.SetBytesProcessed(int64_t(d.size()) * state.iterations());
}
BENCHMARK(BM_ParsePathData)->Unit(benchmark::kMillisecond);

void BM_Base64RoundTrip(benchmark::State& state) {
    std::string bytes(size_t(4) << 20, '\0');
    std::mt19937 rng(3);
    // Keeps the low eight bits of each draw, so the 4 MiB hold bytes of every kind, not just text.
    for (char& ch : bytes) ch = char(rng());
    for (auto _ : state) benchmark::DoNotOptimize(base64Decode(base64Encode(bytes)));
    // Counts the raw bytes once per pass, though each pass both encodes and decodes them.
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
}
BENCHMARK(BM_Base64RoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
