// The detailing tools' work over big models: the edge rounding tool's hover
// preview every frame over a solid of 199,808 triangles (the rim of a
// finely ringed cylinder), the first frame over a new edge of it, one box
// choice of edges in a shaded view over 99,372 triangles, and the
// selection gizmo's geometry in four views with 10,000 objects selected.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/document.h"
#include "tool_bench_support.h"
#include "solids_edit_fixtures.h"
#include "tools/common/face_pick.h"
#include "tools/detailing/selection_gizmo.h"
#include "tools/tool_sets.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Fresh spaces and the tools registered; record 0 fills an 800 × 600 pane
// over the box given, seen from above or from a corner, and is the view
// under the pointer.
View& prepare(const Box3& scene, bool fromCorner, int display = DisplayWire) {
    freshToolSpaces();
    View& v = benchView(scene, fromCorner);
    v.displayMode = display;
    return v;
}

// The ringed cylinder of radius 10 and height 100 seen from above, and
// the rounding tool started over it.
Tool* ringedCylinderScene() {
    const TriMesh cyl = solids_fixtures::ringedCylinder(10, 100, 64, 1560);
    Box3 box;
    for (const Vec3& p : cyl.vertices) expandBox(box, p);
    prepare(box, false);
    activeDocument().add(newMeshObject(cyl, "Cilindro", activeDocument().currentLayer));
    return startTool("Redondear aristas");
}

void pointerOnRim(double angle) { pointerOver({10 * std::cos(angle), 10 * std::sin(angle), 100}); }

void BM_RoundEdgeHoverAlongRim(benchmark::State& state) {
    // The pointer goes round the rim a degree a frame: a new segment
    // about every sixth frame.
    Tool* tool = ringedCylinderScene();
    ToolPreview& preview = toolPreview();
    double angle = 0;
    size_t lines = 0;
    for (auto _ : state) {
        angle += kPi / 180;
        pointerOnRim(angle);
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
        lines += preview.polylines.size();
    }
    state.counters["previewed"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = double(activeDocument().objects[0]->mesh->triangles.size() / 3);
    cancelTool();
}
BENCHMARK(BM_RoundEdgeHoverAlongRim)->Unit(benchmark::kMillisecond);

void BM_RoundEdgeHoverNewSegmentEveryFrame(benchmark::State& state) {
    // The worst frame: the pointer over another segment than the frame
    // before, so the chain is searched afresh.
    Tool* tool = ringedCylinderScene();
    ToolPreview& preview = toolPreview();
    int k = 0;
    for (auto _ : state) {
        pointerOnRim((k++ % 2 ? 0.5 : 2.5) * 2 * kPi / 64);
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
    }
    cancelTool();
}
BENCHMARK(BM_RoundEdgeHoverNewSegmentEveryFrame)->Unit(benchmark::kMillisecond);

void BM_BoxChoiceShadedHundredThousandTriangles(benchmark::State& state) {
    // A cube of 91 × 91 quads a face: 99,372 triangles, each of its twelve
    // edges 91 segments; seen from a corner in a shaded view, so 273
    // segments are on back faces and the rest are tested by rays. Each
    // gesture starts with no ray tree kept.
    const Box3 scene{{0, 0, 0}, {100, 100, 100}};
    prepare(scene, true, DisplayShaded);
    const TriMesh cube = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {91, 91, 91});
    activeDocument().add(newMeshObject(cube, "Cubo", activeDocument().currentLayer));
    for (auto _ : state) {
        state.PauseTiming();
        cancelTool();
        Tool* tool = startTool("Redondear aristas");
        clearFacePickCache();
        state.ResumeTiming();
        tool->onBox(viewRecords()[0], {1, 1, 798, 598}, false, 1);
    }
    state.SetLabel(statusText());
    state.counters["triangles"] = double(cube.triangles.size() / 3);
    cancelTool();
}
BENCHMARK(BM_BoxChoiceShadedHundredThousandTriangles)->Unit(benchmark::kMillisecond);

void BM_GizmoGeometryFourViewsTenThousandSelected(benchmark::State& state) {
    const Box3 scene{{0, 0, 0}, {1000, 1000, 10}};
    prepare(scene, false);
    Document& doc = activeDocument();
    for (int i = 0; i < 10000; ++i) {
        const Vec3 lo{double(i % 100) * 10, double(i / 100) * 10, 0};
        doc.add(newMeshObject(solids_fixtures::gridBox(lo, lo + Vec3{5, 5, 5}, {1, 1, 1}), "Caja", activeDocument().currentLayer));
    }
    for (const auto& o : doc.objects) doc.selection.push_back(o->id);
    // Four panes: plan, front, right and perspective.
    const int kinds[4] = {ViewTop, ViewFront, ViewRight, ViewPerspective};
    for (int i = 0; i < 4; ++i) {
        View& v = viewRecords()[size_t(i)];
        v = View{};
        v.kind = kinds[i];
        v.pane = {float(i % 2) * 800, float(i / 2) * 600, 800, 600};
        setupView(v, scene);
        fitViewToBounds(v, scene);
        setupView(v, scene);
    }
    int shown = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            const GizmoGeometry g = gizmoGeometry(doc, viewRecords()[size_t(i)]);
            shown += g.valid;
            benchmark::DoNotOptimize(g);
        }
    }
    state.counters["views shown"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GizmoGeometryFourViewsTenThousandSelected)->Unit(benchmark::kMillisecond);

}  // namespace
