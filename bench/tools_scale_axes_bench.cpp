// The scale tool's preview by axes, one frame: the command line's factors
// parsed and every selected object rebuilt scaled, for 1,000 curves (circles,
// arcs and polylines) and a sphere of about 59,000 vertices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "model/document.h"
#include "solid_fixtures.h"
#include "tools/tool_sets.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

// A circle (sweep 0) or an arc of radius 10 centred at (x, y).
Object roundCurve(double x, double y, double sweep) {
    Object c = newCurveObject({}, sweep == 0, sweep == 0 ? "Círculo" : "Arco", activeDocument().currentLayer);
    c.prim = sweep == 0 ? PrimCircle : PrimArc;
    c.p0 = 10;
    c.p2 = sweep;
    Plane frame;
    frame.origin = {x, y, 0};
    c.frame = frame;
    c.tessellate();
    return c;
}

Object curveNumber(int i) {
    const double x = (i % 40) * 30.0, y = (i / 40) * 30.0;
    if (i % 3 == 0) return roundCurve(x, y, 0);
    if (i % 3 == 1) return roundCurve(x, y, 2.0);
    return newCurveObject({{x, y, 0}, {x + 10, y, 0}, {x + 10, y + 10, 0}, {x, y + 20, 5}}, false, "Polilínea", activeDocument().currentLayer);
}

// The selection scaled by "2 1 0.5" about the origin: the tool waits in its
// axes mode with the factors typed.
Tool* axesScene(bool withCurves, bool withMesh) {
    cancelTool();
    toolRegistry().clear();
    registerToolSets();
    resetSpaces(Document{});
    Document& doc = activeDocument();
    if (withCurves)
        for (int i = 0; i < 1000; ++i) doc.selection.push_back(doc.add(curveNumber(i))->id);
    if (withMesh) {
        const TriMesh sphere = fixtures::coarseSphere({0, 0, 0}, 500, 344, 172);
        doc.selection.push_back(doc.add(newMeshObject(sphere, "Esfera", activeDocument().currentLayer))->id);
    }
    activateTool(findToolIndex("Escalar"));
    Tool* tool = activeTool();
    tool->onPoint({0, 0, 0}, Plane{});
    tool->onTextCommand("e");
    commandText() = "2 1 0.5";
    return tool;
}

void previewFrames(benchmark::State& state, Tool* tool) {
    ToolPreview& preview = toolPreview();
    size_t vertices = 0;
    for (auto _ : state) {
        clearToolPreview(preview);
        tool->drawPreview({0, 0, 0}, Plane{}, preview);
        vertices = 0;
        for (const Object& o : preview.ghostObjects) vertices += o.isMesh ? o.mesh->vertices.size() : o.points.size();
    }
    state.counters["ghosts"] = double(preview.ghostObjects.size());
    state.counters["points"] = double(vertices);
}

void BM_ScaleAxesPreviewCurvesAndMesh(benchmark::State& state) { previewFrames(state, axesScene(true, true)); }
void BM_ScaleAxesPreviewCurves(benchmark::State& state) { previewFrames(state, axesScene(true, false)); }
void BM_ScaleAxesPreviewMesh(benchmark::State& state) { previewFrames(state, axesScene(false, true)); }

}  // namespace

BENCHMARK(BM_ScaleAxesPreviewCurvesAndMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleAxesPreviewCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleAxesPreviewMesh)->Unit(benchmark::kMillisecond);
