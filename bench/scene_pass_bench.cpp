// Frame time of the 3D scene pass on the real OpenGL window (Mesa's software
// renderer under Xvfb: run the program through scripts/with-xvfb.sh): a
// shaded perspective pane with one smooth mesh of about 100,000 and of about
// 1,000,000 triangles. The ratio of the two shows how the cost grows with the
// model; it should be no worse than linear (about 10). Also the CPU side
// alone, through the recording back end. Then a top view of 541,200 single
// lines one unit long (a DXF of tiny LINEs), drawn as wireframe: every
// frame streams their 1,082,400 ends.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "bench_window.h"
#include "gfx/gfx.h"
#include "gfx/recorder.h"
#include "model/document.h"
#include "model/primitives.h"
#include "ui/theme.h"
#include "view/render_cache.h"
#include "view/scene_pass.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"

namespace {

// A sphere of radius 100 from a profile of `rows` points revolved in
// `meridians` steps: about 2 × meridians × (rows − 2) triangles.
Object sphere(int meridians, int rows) {
    std::vector<Vec3> profile(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const double phi = i * std::numbers::pi / (rows - 1);
        profile[std::size_t(i)] = {100 * std::sin(phi), 0, -100 * std::cos(phi)};
    }
    profile.front() = {0, 0, -100};
    profile.back() = {0, 0, 100};
    Object o;
    o.name = "Esfera";
    o.isMesh = true;
    o.mesh = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, meridians);
    o.recompute();
    return o;
}

// 100,000 or 1,000,000 triangles by the benchmark's argument.
Object sphereOfSize(long triangles) { return triangles >= 1000000 ? sphere(1000, 502) : sphere(316, 160); }

View shadedPerspective(int w, int h) {
    View v;
    v.kind = ViewPerspective;
    v.displayMode = DisplayShaded;
    v.distance = 600;
    v.pane = {0, 0, float(w), float(h)};
    Box3 box;
    expandBox(box, {-100, -100, -100});
    expandBox(box, {100, 100, 100});
    setupView(v, box);
    return v;
}

// Times whole frames of the scene pass on the bench's window: a first frame
// (it builds and uploads the render records) and then one a round, each
// waited for on the GPU by reading one pixel.
void timeWindowFrames(benchmark::State& state, const View& view, const SceneInputs& in) {
    gfx::beginFrame();
    drawScene3D(view, in);
    gfx::endFrame();
    const int w = int(view.pane.width), h = int(view.pane.height);
    for (auto _ : state) {
        gfx::beginFrame();
        gfx::clearTarget(theme().modelBackground);
        drawScene3D(view, in);
        benchmark::DoNotOptimize(gfx::readScreen(w / 2, h / 2, 1, 1).data.data());
        gfx::endFrame();
    }
}

void BM_ScenePassWindow(benchmark::State& state) {
    constexpr int kW = 1024, kH = 768;
    if (!openBenchWindow(state, "Banco de la escena", kW, kH)) return;
    {
        Document doc;
        doc.add(sphereOfSize(state.range(0)));
        SceneInputs in;
        in.doc = &doc;
        const View view = shadedPerspective(kW, kH);
        timeWindowFrames(state, view, in);
        state.counters["triangles"] = double(doc.objects.front()->mesh->triangles.size() / 3);
        purgeMeshCache();
    }
    gfx::closeWindow();
}
BENCHMARK(BM_ScenePassWindow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScenePassRecorded(benchmark::State& state) {
    gfx::useRecordingBackend(1024, 768);
    setUiScale(1);
    buildTheme(false);
    Document doc;
    doc.add(sphereOfSize(state.range(0)));
    SceneInputs in;
    in.doc = &doc;
    const View view = shadedPerspective(1024, 768);
    auto& rec = gfx::useRecordingBackend(1024, 768);
    drawScene3D(view, in);
    for (auto _ : state) {
        rec.clearCalls();
        drawScene3D(view, in);
    }
    purgeMeshCache();
    gfx::resetRecording();
}
BENCHMARK(BM_ScenePassRecorded)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void addTinyLines(Document& doc) {
    for (int i = 0; i < 541200; ++i) {
        Object o;
        const double x = (i % 600) * 1.5 - 450, y = (i / 600) * 1.0 - 450;
        o.points = std::vector<Vec3>{{x, y, 0}, {x + 1, y + 1, 0}};
        o.recompute();
        doc.add(std::move(o));
    }
}

View wireTop(int w, int h) {
    View v;
    v.kind = ViewTop;
    v.displayMode = DisplayWire;
    v.scale = 0.8;
    v.pane = {0, 0, float(w), float(h)};
    setupView(v, Box3{});
    return v;
}

void BM_ScenePassTinyLinesWindow(benchmark::State& state) {
    constexpr int kW = 1024, kH = 768;
    if (!openBenchWindow(state, "Banco de la escena", kW, kH)) return;
    {
        Document doc;
        addTinyLines(doc);
        SceneInputs in;
        in.doc = &doc;
        const View view = wireTop(kW, kH);
        timeWindowFrames(state, view, in);
        state.counters["render_records"] = double(renderCacheSize());
        doc = Document{};
        purgeMeshCache();
    }
    gfx::closeWindow();
}
BENCHMARK(BM_ScenePassTinyLinesWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScenePassTinyLinesRecorded(benchmark::State& state) {
    gfx::useRecordingBackend(1024, 768);
    setUiScale(1);
    buildTheme(false);
    Document doc;
    addTinyLines(doc);
    SceneInputs in;
    in.doc = &doc;
    const View view = wireTop(1024, 768);
    auto& rec = gfx::useRecordingBackend(1024, 768);
    drawScene3D(view, in);
    for (auto _ : state) {
        rec.clearCalls();
        drawScene3D(view, in);
    }
    state.counters["render_records"] = double(renderCacheSize());
    doc = Document{};
    purgeMeshCache();
    gfx::resetRecording();
}
BENCHMARK(BM_ScenePassTinyLinesRecorded)->Unit(benchmark::kMillisecond);

}  // namespace
