// The import of other programs' SVG drawings into the current sheet, on
// hostile files: a failure says why and leaves the sheet exactly as it was;
// a success keeps what the sheet held, adds objects on valid layers and
// says how many, and what it adds needs no repair (finite coordinates below
// the readers' limit of 1e12, kinds with the data they need). The sheet is
// drawn at 1:50, so every object goes through the change of scale.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/svg_import_command.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "model/sanitize.h"

namespace {

// The file the import reads, one per process, removed at exit.
const std::string& inputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/fendro-svg-import-fuzz-" +
                        std::to_string(::getpid()) + ".svg";
        std::atexit([] { std::remove(inputPath().c_str()); });
        return p;
    }();
    return path;
}

Document startingSheet() {
    Document d;
    d.holdsSheets = true;
    d.page.scale = 50;
    Layer walls;
    walls.name = "Muros";
    walls.color = {200, 0, 0};
    d.layers.push_back(walls);
    d.add(newCurveObject({{0, 0, 0}, {100, 50, 0}}, false, "base", 0));
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    // A plain write: an atomic one would wait for the disk at every input.
    std::FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    static const Document start = startingSheet();
    static const std::string startSvg = writeDocumentSvg(start);
    Document sheet = start;
    std::string message;
    const bool ok = importSvgIntoSheet(inputPath(), sheet, message);
    if (message.empty()) std::abort();
    if (!ok) {
        if (writeDocumentSvg(sheet) != startSvg) std::abort();
        return 0;
    }
    if (message.rfind("Importado «", 0) != 0) std::abort();
    // What the sheet held is still there, first and unchanged.
    if (sheet.objects.size() <= start.objects.size() || sheet.layers.size() < start.layers.size()) std::abort();
    for (size_t i = 0; i < start.objects.size(); ++i)
        if (sheet.objects[i] != start.objects[i]) std::abort();
    for (size_t i = 0; i < start.layers.size(); ++i)
        if (sheet.layers[i].name != start.layers[i].name) std::abort();
    for (const auto& o : sheet.objects)
        if (o->layer < 0 || size_t(o->layer) >= sheet.layers.size() || o->id <= 0) std::abort();
    // The added objects are already what the repair after a reader asks for.
    std::vector<std::shared_ptr<const Object>> added(sheet.objects.begin() + std::ptrdiff_t(start.objects.size()),
                                                     sheet.objects.end());
    if (repairObjects(added, int32_t(sheet.layers.size())) != 0) std::abort();
    return 0;
}
