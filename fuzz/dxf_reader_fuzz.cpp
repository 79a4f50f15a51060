// The DXF reader on hostile bytes, into the 3D model and into the sheets: it
// either fills the document and returns true, or leaves it exactly as it was
// and says why; whatever it adds has finite coordinates below 1e12, valid
// layer indices, and stays within the caps on what one file may create.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/dxf/dxf_reader.h"
#include "model/document.h"
#include "model/object.h"

namespace {

void check(std::string_view text, bool sheets) {
    Document doc;
    doc.holdsSheets = sheets;
    const size_t before = doc.objects.size();
    DxfImportReport report;
    const DxfReadOutcome read = readDxf(text, doc, report);
    if (!read.done()) {
        if (statusText(read).empty() || doc.objects.size() != before || doc.layers.size() != 1) std::abort();
        return;
    }
    if (doc.layers.empty()) std::abort();
    if (doc.layers.size() > size_t(kDxfMaxLayers) + 2 + doc.objects.size()) std::abort();
    if (doc.pages.size() > size_t(kDxfMaxLayouts) + 2) std::abort();
    if (doc.objects.size() > size_t(kDxfMaxObjects)) std::abort();
    for (const auto& o : doc.objects) {
        if (o->layer < 0 || size_t(o->layer) >= doc.layers.size()) std::abort();
        for (const Vec3& p : o->points)
            if (!(std::fabs(p.x) < 1e12 && std::fabs(p.y) < 1e12 && std::fabs(p.z) < 1e12)) std::abort();
        for (size_t i = 0; i < o->mesh->triangles.size(); ++i)
            if (o->mesh->triangles[i] < 0 || size_t(o->mesh->triangles[i]) >= o->mesh->vertices.size()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, false);
    check(text, true);
    return 0;
}
