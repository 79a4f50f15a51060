// The template menu reads the templates folder at every opening: 50
// templates of 2 MB of images each.
#include <benchmark/benchmark.h>

#include <string>

#include "files/sheet_template.h"
#include "fresh_folder.h"
#include "platform/files.h"
#include "app/sheets/sheet_templates.h"

namespace {

void BM_TemplateFolderReread(benchmark::State& state) {
    FreshFolder folder;
    setTemplateDirForTests(folder.path());
    for (int i = 0; i < 50; ++i) {
        SheetTemplate t;
        t.name = "Plantilla " + std::to_string(i);
        t.width = 420;
        t.height = 297;
        TemplateImage image;
        image.x = 10;
        image.y = 10;
        image.width = 50;
        image.height = 20;
        // A PNG signature followed by 2 MB of bytes: the reader keeps the data.
        image.data = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(2 << 20, char(i));
        t.images.push_back(image);
        writeFileAtomic(folder.file("p" + std::to_string(i) + ".svg"), writeTemplateFile(t));
    }
    loadTemplates();
    for (auto _ : state) {
        loadTemplates();
        benchmark::DoNotOptimize(templateList().size());
    }
    state.counters["plantillas"] = double(templateList().size());
    setTemplateDirForTests("");
}

}  // namespace

BENCHMARK(BM_TemplateFolderReread)->Unit(benchmark::kMillisecond);
