// The start of the reference image tool on a 6000 × 4000 JPEG of about
// 10 MB: the file comes from the (answered) file dialog, its size is
// checked, it is read and sized from its headers, until the tool asks for
// the first corner. The picture is made once per run: a smooth gradient with
// noise, whose strength is raised until the file reaches 10 MB.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fresh_folder.h"
#include "gfx/stb_bridge.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "tools/tool_sets.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

std::vector<std::uint8_t> noisyJpeg(int noise) {
    std::vector<std::uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 24) % (2 * noise + 1) - noise;
            std::uint8_t* p = &rgb[(size_t(y) * kWidth + size_t(x)) * 3];
            p[0] = std::uint8_t(std::clamp(x * 255 / kWidth + n, 0, 255));
            p[1] = std::uint8_t(std::clamp(y * 255 / kHeight + n, 0, 255));
            p[2] = std::uint8_t(std::clamp(128 + n, 0, 255));
        }
    return gfx::detail::stbEncodeOther('j', rgb.data(), kWidth, kHeight, 3);
}

// The path of the picture, written on first use.
const std::string& picturePath(std::int64_t& bytes) {
    static FreshFolder folder;
    static std::string path;
    static std::int64_t size = 0;
    if (path.empty()) {
        std::vector<std::uint8_t> jpeg;
        for (int noise = 4; noise <= 64 && jpeg.size() < 10'000'000; noise *= 2) jpeg = noisyJpeg(noise);
        path = folder.file("foto.jpg");
        writeFileAtomic(path, std::string(jpeg.begin(), jpeg.end()));
        size = std::int64_t(jpeg.size());
    }
    bytes = size;
    return path;
}

void BM_ImageToolStartOnALargeJpeg(benchmark::State& state) {
    std::int64_t bytes = 0;
    const std::string path = picturePath(bytes);
    cancelTool();
    toolRegistry().clear();
    registerToolSets();
    resetSpaces(Document{});
    setFileDialogHook(DialogBackend{[&path](const FileDialogRequest&, std::string& out) {
                                        out = path;
                                        return DialogResult::Chosen;
                                    },
                                    nullptr});
    const int index = findToolIndex("Imagen");
    for (auto _ : state) {
        activateTool(index);
        Tool* tool = activeTool();
        if (!tool) {
            state.SkipWithError("the tool did not wait for a corner");
            break;
        }
        std::string prompt = tool->prompt();
        benchmark::DoNotOptimize(prompt);
        cancelTool();
    }
    setFileDialogHook({});
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ImageToolStartOnALargeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
