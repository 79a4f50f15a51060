// The mold tool over a sphere of 99,904 triangles in a plan view where it
// spans 600 px: the frames of a press held five seconds at fast speed (the
// zone grows to 900 px and refinement to its cap of 300,000 triangles),
// each frame being the tool's mouse handling and its preview; the frames of
// a drag of the arrow; and one pull (refined where it bends, at most up to
// 400,000 triangles) of a wide zone and of a narrow one pulled into a spike.
// A frame is due within 16 ms. The heap is the program's (see the end).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

#include "model/document.h"
#include "tool_bench_support.h"
#include "tools/shaping/mold_tool.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadius = 100;

// A closed sphere of radius 100 about the origin: 224 rings of 224 points.
TriMesh sphere() {
    const int rings = 224, around = 224;
    TriMesh m;
    m.vertices.push_back({0, 0, kRadius});
    for (int i = 1; i < rings; ++i) {
        const double t = kPi * i / rings;
        for (int j = 0; j < around; ++j) {
            const double f = 2 * kPi * j / around;
            m.vertices.push_back({kRadius * std::sin(t) * std::cos(f), kRadius * std::sin(t) * std::sin(f),
                                  kRadius * std::cos(t)});
        }
    }
    m.vertices.push_back({0, 0, -kRadius});
    const int south = int(m.vertices.size()) - 1;
    auto at = [&](int r, int j) { return r == 0 ? 0 : r == rings ? south : 1 + (r - 1) * around + (j % around); };
    for (int r = 0; r < rings; ++r)
        for (int j = 0; j < around; ++j) {
            const int u0 = at(r, j), u1 = at(r, j + 1), l0 = at(r + 1, j), l1 = at(r + 1, j + 1);
            if (r != rings - 1) m.triangles.insert(m.triangles.end(), {u0, l0, l1});
            if (r != 0) m.triangles.insert(m.triangles.end(), {u0, l1, u1});
        }
    return m;
}

MoldInput input;

// Fresh spaces with the sphere; record 0 is a 1000 × 800 plan view at 3 px
// a millimetre and the view under the pointer.
View& prepare() {
    cancelTool();
    resetSpaces(Document{});
    Object o;
    o.isMesh = true;
    o.name = "Esfera";
    o.mesh = sphere();
    activeDocument().add(std::move(o));
    View& v = benchPane(false, 1000, 800);
    v.scale = 3;
    setupView(v, Box3{});
    setMoldInputSource([] { return input; });
    return v;
}

void setSpeed(Tool& tool, const std::string& label) {
    for (int i = 0; i < 3; ++i) {
        std::vector<ToolOpt> opts;
        tool.options(opts);
        if (opts.front().label == label) return;
        opts.front().action();
    }
}

void pointAt(const View& v, Vec3 p) {
    gfx::Vec2 s;
    worldToScreen(v, p, s);
    input.x = s.x;
    input.y = s.y;
}

// Processor time of the calling thread, in seconds: what a frame costs
// the main thread, however busy the machine is (the kernel's work for it,
// such as bringing in fresh memory, included).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// One frame as the shell runs it: the mouse, then the preview. With cpu,
// the frame's processor time goes there too.
double frame(Tool& tool, const View& v, ToolPreview& preview, double* cpu = nullptr) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu ? threadSeconds() : 0;
    input.seconds = 0.1;
    tool.onMouse(v, 0);
    input.pressed = false;
    clearToolPreview(preview);
    tool.drawPreview({0, 0, 0}, Plane{}, preview);
    if (cpu) *cpu = threadSeconds() - c0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A zone grown by holding at a point of the upper half, 70 % out.
const Vec3 kPress{70, 0, kRadius * std::sqrt(1 - 0.49)};

void BM_MoldHoldFiveSecondsFast(benchmark::State& state) {
    double slowest = 0, total = 0, pressFrame = 0, slowestCpu = 0, pressCpu = 0;
    long frames = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        View& v = prepare();
        std::unique_ptr<Tool> tool = newMoldTool();
        setSpeed(*tool, "Crece: deprisa");
        ToolPreview preview;
        pointAt(v, kPress);
        state.ResumeTiming();
        input.pressed = input.down = true;
        input.ctrl = false;
        // The press takes the sphere (a welded copy and its neighbourhood)
        // and grows the first zone; 50 frames of a tenth of a second follow.
        double cpu = 0;
        pressFrame = std::max(pressFrame, frame(*tool, v, preview, &cpu));
        pressCpu = std::max(pressCpu, cpu);
        for (int i = 1; i <= 50; ++i) {
            const double s = frame(*tool, v, preview, &cpu);
            slowest = std::max(slowest, s);
            slowestCpu = std::max(slowestCpu, cpu);
            total += s;
            ++frames;
        }
        input.down = false;
        frame(*tool, v, preview);
        triangles = preview.weightTriangles.size() / 3;
    }
    state.counters["ms_per_frame"] = 1000 * total / double(std::max(frames, 1L));
    state.counters["slowest_frame_ms"] = 1000 * slowest;
    state.counters["press_frame_ms"] = 1000 * pressFrame;
    // The same two on the main thread's processor time.
    state.counters["slowest_frame_cpu_ms"] = 1000 * slowestCpu;
    state.counters["press_frame_cpu_ms"] = 1000 * pressCpu;
    state.counters["zone_triangles"] = double(triangles);
    setMoldInputSource({});
}
BENCHMARK(BM_MoldHoldFiveSecondsFast)->Unit(benchmark::kMillisecond)->Iterations(2);

// A zone held for that many tenths of a second at normal speed, ready to
// be pulled.
std::unique_ptr<Tool> heldZone(View& v, int tenths = 20) {
    std::unique_ptr<Tool> tool = newMoldTool();
    setSpeed(*tool, "Crece: normal");
    ToolPreview preview;
    pointAt(v, kPress);
    input.pressed = input.down = true;
    input.ctrl = false;
    for (int i = 0; i <= tenths; ++i) frame(*tool, v, preview);
    input.down = false;
    frame(*tool, v, preview);
    return tool;
}

void BM_MoldDragFrames(benchmark::State& state) {
    // The arrow in the plan view points outwards and up: taken at the
    // shaft's middle and dragged a pixel a frame.
    View& v = prepare();
    std::unique_ptr<Tool> tool = heldZone(v);
    ToolPreview preview;
    frame(*tool, v, preview);
    const Vec3 base = preview.polylines.at(0).at(0), tip = preview.polylines.at(0).at(1);
    pointAt(v, base + (tip - base) * 0.5);
    input.pressed = input.down = true;
    frame(*tool, v, preview);
    if (tool->prompt().rfind("Suelta", 0) != 0) state.SkipWithError("the arrow was not taken");
    double slowest = 0;
    for (auto _ : state) {
        input.x += 1;
        slowest = std::max(slowest, frame(*tool, v, preview));
    }
    state.counters["slowest_frame_ms"] = 1000 * slowest;
    input.down = false;
    input.pressed = false;
    setMoldInputSource({});
}
BENCHMARK(BM_MoldDragFrames)->Unit(benchmark::kMillisecond)->Iterations(30);

// A zone of 210 px (70 mm) pulled 40 mm, or one of 60 px (20 mm) pulled
// 150 mm into a spike, where refinement runs longest.
void BM_MoldOnePull(benchmark::State& state) {
    size_t triangles = 0;
    const bool spike = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        View& v = prepare();
        std::unique_ptr<Tool> tool = heldZone(v, spike ? 5 : 20);
        state.ResumeTiming();
        tool->onNumber(spike ? 150 : 40);
        state.PauseTiming();
        triangles = activeDocument().objects.back()->mesh.get().triangles.size() / 3;
        state.ResumeTiming();
    }
    state.counters["triangles_after"] = double(triangles);
    setMoldInputSource({});
}
BENCHMARK(BM_MoldOnePull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Run with the heap set up as the program sets it up, so that memory met
// for the first time costs what it costs the program: with the library's
// defaults each large list of the press (the target's copy, its neighbour
// lists, refinement's rows) comes fresh from the system a small page at a
// time, which the program's heap does not do.
#include "program_heap_main.h"
