// The DXF reader on hostile bytes read from a file in small pieces: whatever
// the bytes, the file reads exactly as the same bytes held whole (the same
// answer, message, report and objects), so records, pairs and line ends
// falling across the edges of the pieces change nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/dxf/dxf_reader.h"
#include "model/document.h"
#include "model/object.h"

namespace {

void check(std::string_view text, const std::string& path, size_t piece, bool sheets) {
    Document whole, parts;
    whole.holdsSheets = parts.holdsSheets = sheets;
    DxfImportReport wholeReport, partsReport;
    const DxfReadOutcome wholeRead = readDxf(text, whole, wholeReport);
    const DxfReadOutcome partsRead = readDxfFile(path, parts, partsReport, piece);
    if (wholeRead.status != partsRead.status || statusText(wholeRead) != statusText(partsRead)) std::abort();
    if (wholeReport.elements != partsReport.elements || wholeReport.unreadList != partsReport.unreadList ||
        wholeReport.endsEarly != partsReport.endsEarly || wholeReport.damagedPairs != partsReport.damagedPairs)
        std::abort();
    if (whole.objects.size() != parts.objects.size() || whole.layers.size() != parts.layers.size() ||
        whole.groups.size() != parts.groups.size() || whole.pages.size() != parts.pages.size())
        std::abort();
    for (size_t i = 0; i < whole.objects.size(); ++i) {
        const Object& a = *whole.objects[i];
        const Object& b = *parts.objects[i];
        if (a.layer != b.layer || a.prim != b.prim || a.annot != b.annot || !(a.name == b.name) ||
            a.text.get() != b.text.get() || !(a.points == b.points.get()) ||
            a.controlPoints.get() != b.controlPoints.get())
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static const std::string path = "/tmp/fendro-dxf-file-fuzz-" + std::to_string(::getpid()) + ".dxf";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;
    // Pieces of 64 to 127 bytes, chosen by the last byte.
    const size_t piece = 64 + (size > 0 ? data[size - 1] % 64 : 0);
    check(text, path, piece, false);
    check(text, path, piece, true);
    std::remove(path.c_str());
    return 0;
}
