// Filling a document the way a reader does (every object brings its id from
// the file) and the way tools do (id 0): each add checks that the id is free,
// a linear scan over the objects.

#include <benchmark/benchmark.h>

#include "model/document.h"

namespace {

Object lineObject(int32_t id, int i) {
    Object o;
    o.id = id;
    o.points = {{double(i), 0, 0}, {double(i), 1, 0}};
    return o;
}

void BM_AddWithFileIds(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Document doc;
        for (int i = 0; i < n; ++i) doc.add(lineObject(i + 1, i));
        benchmark::DoNotOptimize(doc.objects.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddWithFileIds)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AddNew(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Document doc;
        for (int i = 0; i < n; ++i) doc.add(lineObject(0, i));
        benchmark::DoNotOptimize(doc.objects.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddNew)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
