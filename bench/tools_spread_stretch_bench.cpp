// Previews of the tools that move many objects, each frame: the stretch
// tool's ghosts of a crossing window over a 60,000-vertex mesh and 200
// lines, the array along a curve with 120 positions of 10 objects, and
// "Distribuir" over 200 objects. A frame has 16 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/document.h"
#include "tool_bench_support.h"
#include "model/trimesh.h"
#include "tools/tool_sets.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

// Fresh spaces, the tools registered and view record 0 an 800 × 600 plan
// of the box, under the pointer.
View& prepare(const Box3& scene) {
    // The view is fitted to the box given and not to the document, so it can be set up while the
    // document is still empty; the callers add their objects afterwards.
    freshToolSpaces();
    return benchView(scene);
}

// A flat grid mesh of n × n squares over 0 … 1000 (about (n + 1)² vertices).
Object gridMesh(int n) {
    TriMesh m;
    // Vertices go row by row, so column i of row j has index j * (n + 1) + i, an order the
    // triangles below rely on. Both bounds are inclusive, since n squares need n + 1 points a
    // side.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.vertices.push_back({1000.0 * i / n, 1000.0 * j / n, 0});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // With n = 243 the first square has a = 0, b = 1, c = 244 and d = 245. It is split
            // along a to d, and both halves turn anticlockwise seen from above, so they face the
            // same way.
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
        }
    Object o;
    o.isMesh = true;
    o.name = "Malla";
    o.mesh = std::move(m);
    return o;
}

void BM_StretchGhostsFrame(benchmark::State& state) {
    const Box3 scene{{0, 0, 0}, {1000, 1000, 0}};
    View& v = prepare(scene);
    Document& doc = activeDocument();
    doc.add(gridMesh(243));  // 59,536 vertices, just under the preview limit
    for (int k = 0; k < 200; ++k) doc.add(newCurveObject({{0, 5.0 * k, 0}, {900, 5.0 * k, 0}}, false, "Línea", activeDocument().currentLayer));
    Tool* t = startTool("Estirar");
    gfx::Vec2 a, b;
    // The window spans x from 850 to 950 and overshoots the scene in y. It holds the end of each
    // line at x = 900 but not its start, and 24 of the mesh's 244 columns, so every object is
    // caught only in part.
    worldToScreen(v, {950, 1010, 0}, a);
    worldToScreen(v, {850, -10, 0}, b);
    // Screen y grows downwards, so the upper corner a gives the rectangle's smaller y, and width
    // and height come out positive.
    t->onBox(v, gfx::Rect{b.x, a.y, a.x - b.x, b.y - a.y}, true, 0);
    t->onPoint({0, 0, 0}, Plane{});
    ToolPreview preview;
    double x = 0;
    for (auto _ : state) {
        clearToolPreview(preview);
        // The cursor runs from 0 to 51 and starts over, so no two frames in a row ask for the same
        // stretch.
        x = x > 50 ? 0 : x + 1;
        t->drawPreview({x, 0, 0}, Plane{}, preview);
        benchmark::DoNotOptimize(preview.ghostObjects.size());
    }
    state.counters["ghosts"] = double(preview.ghostObjects.size());
}
BENCHMARK(BM_StretchGhostsFrame)->Unit(benchmark::kMillisecond);

void BM_PathArrayFrame(benchmark::State& state) {
    const Box3 scene{{0, -50, 0}, {1200, 50, 0}};
    View& v = prepare(scene);
    Document& doc = activeDocument();
    doc.add(newCurveObject({{0, 0, 0}, {1200, 0, 0}}, false, "Línea", activeDocument().currentLayer));
    for (int k = 0; k < 10; ++k) {
        std::vector<Vec3> ring;
        for (int i = 0; i < 32; ++i) {
            // The angle stops one step short of a full turn: the curve is closed, and repeating
            // the first point would add a segment of no length.
            const double a = 2 * std::numbers::pi * i / 32;
            ring.push_back({3 * std::cos(a), 20 + 3 * k + 3 * std::sin(a), 0});
        }
        doc.selection.push_back(doc.add(newCurveObject(ring, true, "Polilínea", activeDocument().currentLayer))->id);
    }
    Tool* t = startTool("Matriz sobre curva");
    gfx::Vec2 at;
    worldToScreen(v, {600, 0, 0}, at);
    // The mouse is put where the point given next projects, the middle of the line, so both
    // describe the same place.
    frameInput().mouseX = at.x;
    frameInput().mouseY = at.y;
    t->onPoint({600, 0, 0}, Plane{});
    t->onNumber(121);
    ToolPreview preview;
    for (auto _ : state) {
        clearToolPreview(preview);
        t->drawPreview({600, 0, 0}, Plane{}, preview);
        benchmark::DoNotOptimize(preview.polylines.size());
    }
    state.counters["lines"] = double(preview.polylines.size() + preview.ghostObjects.size());
    t->onNumber(5);
}
BENCHMARK(BM_PathArrayFrame)->Unit(benchmark::kMillisecond);

void BM_DistributeFrame(benchmark::State& state) {
    const Box3 scene{{0, 0, 0}, {2000, 100, 0}};
    prepare(scene);
    Document& doc = activeDocument();
    for (int k = 0; k < 200; ++k) {
        // The k % 7 term makes the starts uneven: they are 11 apart, but only 4 where it wraps, as
        // from 66 (k = 6) to 70 (k = 7).
        const double x = 10.0 * k + (k % 7);
        doc.selection.push_back(doc.add(newCurveObject({{x, 0, 0}, {x + 5, 50, 0}}, false, "Línea", activeDocument().currentLayer))->id);
    }
    Tool* t = startTool("Distribuir");
    t->onPoint({0, 0, 0}, Plane{});
    ToolPreview preview;
    double x = 1000;
    for (auto _ : state) {
        clearToolPreview(preview);
        x = x > 3000 ? 1000 : x + 1;
        t->drawPreview({x, 0, 0}, Plane{}, preview);
        benchmark::DoNotOptimize(preview.polylines.size());
    }
}
BENCHMARK(BM_DistributeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
