// The STL reader on hostile bytes, binary and text: it returns a mesh whose
// indices are all in range, with finite coordinates below 1e12 and no
// collapsed triangle, or false with an empty mesh; it never allocates more
// than the bytes given justify.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/stl/stl_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TriMesh mesh;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool ok = readStl(bytes, mesh, nullptr, 1);
    // The weld on several threads gives exactly what one thread gives.
    TriMesh threaded;
    if (readStl(bytes, threaded, nullptr, 3) != ok || threaded.vertices != mesh.vertices ||
        threaded.triangles != mesh.triangles)
        std::abort();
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
