// The project archive read as the open command reads it (the archive, then
// its model and sheets entries with their caps of items) on hostile bytes:
// never a crash or hang, a refusal always with a sentence, and what is read
// has sane coordinates, valid layer indices and writes and reads again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/project/project_archive_read.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"

namespace {

void checkObjects(const Document& d, const std::vector<std::shared_ptr<const Object>>& objects) {
    for (const auto& o : objects) {
        if (o->layer < 0 || size_t(o->layer) >= d.layers.size()) std::abort();
        for (const Vec3& p : o->points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || std::fabs(p.x) >= 1e12 ||
                std::fabs(p.y) >= 1e12 || std::fabs(p.z) >= 1e12)
                std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 400000) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Document model, sheets;
    sheets.holdsSheets = true;
    ProjectArchiveRead read;
    const ProjectOpenOutcome outcome = readProjectArchive(bytes, model, sheets, read);
    if (!outcome.done()) {
        if (statusText(outcome).empty()) std::abort();
        return 0;
    }
    if (model.layers.empty() || sheets.layers.empty()) std::abort();
    checkObjects(model, model.objects);
    checkObjects(sheets, sheets.objects);
    for (size_t i = 0; i < sheets.pages.size(); ++i)
        if (int32_t(i) != sheets.activePage) checkObjects(sheets, sheets.pages[i].objects);
    if (read.sheetsRead) {
        Document again;
        const SvgReadOutcome reread = readDocumentSvg(writeDocumentSvg(sheets), again);
        if (!reread.done() && reread.status != SvgReadStatus::NoValidCoordinates) std::abort();
    }
    return 0;
}
