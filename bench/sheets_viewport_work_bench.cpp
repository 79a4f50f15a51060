// Working in the model through a viewport window of a sheet of 20,000
// objects: a still frame (the work view set up from the window, the framing
// compared with it: one lookup each) and a panning frame (the same plus
// one replacement of the window in the sheets). Headless: the layout of a
// 1280 × 760 window is computed by hand each frame, as the frame loop does.

#include <benchmark/benchmark.h>

#include "app/commands/space_switch.h"
#include "app/commands/viewport_work.h"
#include "model/document.h"
#include "sheets/viewport_window_data.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

void layOut() {
    LayoutInput in;
    in.width = 1280;
    in.height = 760;
    in.sheetsSpace = activeDocument().holdsSheets;
    in.workingInViewport = workingInViewport();
    in.setupViewportWorkView = setupViewportWorkView;
    layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
}

// A sheet of 20,000 short lines with one plan window among them, worked
// through.
void setUp() {
    Document sheets;
    sheets.holdsSheets = true;
    for (int i = 0; i < 10000; ++i) {
        Object o;
        o.points = {{double(i % 400), double(i / 400), 0}, {double(i % 400) + 0.5, double(i / 400), 0}};
        sheets.add(o);
    }
    Vec3 corner{40, 60, 0};
    const int32_t window = addViewportWindow(sheets, VpData{}, 200, 150, &corner);
    for (int i = 0; i < 9999; ++i) {
        Object o;
        o.points = {{double(i % 400), 200 + double(i / 400), 0}, {double(i % 400) + 0.5, 200 + double(i / 400), 0}};
        sheets.add(o);
    }
    resetSpaces(sheets);
    switchSpace(true);
    layOut();
    enterViewport(window);
    layOut();
}

void tearDown() {
    leaveViewport();
    resetSpaces(Document{});
}

void BM_StillFrame(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        layOut();
        storeViewportFraming();
    }
    state.counters["objects"] = double(storedSpace().document.objects.size());
    tearDown();
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

void BM_PanningFrame(benchmark::State& state) {
    setUp();
    double x = 0;
    for (auto _ : state) {
        layOut();
        viewRecords()[kViewportWorkView].target.x = (x += 1);
        storeViewportFraming();
    }
    tearDown();
}
BENCHMARK(BM_PanningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
