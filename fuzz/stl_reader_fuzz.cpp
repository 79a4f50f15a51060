// The STL reader on hostile bytes, binary and text: it returns a mesh whose
// indices are all in range, with finite coordinates below 1e12 and no
// collapsed triangle, or false with an empty mesh; it never allocates more
// than the bytes given justify.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "files/stl/stl_io.h"
#include "files/stl/stl_weld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TriMesh mesh;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool ok = readStl(bytes, mesh, nullptr, 1);
    // The weld on several threads gives exactly what one thread gives.
    TriMesh threaded;
    if (readStl(bytes, threaded, nullptr, 3) != ok || threaded.vertices != mesh.vertices ||
        threaded.triangles != mesh.triangles)
        std::abort();
    // A binary file brought in record by record with work beside the weld's
    // last check: the same mesh, and the work saw it whenever it says so.
    uint32_t count = 0;
    if (size >= 84) std::memcpy(&count, data + 80, 4);
    if (size >= 84 + 50 && uint64_t(84) + uint64_t(50) * count == size) {
        const StlRecordFill fill = [&](size_t first, size_t n, unsigned char* into) {
            std::memcpy(into, data + 84 + 50 * first, 50 * n);
            return true;
        };
        TriMesh seen;
        StlBesideCheck beside{[&](const TriMesh& welded) { seen = welded; }};
        TriMesh filled;
        if (!weldStlRecordsFilled(count, fill, filled, 2, &beside) || filled.vertices != mesh.vertices ||
            filled.triangles != mesh.triangles)
            std::abort();
        if (beside.ran && (seen.vertices != filled.vertices || seen.triangles != filled.triangles)) std::abort();
    }
    if (ok != !mesh.triangles.empty()) std::abort();
    if (mesh.triangles.size() % 3 != 0) std::abort();
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        int32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        for (int32_t i : {a, b, c})
            if (i < 0 || static_cast<size_t>(i) >= mesh.vertices.size()) std::abort();
        if (a == b || b == c || a == c) std::abort();
    }
    for (const Vec3& v : mesh.vertices)
        if (!(std::fabs(v.x) < 1e12 && std::fabs(v.y) < 1e12 && std::fabs(v.z) < 1e12)) std::abort();
    return 0;
}
