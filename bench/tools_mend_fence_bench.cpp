// What one preview frame costs in the mesh repair tool and the fence trim
// tool, against a frame of 16 ms. Repair: the open-edge loops of a mesh of
// 300,000 triangles (the preview's limit), once as a sheet with one rim
// and once full of small holes, and the tool's frames after the first,
// which draw the loops found once. Fence trim: the whole trim computation the
// preview runs every frame, on a grid of horizontal and vertical lines 1 mm
// apart (every line bounded by all lines across it), with a fence along
// the diagonal that crosses every line; the arguments are the number of
// curves (the tool examines 2000 at most), of fence points (500 at most)
// and how far along the diagonal the fence runs in mm (0: all the way).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/document.h"
#include "tools/tool_sets.h"
#include "tools/utilities/fence_trim_tool.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

// A flat grid of n × m quads, two triangles each; every k-th quad left out
// when k > 0 (a hole of its own where its neighbours stay).
TriMesh gridSheet(int n, int m, int k) {
    TriMesh mesh;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) mesh.vertices.push_back({double(i), double(j), 0});
    int q = 0;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i, ++q) {
            if (k > 0 && q % k == k / 2 && i > 0 && j > 0 && i < n - 1 && j < m - 1) continue;
            const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            mesh.triangles.insert(mesh.triangles.end(), {a, b, c, a, c, d});
        }
    return mesh;
}

void BM_RepairPreviewOpenEdgeLoops(benchmark::State& state) {
    // 387 × 387 quads: 299,538 triangles (the preview takes up to 300,000);
    // with holes a few percent fewer.
    const TriMesh mesh = gridSheet(387, 387, int(state.range(0)));
    size_t loops = 0;
    for (auto _ : state) {
        const auto found = openEdgeLoops(mesh);
        loops = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["triangles"] = double(mesh.triangles.size() / 3);
    state.counters["loops"] = double(loops);
}
BENCHMARK(BM_RepairPreviewOpenEdgeLoops)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

// The repair tool's preview frame after the first, on the same meshes: the
// loops of each selected object are found once and then only drawn.
void BM_RepairToolPreviewFrame(benchmark::State& state) {
    cancelTool();
    toolRegistry().clear();
    registerToolSets();
    resetSpaces(Document{});
    Document& doc = activeDocument();
    doc.selection = {doc.add(newMeshObject(gridSheet(387, 387, int(state.range(0))), "Malla", activeDocument().currentLayer))->id};
    activateTool(findToolIndex("Reparar malla"));
    Tool* tool = activeTool();
    if (!tool) state.SkipWithError("no tool");
    ToolPreview preview;
    if (tool) tool->drawPreview({0, 0, 0}, Plane{}, preview);
    for (auto _ : state) {
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
        benchmark::DoNotOptimize(preview);
    }
    state.counters["lines drawn"] = double(preview.polylines.size());
    cancelTool();
    resetSpaces(Document{});
}
BENCHMARK(BM_RepairToolPreviewFrame)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_FenceTrimPreview(benchmark::State& state) {
    const int curves = int(state.range(0)), points = int(state.range(1));
    const int half = curves / 2;
    const double size = half;
    // How far along the diagonal the fence runs: all of it, or a corner.
    const double reach = state.range(2) > 0 ? double(state.range(2)) : size;
    resetSpaces(Document{});
    Document& doc = activeDocument();
    for (int i = 0; i < half; ++i) {
        const double at = i + 0.5;
        doc.add(newCurveObject({{0, at, 0}, {size, at, 0}}, false, "Línea", activeDocument().currentLayer));
        doc.add(newCurveObject({{at, 0, 0}, {at, size, 0}}, false, "Línea", activeDocument().currentLayer));
    }
    // Along the diagonal, 0.2 mm to either side in turn.
    std::vector<Vec3> fence;
    for (int k = 0; k < points; ++k) {
        const double t = 0.25 + (reach - 0.5) * k / (points - 1), side = k % 2 ? 0.2 : -0.2;
        fence.push_back({t + side, t - side, 0});
    }
    size_t trimmed = 0;
    for (auto _ : state) {
        const auto items = computeFenceTrims(fence);
        trimmed = items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["curves trimmed"] = double(trimmed);
    resetSpaces(Document{});
}
BENCHMARK(BM_FenceTrimPreview)
    ->Args({200, 2, 0})
    ->Args({200, 500, 0})
    ->Args({2000, 2, 0})
    ->Args({2000, 50, 0})
    ->Args({2000, 500, 0})
    ->Args({2000, 500, 10})
    ->Args({2000, 500, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace
