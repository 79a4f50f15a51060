// The update of generated views (F5): ten sheets, each with a plan of a
// model of 200,000 triangles (a grid of boxes) at one of three scales,
// regenerated from the model (the plan is projected once for all sheets),
// and the projection of that plan alone for comparison. The heap is set up
// as the program sets it up at its start.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/document.h"
#include "program_heap_main.h"
#include "sheets/sheet_views_update.h"
#include "sheets/view_lines.h"

namespace {

// 16,667 boxes of 12 triangles on a grid: about 200,000 triangles.
const Document& bigModel() {
    static const Document doc = [] {
        Document d;
        for (int i = 0; i < 16667; ++i) {
            const double x = (i % 130) * 30.0, y = (i / 130) * 30.0, z = (i % 7) * 5.0;
            Object o;
            o.isMesh = true;
            o.name = "Caja";
            for (int k = 0; k < 8; ++k)
                o.mesh.edit().vertices.push_back({k & 1 ? x + 20 : x, k & 2 ? y + 20 : y, k & 4 ? z + 20 : z});
            o.mesh.edit().triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            d.add(std::move(o));
        }
        return d;
    }();
    return doc;
}

Document tenSheets() {
    Document sheets;
    sheets.holdsSheets = true;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) sheets.addPage("L" + std::to_string(i));
        ViewDef plan;
        plan.id = sheets.nextViewId++;
        plan.kind = 0;
        plan.scale = 0.05 / (1 + i % 3);
        plan.offsetX = 20;
        plan.offsetY = 20;
        sheets.viewDefs.push_back(plan);
    }
    return sheets;
}

void BM_UpdateTenSheets(benchmark::State& state) {
    const Document& model = bigModel();
    for (auto _ : state) {
        state.PauseTiming();
        Document sheets = tenSheets();
        state.ResumeTiming();
        ViewUpdateCounts counts;
        ViewLinesCache projections;
        for (size_t i = 0; i < sheets.pages.size(); ++i) {
            sheets.setActivePage(int32_t(i));
            regenerateSheetViews(sheets, model, counts, &projections);
        }
        benchmark::DoNotOptimize(sheets.objects.size());
    }
}

// The projection alone (hidden-line view of the plan), for comparison.
void BM_PlanLineworkOnly(benchmark::State& state) {
    const Document& model = bigModel();
    ViewDef plan;
    plan.id = 1;
    plan.scale = 0.05;
    for (auto _ : state) benchmark::DoNotOptimize(viewportLinework(model, plan).visible.size());
}

}  // namespace

BENCHMARK(BM_PlanLineworkOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateTenSheets)->Unit(benchmark::kMillisecond)->Iterations(1);
