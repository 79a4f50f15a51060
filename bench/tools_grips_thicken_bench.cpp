// One frame of the point grips and of the thicken preview: the grips of 30
// selected polylines of 400 points drawn in four views (also on the real
// window) and hit once under the pointer, and a surface of 19,999 triangles
// thickened by offsetMesh as its preview needs (the computation alone, and
// the tool's preview frame, which keeps the solid while nothing changes).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench_window.h"
#include "gfx/gfx.h"
#include "model/document.h"
#include "model/polyline3d.h"
#include "tools/tool_sets.h"
#include "ui/theme.h"
#include "ui/ui_scale.h"
#include "view/point_grips.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

// Fresh spaces, the tools registered, and four 400 × 300 panes (three
// side views and the perspective) set up over the box.
void prepare(const Box3& scene) {
    cancelTool();
    toolRegistry().clear();
    registerToolSets();
    resetSpaces(Document{});
    shellSettings().showGrips = true;
    const ViewKind kinds[4] = {ViewTop, ViewFront, ViewRight, ViewPerspective};
    for (int i = 0; i < 4; ++i) {
        View& v = viewRecords()[size_t(i)];
        v = View{};
        v.kind = kinds[i];
        v.pane = {float(400 * (i % 2)), float(300 * (i / 2)), 400, 300};
        setupView(v, scene);
        fitViewToBounds(v, scene);
        setupView(v, scene);
    }
    viewSelection().hoveredView = 0;
}

// The 30 helices selected in the active document and the four views set up
// over them; the pointer over the plan view.
void prepareGrips() {
    // 30 helices of 400 points side by side.
    auto helix = [](int k) {
        std::vector<Vec3> pts;
        for (int i = 0; i < 400; ++i) {
            const double a = 0.05 * i;
            pts.push_back({100.0 * k + 40 * std::cos(a), 40 * std::sin(a), 0.5 * i});
        }
        return pts;
    };
    Box3 box;
    for (int k = 0; k < 30; ++k)
        for (const Vec3& p : helix(k)) expandBox(box, p);
    prepare(box);
    Document& active = activeDocument();
    for (int k = 0; k < 30; ++k)
        active.selection.push_back(active.add(newCurveObject(helix(k), false, "Polilínea", activeDocument().currentLayer))->id);
    frameInput().mouseX = 200;
    frameInput().mouseY = 150;
}

void BM_PointGripsFrame30x400(benchmark::State& state) {
    prepareGrips();
    int hits = 0;
    for (auto _ : state) {
        int32_t id = 0;
        int index = 0;
        hits += hitPointGrip(viewRecords()[0], {200, 150}, id, index) ? 1 : 0;
        for (int i = 0; i < 4; ++i) pointGrips(viewRecords()[size_t(i)]);
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PointGripsFrame30x400)->Unit(benchmark::kMillisecond);

// The same frame drawn on the real OpenGL window (Mesa's software renderer
// under Xvfb: run the program through scripts/with-xvfb.sh), the GPU's work
// included: one reading of a pixel waits for it.
void BM_PointGripsFrameWindow30x400(benchmark::State& state) {
    if (!openBenchWindow(state, "Banco de los puntos de control", 800, 600)) return;
    prepareGrips();
    for (auto _ : state) {
        gfx::beginFrame();
        gfx::clearTarget(theme().modelBackground);
        for (int i = 0; i < 4; ++i) pointGrips(viewRecords()[size_t(i)]);
        benchmark::DoNotOptimize(gfx::readScreen(200, 150, 1, 1).data.data());
        gfx::endFrame();
    }
    gfx::closeWindow();
}
BENCHMARK(BM_PointGripsFrameWindow30x400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hit test alone, once in each of the four views.
void BM_PointGripsHit30x400(benchmark::State& state) {
    prepareGrips();
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            int32_t id = 0;
            int index = 0;
            hits += hitPointGrip(viewRecords()[size_t(i)], {200, 150}, id, index) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PointGripsHit30x400)->Unit(benchmark::kMillisecond);

// A wavy open surface of 100 × 100 squares less one triangle: 19,999.
TriMesh wavySurface() {
    TriMesh m;
    const int n = 100;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.vertices.push_back({double(i), double(j), 3 * std::sin(0.1 * i) * std::cos(0.1 * j)});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            m.triangles.insert(m.triangles.end(), {a, b, c});
            if (i + j > 0) m.triangles.insert(m.triangles.end(), {a, c, d});
        }
    return m;
}

void BM_ThickenOffsetMesh19999(benchmark::State& state) {
    const TriMesh surface = wavySurface();
    size_t vertices = 0;
    for (auto _ : state) vertices += offsetMesh(surface, 2, false).vertices.size();
    benchmark::DoNotOptimize(vertices);
    state.counters["triangles"] = double(surface.triangles.size() / 3);
}
BENCHMARK(BM_ThickenOffsetMesh19999)->Unit(benchmark::kMillisecond);

void BM_ThickenPreviewFrame19999(benchmark::State& state) {
    const TriMesh surface = wavySurface();
    Box3 box;
    for (const Vec3& p : surface.vertices) expandBox(box, p);
    prepare(box);
    Document& doc = activeDocument();
    doc.selection = {doc.add(newMeshObject(surface, "Superficie", activeDocument().currentLayer))->id};
    activateTool(findToolIndex("Espesor"));
    Tool* tool = activeTool();
    ToolPreview& preview = toolPreview();
    for (auto _ : state) {
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
    }
    benchmark::DoNotOptimize(preview.ghostObjects.size());
    cancelTool();
}
BENCHMARK(BM_ThickenPreviewFrame19999)->Unit(benchmark::kMillisecond);

}  // namespace
