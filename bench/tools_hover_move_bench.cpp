// The tools' work of one frame over big models: the face under the mouse
// of push and pull picked and highlighted over a million shown triangles
// (one fine sphere; a hundred finely divided boxes; the first frame over
// the sphere, which builds its search data), and the move preview of 2,000
// selected objects shifted by the cursor; the first hover frame of push
// and pull and of edge rounding over a solid of 200,000 triangles just
// changed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/document.h"
#include "tool_bench_support.h"
#include "solid_fixtures.h"
#include "solids_edit_fixtures.h"
#include "tools/common/face_pick.h"
#include "tools/tool_sets.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

// Fresh spaces and the tools registered; the top view (record 0) fills an
// 800 × 600 pane over the box given and is the view under the pointer.
void prepare(const Box3& scene) {
    freshToolSpaces();
    benchView(scene);
}

// One hover frame after another with the pointer sweeping across the
// pane's middle three pixels at a time, as a moving hand would.
void hoverFrames(benchmark::State& state, Tool* tool) {
    ToolPreview& preview = toolPreview();
    float x = 200;
    size_t filled = 0;
    // The first picks build the mesh's search data (the first tries every
    // triangle, the second builds the ray tree): not frames of the sweep.
    frameInput().mouseX = x;
    frameInput().mouseY = 300;
    for (int i = 0; i < 2; ++i) {
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
    }
    for (auto _ : state) {
        x = x >= 600 ? 200 : x + 3;
        frameInput().mouseX = x;
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
        filled += preview.fillTriangles.size() / 3;
    }
    state.counters["highlighted"] = benchmark::Counter(double(filled), benchmark::Counter::kAvgIterations);
}

// A document of one sphere of 1,000 meridians × 998 bands (998,000
// triangles) and push and pull started on it.
Tool* fineSphereScene() {
    const TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 500, 1000, 500);
    Box3 box;
    for (const Vec3& p : sphere.vertices) expandBox(box, p);
    prepare(box);
    activeDocument().add(newMeshObject(sphere, "Esfera", activeDocument().currentLayer));
    return startTool("Empujar y tirar");
}

void BM_PushPullHoverFineSphere(benchmark::State& state) {
    Tool* tool = fineSphereScene();
    hoverFrames(state, tool);
    state.counters["triangles"] = double(activeDocument().objects[0]->mesh->triangles.size() / 3);
    cancelTool();
}
BENCHMARK(BM_PushPullHoverFineSphere)->Unit(benchmark::kMillisecond);

void BM_PushPullFirstHoverFineSphere(benchmark::State& state) {
    // The first frame over a mesh builds its ray tree and neighbourhood.
    Tool* tool = fineSphereScene();
    frameInput().mouseX = 300;
    frameInput().mouseY = 300;
    for (auto _ : state) {
        clearFacePickCache();
        clearToolPreview(toolPreview());
        tool->drawPreview({0, 0, 0}, Plane{}, toolPreview());
    }
    cancelTool();
}
BENCHMARK(BM_PushPullFirstHoverFineSphere)->Unit(benchmark::kMillisecond);

void BM_PushPullHoverHundredGridBoxes(benchmark::State& state) {
    // 10 × 10 boxes of 29 × 29 × 29 quads a face: 100 × 10,092 triangles,
    // each flat face 1,682 of them.
    prepare(Box3{{0, 0, 0}, {1000, 1000, 80}});
    size_t triangles = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const Vec3 lo{i * 100.0, j * 100.0, 0};
            const TriMesh box = solids_fixtures::gridBox(lo, lo + Vec3{80, 80, 80}, {29, 29, 29});
            triangles += box.triangles.size() / 3;
            activeDocument().add(newMeshObject(box, "Caja", activeDocument().currentLayer));
        }
    Tool* tool = startTool("Empujar y tirar");
    hoverFrames(state, tool);
    state.counters["triangles"] = double(triangles);
    cancelTool();
}
BENCHMARK(BM_PushPullHoverHundredGridBoxes)->Unit(benchmark::kMillisecond);

// The first hover frame over a solid of about 200,000 triangles just
// changed: before each frame the solid is replaced by a copy with one far
// corner moved by a trace (as an edit leaves a new mesh), so nothing kept
// of the mesh before serves. The pointer stays over the same spot.
void firstHoverAfterChange(benchmark::State& state, const TriMesh& mesh, const char* tool, Vec3 under, Vec3 far,
                           bool fromCorner) {
    Box3 box;
    for (const Vec3& p : mesh.vertices) expandBox(box, p);
    freshToolSpaces();
    benchView(box, fromCorner);
    const int32_t id = activeDocument().add(newMeshObject(mesh, "Sólido", activeDocument().currentLayer))->id;
    const size_t corner = size_t(solids_fixtures::vertexAt(mesh, far));
    Tool* t = startTool(tool);
    pointerOver(under);
    ToolPreview& preview = toolPreview();
    size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Object edited = *activeDocument().find(id);
        TriMesh m = edited.mesh.get();
        m.vertices[corner].x += 1e-12;
        edited.mesh = std::move(m);
        activeDocument().replace(id, std::move(edited));
        state.ResumeTiming();
        clearToolPreview(preview);
        t->drawPreview({0, 0, 0}, Plane{}, preview);
        shown += preview.fillTriangles.size() / 3 + preview.polylines.size();
    }
    state.counters["shown"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = double(mesh.triangles.size() / 3);
    cancelTool();
}

// Push and pull over the top of a box of 128 × 128 quads a face (196,608
// triangles), seen from above.
void BM_PushPullFirstHoverAfterChange200k(benchmark::State& state) {
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    firstHoverAfterChange(state, box, "Empujar y tirar", {30, 40, 100}, {0, 0, 0}, false);
}
BENCHMARK(BM_PushPullFirstHoverAfterChange200k)->Unit(benchmark::kMillisecond);

// Edge rounding over an edge of the top of that box (a straight edge
// between flat faces), seen from above.
void BM_RoundEdgeFirstHoverAfterChange200k(benchmark::State& state) {
    const TriMesh box = solids_fixtures::gridBox({0, 0, 0}, {100, 100, 100}, {128, 128, 128});
    firstHoverAfterChange(state, box, "Redondear aristas", {100, 40.2, 100}, {0, 0, 0}, false);
}
BENCHMARK(BM_RoundEdgeFirstHoverAfterChange200k)->Unit(benchmark::kMillisecond);

// Edge rounding over the top rim of a cylinder of 64 sides and 1,560 bands
// (199,808 triangles), seen from above.
void BM_RoundEdgeFirstHoverAfterChangeRim200k(benchmark::State& state) {
    const TriMesh cyl = solids_fixtures::ringedCylinder(10, 100, 64, 1560);
    const double a = 2 * std::numbers::pi / 128;
    firstHoverAfterChange(state, cyl, "Redondear aristas", {10 * std::cos(a), 10 * std::sin(a), 100}, {10, 0, 0}, false);
}
BENCHMARK(BM_RoundEdgeFirstHoverAfterChangeRim200k)->Unit(benchmark::kMillisecond);

void BM_MovePreviewTwoThousandObjects(benchmark::State& state) {
    // 1,000 boxes of 12 triangles and 1,000 polylines of 20 points.
    prepare(Box3{{0, 0, 0}, {1000, 1000, 10}});
    Document& doc = activeDocument();
    for (int i = 0; i < 1000; ++i) {
        const Vec3 lo{double(i % 40) * 25, double(i / 40) * 25, 0};
        doc.add(newMeshObject(solids_fixtures::gridBox(lo, lo + Vec3{10, 10, 10}, {1, 1, 1}), "Caja", activeDocument().currentLayer));
        std::vector<Vec3> points;
        for (int k = 0; k < 20; ++k) points.push_back(lo + Vec3{double(k), double(k % 2) * 3, 12});
        doc.add(newCurveObject(points, false, "Polilínea", activeDocument().currentLayer));
    }
    for (const auto& o : doc.objects) doc.selection.push_back(o->id);
    Tool* tool = startTool("Mover");
    tool->onPoint({0, 0, 0}, Plane{});
    ToolPreview& preview = toolPreview();
    double dx = 0;
    for (auto _ : state) {
        dx += 0.5;
        clearToolPreview(preview);
        tool->drawPreview({dx, 2, 0}, Plane{}, preview);
        benchmark::DoNotOptimize(preview.ghostObjects.size());
    }
    state.counters["objects"] = double(preview.ghostObjects.size());
    cancelTool();
}
BENCHMARK(BM_MovePreviewTwoThousandObjects)->Unit(benchmark::kMillisecond);

}  // namespace
