// The tool map as the program makes it, every tool set registered: the map
// built from the registry and the aliases, each of the three files of the
// batch export (A3 and A4 PDF, one SVG sheet) and the three together, and
// the window's first frame (its icon atlas built afresh) on the recording
// back end.
#include <benchmark/benchmark.h>

#include "gfx/recorder.h"
#include "help/tool_map_files.h"
#include "help/tool_map_window.h"
#include "platform/log.h"
#include "tools/tool_sets.h"
#include "ui/icon_atlas.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "workspace/shell_services.h"
#include "workspace/tool_registry.h"

namespace {

// The registry and alias tables of the program, made once.
void programTools() {
    static const bool ready = [] {
        setLogFilePath("/dev/null");
        registerToolSets();
        std::vector<ToolListing> listing;
        for (const ToolEntry& e : toolRegistry()) listing.push_back({e.name, e.group});
        rebuildAliases("", listing);
        return true;
    }();
    (void)ready;
}

ToolMapStyle benchStyle() { return lightMapStyle("0.8", "7 dic 2025"); }

void BM_BuildToolMap(benchmark::State& state) {
    programTools();
    for (auto _ : state) benchmark::DoNotOptimize(buildToolMap());
    state.counters["tools"] = double(buildToolMap().count);
}
BENCHMARK(BM_BuildToolMap)->Unit(benchmark::kMicrosecond);

void BM_ToolMapFile(benchmark::State& state) {
    programTools();
    const ToolMap map = buildToolMap();
    const IconProvider icons = programIconProvider();
    const int form = int(state.range(0));
    for (auto _ : state) {
        if (form == 0) benchmark::DoNotOptimize(toolMapPdf(map, icons, benchStyle(), kMapA3Width, kMapA3Height));
        if (form == 1) benchmark::DoNotOptimize(toolMapPdf(map, icons, benchStyle(), kMapA4Width, kMapA4Height));
        if (form == 2) benchmark::DoNotOptimize(toolMapSvg(map, icons, benchStyle(), kMapA3Width, 0));
    }
    state.SetLabel(form == 0 ? "PDF A3" : form == 1 ? "PDF A4" : "SVG");
}
BENCHMARK(BM_ToolMapFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What batch mode does after start-up: the map and the three files' bytes
// (writing them to a disk is left out).
void BM_ToolMapBatchBytes(benchmark::State& state) {
    programTools();
    const IconProvider icons = programIconProvider();
    for (auto _ : state) {
        const ToolMap map = buildToolMap();
        benchmark::DoNotOptimize(toolMapPdf(map, icons, benchStyle(), kMapA3Width, kMapA3Height));
        benchmark::DoNotOptimize(toolMapPdf(map, icons, benchStyle(), kMapA4Width, kMapA4Height));
        benchmark::DoNotOptimize(toolMapSvg(map, icons, benchStyle(), kMapA3Width, 0));
    }
}
BENCHMARK(BM_ToolMapBatchBytes)->Unit(benchmark::kMillisecond);

// The window's first frame after the menu opened it: the map built, the
// atlas of 30-pixel icons rendered, the rows laid out and every part drawn
// (into the recorder instead of a GPU).
void BM_ToolMapWindowFirstFrame(benchmark::State& state) {
    programTools();
    gfx::Recorder& recorder = gfx::useRecordingBackend(1280, 760);
    setUiScale(1);
    buildTheme(false);
    loadDefaultFonts();
    for (auto _ : state) {
        forgetIconAtlases();
        recorder.clearCalls();
        openMapa();
        frameInput() = FrameInput{};
        frameInput().reactLayer = 2;
        drawMapa({1280, 760}, 0, false);
        closeMapa();
    }
    releaseUiFonts();
    gfx::resetRecording();
}
BENCHMARK(BM_ToolMapWindowFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
