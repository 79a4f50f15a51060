// The right panel's cost per frame on the recording back end: a model of
// 5000 objects on 100 layers, with the layer list, with the object list and
// with one closed solid selected (its volume and mesh check come from the
// caches after the first frame); and the sheets space with one viewport
// window selected.

#include <benchmark/benchmark.h>

#include "app/panel/right_panel.h"
#include "gfx/recorder.h"
#include "model/document.h"
#include "model/primitives.h"
#include "tools/paper/viewport_window_edit.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

void setUp() {
    gfx::useRecordingBackend(1280, 760);
    setUiScale(1);
    setAccentColor({226, 88, 14});
    loadDefaultFonts();
    resetSpaces(Document{});
    Document& doc = activeDocument();
    for (int i = 1; i < 100; ++i) {
        Layer l;
        l.name = "Capa " + std::to_string(i + 1);
        doc.layers.push_back(l);
    }
    for (int i = 0; i < 5000; ++i) {
        Object o;
        o.name = "L\u00ednea";
        o.layer = i % 100;
        o.points = {{double(i), 0, 0}, {double(i), 10, 0}};
        doc.add(o);
    }
    Object solid;
    solid.name = "Esfera";
    solid.prim = PrimSphere;
    solid.p0 = 50;
    solid.tessellate();
    doc.selection = {doc.add(solid)->id};
    LayoutInput in;
    in.width = 1280;
    in.height = 760;
    in.smallFontSize = float(uiFontSmall().baseSize);
    layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
}

void tearDown() {
    resetSpaces(Document{});
    releaseUiFonts();
    gfx::resetRecording();
}

void BM_RightPanelFrame(benchmark::State& state) {
    setUp();
    rightPanelState().tab = int(state.range(0));
    for (auto _ : state) {
        frameInput() = FrameInput{};
        if (gfx::Recorder* r = gfx::detail::activeRecorder()) r->clearCalls();
        drawRightPanel();
    }
    tearDown();
}
BENCHMARK(BM_RightPanelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The sheets space: the sheet section and one selected viewport window's
// rows, over a sheet of 5000 lines on 100 layers.
void BM_RightPanelViewportWindow(benchmark::State& state) {
    setUp();
    Document sheets = activeDocument();
    sheets.holdsSheets = true;
    sheets.selection.clear();
    resetSpaces(std::move(sheets));
    exchangeSpaces();
    const int32_t id = addViewportWindow(VpData{}, 100, 80, Vec3{20, 20, 0});
    activeDocument().selection = {id};
    for (auto _ : state) {
        frameInput() = FrameInput{};
        if (gfx::Recorder* r = gfx::detail::activeRecorder()) r->clearCalls();
        drawRightPanel();
    }
    tearDown();
}
BENCHMARK(BM_RightPanelViewportWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

