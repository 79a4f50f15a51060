// Writing the SVG of a view whose linework is already classified: chaining
// the segments, fitting arcs and printing the numbers, for a plan of about
// 10,000 and 100,000 triangles of boxes (long straight chains) and for
// spheres (many short pieces along circles). The classification itself is
// measured in sheets_hidden_lines_bench.
#include <benchmark/benchmark.h>

#include <map>

#include "../tests/sheets/sheet_fixtures.h"
#include "model/primitives.h"
#include "sheets/view_lines.h"
#include "sheets/view_svg.h"

namespace {

Document spheres(int count) {
    Document doc;
    for (int i = 0; i < count; ++i) {
        Object o;
        o.isMesh = true;
        o.mesh = sphereMesh(Plane{}, {(i % 9) * 25.0, (i / 9) * 25.0, 0}, 15);
        doc.add(o);
    }
    return doc;
}

// The model of a case: 0 boxes of about 10,000 triangles, 1 about 100,000,
// 2 spheres of about 11,000, 3 about 99,000.
const Document& model(int64_t which) {
    static std::map<int64_t, Document> cache;
    auto it = cache.find(which);
    if (it == cache.end()) {
        Document doc = which == 0   ? fixtures::boxCity(29, 29)
                       : which == 1 ? fixtures::boxCity(92, 91)
                       : which == 2 ? spheres(5)
                                    : spheres(45);
        it = cache.emplace(which, std::move(doc)).first;
    }
    return it->second;
}

void BM_WriteViewGroup(benchmark::State& state) {
    const Document& doc = model(state.range(0));
    const ViewLines lines = standardViewLinework(doc, 0, true);
    ViewSvgSettings settings;
    settings.scale = 0.02;
    settings.showHidden = true;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        writeViewGroup(out, doc, lines, "Planta", 12, 12, settings, "vista-Planta");
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteViewGroup)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
