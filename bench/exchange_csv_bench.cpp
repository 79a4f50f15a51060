// The parts list of a model of 100,000 objects, a tenth of them in 1,000
// groups.
#include <benchmark/benchmark.h>

#include "files/parts_csv.h"
#include "model/document.h"

namespace {

// Times writing the parts list of a document filled once before the loop, so adding the objects is
// not measured.
void BM_PartsCsv(benchmark::State& state) {
    Document doc;
    doc.layers.push_back(Layer{"Muebles"});
    std::vector<int32_t> groups;
    for (int g = 0; g < 1000; ++g) groups.push_back(doc.addGroup("Grupo " + std::to_string(g), g % 2 == 0));
    for (int i = 0; i < 100000; ++i) {
        Object o;
        double x = i * 3.0;
        o.points = {{x, 0, 0}, {x + 2, 1, 0}, {x + 2, 1, 5}};
        // One name in seven starts with "=", which spreadsheets take for a formula.
        o.name = i % 7 == 0 ? "=pieza " + std::to_string(i) : "Pieza " + std::to_string(i);
        o.layer = i % 2;
        // Every tenth object joins a group in turn, wrapping after 1,000: objects 0 and 10000 both
        // go to groups[0], ten objects per group.
        if (i % 10 == 0) o.groupId = groups[static_cast<size_t>(i / 10) % groups.size()];
        doc.add(o);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::string csv = writeObjectListCsv(doc);
        bytes = csv.size();
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_PartsCsv)->Unit(benchmark::kMillisecond);

}  // namespace
