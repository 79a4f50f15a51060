// The sheets SVG reader on hostile text: never a crash or hang, a failure
// always comes with a message and leaves the document as it was (but for the
// coordinate message, after which it is empty), and what is read has sane
// coordinates, valid layer indices and unique ids, and writes and reads
// again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"

namespace {

void checkSheet(const Document& d, std::unordered_set<int32_t>& ids,
                const std::vector<std::shared_ptr<const Object>>& objects) {
    for (const auto& o : objects) {
        if (!ids.insert(o->id).second || o->id <= 0) std::abort();
        if (o->layer < 0 || size_t(o->layer) >= d.layers.size()) std::abort();
        for (const Vec3& p : o->points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) >= 1e12 || std::fabs(p.y) >= 1e12)
                std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Document doc;
    doc.holdsSheets = true;
    doc.add(newCurveObject({{0, 0, 0}, {1, 2, 0}}, false, "base", 0));
    const std::string before = writeDocumentSvg(doc);
    const SvgReadOutcome read = readDocumentSvg(text, doc);
    if (!read.done()) {
        if (statusText(read).empty()) std::abort();
        // A refusal leaves the document as it was, but the repair's, which
        // empties what it read.
        if (read.status != SvgReadStatus::NoValidCoordinates && writeDocumentSvg(doc) != before) std::abort();
        return 0;
    }
    if (doc.layers.empty()) std::abort();
    std::unordered_set<int32_t> ids;
    checkSheet(doc, ids, doc.objects);
    for (size_t i = 0; i < doc.pages.size(); ++i)
        if (int32_t(i) != doc.activePage) checkSheet(doc, ids, doc.pages[i].objects);
    // What was read writes a file the reader takes back.
    const std::string again = writeDocumentSvg(doc);
    Document second;
    const SvgReadOutcome reread = readDocumentSvg(again, second);
    if (!reread.done() && reread.status != SvgReadStatus::NoValidCoordinates) std::abort();
    return 0;
}
