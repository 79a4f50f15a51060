// The previews of the curve utilities (goal: a frame within 16 ms), every
// frame and in a frame right after a setting changed (flatten and tween
// keep their result until then): the division points of 10 curves
// divided into 10,000 parts each (4,000 shown per curve; five wavy
// polylines of 2,000 points and five circles), the flattening of 200
// objects onto Z = 0 (100 tilted circles, which become sampled polylines,
// and 100 spheres of 960 triangles), also right after the plane moved, and
// 100 in-between curves of a rectangle and a circle (resampled) and of two
// bulge polylines of 200 segments (segment by segment).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/document.h"
#include "tool_bench_support.h"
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

// Fresh spaces, the tools registered and a top view under the pointer.
void prepare() {
    freshToolSpaces();
    View& v = benchPane();
    v.scale = 1;
    setupView(v, Box3{});
}

Tool* startOn(const std::string& name, const std::vector<int32_t>& ids) {
    activeDocument().selection = ids;
    activateTool(findToolIndex(name));
    return activeTool();
}

Object circle(Vec3 centre, double r, Vec3 normal) {
    Object o = newCurveObject({}, true, "Círculo", activeDocument().currentLayer);
    o.prim = PrimCircle;
    Plane f;
    f.origin = centre;
    f.normal = vecNormalize(normal);
    f.u = vecNormalize(vecCross({0, 1, 0}, f.normal));
    f.v = vecCross(f.normal, f.u);
    o.frame = f;
    o.p0 = r;
    o.tessellate();
    return o;
}

// Five wavy planar polylines of 2,000 points and five circles.
std::vector<int32_t> divisionScene() {
    Document& doc = activeDocument();
    std::vector<int32_t> ids;
    for (int k = 0; k < 5; ++k) {
        std::vector<Vec3> pts;
        for (int i = 0; i < 2000; ++i) pts.push_back({i * 0.5, 100.0 * k + 5 * std::sin(i * 0.05), 0});
        ids.push_back(doc.add(newCurveObject(std::move(pts), false, "Polilínea", activeDocument().currentLayer))->id);
        ids.push_back(doc.add(circle({1500, 100.0 * k, 0}, 40, {0, 0, 1}))->id);
    }
    return ids;
}

void BM_DividePreviewTenCurves(benchmark::State& state) {
    prepare();
    std::vector<int32_t> ids = divisionScene();
    // The count is set by a division; the next use of the tool keeps it.
    startOn("Dividir", ids);
    std::vector<ToolOpt> opts;
    activeTool()->options(opts);
    for (ToolOpt& o : opts)
        if (o.label == "Partes" || o.label == "Marcas") o.action();
    activeTool()->onNumber(10000);
    resetSpaces(Document{});
    ids = divisionScene();
    Tool* tool = startOn("Dividir", ids);
    size_t markers = 0;
    for (auto _ : state) {
        clearToolPreview(toolPreview());
        tool->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        markers = toolPreview().markers.size();
    }
    state.counters["markers"] = double(markers);
    cancelTool();
}
BENCHMARK(BM_DividePreviewTenCurves)->Unit(benchmark::kMillisecond);

void press(Tool* tool, const std::string& label) {
    std::vector<ToolOpt> opts;
    tool->options(opts);
    for (ToolOpt& o : opts)
        if (o.label == label || o.label == "[" + label + "]" || o.label.rfind(label + " ", 0) == 0) return o.action();
}

void setTolerance(Tool* tool, double value) {
    press(tool, "Tolerancia");
    tool->onNumber(value);
}

// 100 tilted circles and 100 spheres selected, and the flatten tool
// started on them with the target Z = 0 and no tolerance.
Tool* flattenScene() {
    prepare();
    Document& doc = activeDocument();
    std::vector<int32_t> ids;
    for (int k = 0; k < 100; ++k) {
        ids.push_back(doc.add(circle({30.0 * k, 0, 50}, 10, {1, 0, 1}))->id);
        Object sphere;
        sphere.isMesh = true;
        sphere.name = "Esfera";
        sphere.prim = PrimSphere;
        Plane f;
        f.origin = {30.0 * k, 100, 40};
        sphere.frame = f;
        sphere.p0 = 10;
        sphere.tessellate();
        ids.push_back(doc.add(std::move(sphere))->id);
    }
    Tool* tool = startOn("Aplanar", ids);
    press(tool, "Z = 0");
    setTolerance(tool, 0);
    return tool;
}

void flattenFrames(benchmark::State& state, bool changeEachFrame) {
    Tool* tool = flattenScene();
    size_t lines = 0, ghosts = 0, triangles = 0;
    for (const auto& o : activeDocument().objects)
        if (o->isMesh) triangles = o->mesh->triangles.size() / 3;
    bool far = false;
    for (auto _ : state) {
        if (changeEachFrame) {
            // A tolerance every object is within: the same result, made
            // again.
            far = !far;
            setTolerance(tool, far ? 1000 : 0);
        }
        clearToolPreview(toolPreview());
        tool->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        lines = toolPreview().polylines.size();
        ghosts = toolPreview().ghostObjects.size();
    }
    state.counters["lines"] = double(lines);
    state.counters["ghosts"] = double(ghosts);
    state.counters["sphere triangles"] = double(triangles);
    cancelTool();
}

void BM_FlattenPreview200Objects(benchmark::State& state) { flattenFrames(state, false); }
BENCHMARK(BM_FlattenPreview200Objects)->Unit(benchmark::kMillisecond);

void BM_FlattenPreview200ObjectsNewPlane(benchmark::State& state) { flattenFrames(state, true); }
BENCHMARK(BM_FlattenPreview200ObjectsNewPlane)->Unit(benchmark::kMillisecond);

// What a user does to move the plane: the target "3 puntos" chosen again
// and three points clicked, the third one tilting the plane a little more
// each time (every frame a plane not seen before), then the first frame on
// it.
void BM_FlattenPreview200ObjectsThreePointPlane(benchmark::State& state) {
    Tool* tool = flattenScene();
    size_t lines = 0, ghosts = 0;
    int move = 0;
    for (auto _ : state) {
        const double tilt = 0.2 + 1e-4 * (move++ % 10000);
        press(tool, "3 puntos");
        tool->onPoint({0, 0, 0}, Plane{});
        tool->onPoint({100, 0, 0}, Plane{});
        tool->onPoint({0, 100 * std::cos(tilt), 100 * std::sin(tilt)}, Plane{});
        clearToolPreview(toolPreview());
        tool->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        lines = toolPreview().polylines.size();
        ghosts = toolPreview().ghostObjects.size();
    }
    state.counters["lines"] = double(lines);
    state.counters["ghosts"] = double(ghosts);
    cancelTool();
}
BENCHMARK(BM_FlattenPreview200ObjectsThreePointPlane)->Unit(benchmark::kMillisecond);

void tweenPreview(benchmark::State& state, const Object& a, const Object& b, bool changeEachFrame = false) {
    prepare();
    Document& doc = activeDocument();
    const int32_t first = doc.add(a)->id, second = doc.add(b)->id;
    Tool* tool = startOn("Curvas intermedias", {first, second});
    tool->onNumber(100);
    size_t lines = 0, points = 0;
    bool other = false;
    for (auto _ : state) {
        if (changeEachFrame) {
            // 99 and 100 by turns: the curves are made again every frame.
            other = !other;
            tool->onNumber(other ? 99 : 100);
        }
        clearToolPreview(toolPreview());
        tool->drawPreview({0, 0, 0}, Plane{}, toolPreview());
        lines = toolPreview().polylines.size();
        points = 0;
        for (const auto& l : toolPreview().polylines) points += l.size();
    }
    state.counters["curves"] = double(lines);
    state.counters["points"] = double(points);
    cancelTool();
}

void BM_TweenPreview100RectangleToCircle(benchmark::State& state) {
    const Object rect =
        newCurveObject({{-100, -60, 0}, {100, -60, 0}, {100, 60, 0}, {-100, 60, 0}}, true, "Polilínea", activeDocument().currentLayer);
    tweenPreview(state, rect, circle({0, 0, 0}, 30, {0, 0, 1}));
}
BENCHMARK(BM_TweenPreview100RectangleToCircle)->Unit(benchmark::kMillisecond);

// A closed bulge polyline of 200 segments, every other one an arc.
Object wavyRing(double r) {
    Object o = newCurveObject({}, true, "Polilínea", activeDocument().currentLayer);
    o.prim = PrimBulgePolyline;
    std::vector<Vec3> control;
    std::vector<double> bulges;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * kPi * i / 200;
        control.push_back({r * std::cos(a), r * std::sin(a), 0});
        bulges.push_back(i % 2 ? 0.2 : 0);
    }
    o.controlPoints = control;
    o.bulges = bulges;
    o.tessellate();
    return o;
}

void BM_TweenPreview100BulgeRings(benchmark::State& state) { tweenPreview(state, wavyRing(50), wavyRing(80)); }
BENCHMARK(BM_TweenPreview100BulgeRings)->Unit(benchmark::kMillisecond);

void BM_TweenPreview100BulgeRingsNewCount(benchmark::State& state) {
    tweenPreview(state, wavyRing(50), wavyRing(80), true);
}
BENCHMARK(BM_TweenPreview100BulgeRingsNewCount)->Unit(benchmark::kMillisecond);

}  // namespace
