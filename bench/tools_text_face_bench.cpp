// Preview frames of the face offset and 3D text tools against a 16 ms
// frame: the flat face of 20,000 triangles under the pointer (the same
// face, and a new face every frame), the offset outline following the
// pointer over it, and 3D text of 200 characters (the first frame of a
// new text, and the frames while it stays).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "model/document.h"
#include "tool_bench_support.h"
#include "model/number_format.h"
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

// Fresh spaces and the tools registered; record 0 fills an 800 × 600 pane
// over the box given, seen from above or from a corner, and is the view
// under the pointer.
View& prepare(const Box3& scene, bool fromCorner) {
    freshToolSpaces();
    View& v = benchView(scene, fromCorner);
    viewSelection().activeView = 0;
    return v;
}

// A slab 1000 × 1000 × 100 whose top face is a grid of 100 × 100 quads:
// 20,000 triangles in one flat face.
Tool* slabScene(bool fromCorner) {
    const Box3 scene{{0, 0, 0}, {1000, 1000, 100}};
    prepare(scene, fromCorner);
    activeDocument().add(newMeshObject(solids_fixtures::gridBox(scene.min, scene.max, {100, 100, 1}), "Losa", activeDocument().currentLayer));
    return startTool("Desfase de cara");
}

void previewFrame(Tool* tool, Vec3 cursor, size_t& lines) {
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    tool->drawPreview(cursor, Plane{}, preview);
    lines += preview.polylines.size();
}

void BM_FaceOffsetHoverTwentyThousandTriangleFace(benchmark::State& state) {
    Tool* tool = slabScene(false);
    size_t lines = 0;
    int k = 0;
    for (auto _ : state) {
        const Vec3 p{300 + double(k++ % 400), 500, 100};
        pointerOver(p);
        previewFrame(tool, p, lines);
    }
    state.counters["outlines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    cancelTool();
}
BENCHMARK(BM_FaceOffsetHoverTwentyThousandTriangleFace)->Unit(benchmark::kMillisecond);

void BM_FaceOffsetHoverNewFaceEveryFrame(benchmark::State& state) {
    // Seen from a corner, the pointer goes between the top face and a
    // side: the outline of the big face is traced afresh every other frame.
    Tool* tool = slabScene(true);
    size_t lines = 0;
    int k = 0;
    for (auto _ : state) {
        const Vec3 p = k++ % 2 ? Vec3{500, 500, 100} : Vec3{500, 0, 50};
        pointerOver(p);
        previewFrame(tool, p, lines);
    }
    state.counters["outlines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    cancelTool();
}
BENCHMARK(BM_FaceOffsetHoverNewFaceEveryFrame)->Unit(benchmark::kMillisecond);

void BM_FaceOffsetOutlineFollowingThePointer(benchmark::State& state) {
    Tool* tool = slabScene(false);
    pointerOver({500, 500, 100});
    tool->onPoint({500, 500, 100}, Plane{});
    size_t lines = 0;
    int k = 0;
    for (auto _ : state) {
        const Vec3 p{100 + double(k++ % 300), 500, 100};
        pointerOver(p);
        previewFrame(tool, p, lines);
    }
    state.SetLabel(tool->prompt().substr(0, 24));
    state.counters["outlines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    cancelTool();
}
BENCHMARK(BM_FaceOffsetOutlineFollowingThePointer)->Unit(benchmark::kMillisecond);

// 200 characters of words with accents, digits and blanks, ending in
// the character given.
std::string twoHundredCharacters(const std::string& last) {
    const std::string words = "Fendro modela piezas: ñandú, 2026 áé. ";
    std::string text;
    while (utf8Length(text) < 199) {
        std::string next = text + words;
        text = utf8Length(next) <= 199 ? next : text + "x";
    }
    return text + last;
}

// The 3D text tool past its start point at the origin.
Tool* textScene() {
    prepare(Box3{{0, 0, 0}, {5000, 500, 0}}, false);
    Tool* tool = startTool("Texto 3D");
    tool->onPoint({0, 0, 0}, Plane{});
    return tool;
}

void BM_Text3DTypingTwoHundredCharacters(benchmark::State& state) {
    // Every frame a new last character in the command line: the whole
    // text is outlined afresh, as while typing.
    Tool* tool = textScene();
    const std::string a = twoHundredCharacters("a"), b = twoHundredCharacters("b");
    size_t lines = 0;
    int k = 0;
    for (auto _ : state) {
        commandText() = k++ % 2 ? a : b;
        previewFrame(tool, {0, 0, 0}, lines);
    }
    state.counters["outlines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    commandText().clear();
    cancelTool();
}
BENCHMARK(BM_Text3DTypingTwoHundredCharacters)->Unit(benchmark::kMillisecond);

void BM_Text3DHeightStepTwoHundredCharacters(benchmark::State& state) {
    // The text taken, the tool waiting for the height: the same outlines
    // every frame.
    Tool* tool = textScene();
    tool->onText(twoHundredCharacters("a"));
    size_t lines = 0;
    for (auto _ : state) previewFrame(tool, {0, 0, 0}, lines);
    state.counters["outlines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
    cancelTool();
}
BENCHMARK(BM_Text3DHeightStepTwoHundredCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
