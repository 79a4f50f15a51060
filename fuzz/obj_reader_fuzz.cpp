// The model OBJ reader on arbitrary text: it must never crash, must leave
// the document untouched whenever it fails to replace it, and what it builds
// must survive the repair and a second write and read. The first byte picks
// the mode (replace or merge into a small model) and the thread count, so
// the threaded split of the text is fuzzed as well.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/obj/obj_import.h"
#include "files/obj/obj_reader.h"
#include "files/obj/obj_writer.h"
#include "model/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The threaded reading gives exactly what one reader gives.
    const ObjCollection one = collectObjLines(text, 1);
    const ObjCollection many = collectObjLines(text, 2 + (mode >> 4) % 7);
    if (one.vertices.size() != many.vertices.size() || one.objects.size() != many.objects.size()) std::abort();
    for (size_t i = 0; i < one.objects.size(); ++i)
        if (one.objects[i].faceIndices != many.objects[i].faceIndices ||
            one.objects[i].polygons != many.objects[i].polygons ||
            one.objects[i].lineIndices != many.objects[i].lineIndices ||
            one.objects[i].seamPoints != many.objects[i].seamPoints)
            std::abort();

    Document doc;
    doc.add(newCurveObject({{0, 0, 0}, {1, 2, 3}}, false, "base", 0));
    const bool merge = mode & 1;
    const std::string before = writeObj(doc, {});
    const ObjReadOutcome read = importObj(text, doc, merge);
    const bool ok = read.done();
    if (!ok && statusText(read).empty()) std::abort();
    // A refusal leaves the document as it was, but the repair's, which
    // empties what it read.
    if (!ok && !merge && read.status != ObjReadStatus::NoValidCoordinates && writeObj(doc, {}) != before)
        std::abort();
    for (const auto& o : doc.objects) {
        if (o->layer < 0 || static_cast<size_t>(o->layer) >= doc.layers.size()) std::abort();
        for (const Vec3& p : o->isMesh ? o->mesh->vertices : o->points)
            if (!isSanePoint(p)) std::abort();
    }
    if (ok && (mode & 2)) {
        // What was read writes and reads again.
        Document again;
        const std::string written = writeObj(doc, {});
        if (!importObj(written, again, false).done()) std::abort();
    }
    return 0;
}
