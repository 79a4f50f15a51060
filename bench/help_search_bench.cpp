// What the help window spends on its column: the full help and a search
// are built once per keystroke (every text of the catalogue measured in the
// UI fonts), and a frame without a change only walks the rows to skip those
// outside the list. The goal is a build within one 16 ms frame.
#include <benchmark/benchmark.h>

#include "workspace/shell_services.h"
#include "help/glossary.h"
#include "help/help_layout.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"

namespace {

constexpr float kContentWidth = 1036;  // a 1280 × 760 window at scale 1

// The fonts, and the alias and action tables as after a normal start.
void prepare() {
    setUiScale(1);
    loadDefaultFonts();
    std::vector<ToolListing> tools;
    for (const GlossaryEntry& e : glossaryEntries()) tools.push_back({e.name, 0});
    rebuildAliases("", tools);
}

void BM_FullHelp(benchmark::State& state) {
    prepare();
    for (auto _ : state) benchmark::DoNotOptimize(searchGlossary("", kContentWidth).contentHeight);
    releaseUiFonts();
}
BENCHMARK(BM_FullHelp)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokes(benchmark::State& state) {
    prepare();
    // Typing "linea" rebuilds the column after each letter.
    const char* typed[] = {"l", "li", "lin", "line", "linea"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(searchGlossary(typed[i++ % 5], kContentWidth).contentHeight);
    releaseUiFonts();
}
BENCHMARK(BM_SearchKeystrokes)->Unit(benchmark::kMillisecond);

void BM_WalkRowsOfAFrame(benchmark::State& state) {
    prepare();
    const HelpColumn column = searchGlossary("", kContentWidth);
    const float listHeight = 619;
    float scroll = 0;
    for (auto _ : state) {
        // The rows a frame would draw at this scroll.
        int shown = 0;
        for (const HelpItem& item : column.items)
            if (item.y + item.height >= scroll && item.y < scroll + listHeight) ++shown;
        benchmark::DoNotOptimize(shown);
        scroll = scroll > column.contentHeight ? 0 : scroll + 97;
    }
    releaseUiFonts();
}
BENCHMARK(BM_WalkRowsOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
