// Binary STL of the printable meshes of a document.
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "files/stl/stl_io.h"
#include "model/document.h"
#include "model/images.h"

namespace {

// t is the position of the triangle's first index in the flat array, not a triangle number;
// callers make sure t + 2 is still inside it.
bool writableTriangle(const TriMesh& m, size_t t) {
    const size_t nv = m.vertices.size();
    for (size_t k = 0; k < 3; ++k) {
        int32_t i = m.triangles[t + k];
        if (i < 0 || static_cast<size_t>(i) >= nv) return false;
    }
    return true;
}

// Narrows to 32 bits and emits the low byte first by shifting, so the host's byte order doesn't
// matter: 1.0 is 0x3F800000 and goes out as 00 00 80 3F. Returns the position after the four
// bytes.
char* putFloat(char* p, double v) {
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    p[0] = static_cast<char>(bits & 0xFF);
    p[1] = static_cast<char>((bits >> 8) & 0xFF);
    p[2] = static_cast<char>((bits >> 16) & 0xFF);
    p[3] = static_cast<char>((bits >> 24) & 0xFF);
    return p + 4;
}

char* putVec(char* p, Vec3 v) {
    p = putFloat(p, v.x);
    p = putFloat(p, v.y);
    return putFloat(p, v.z);
}

// Works in two passes: the first picks objects and counts triangles so the buffer can be sized
// once, the second fills it through a bare pointer.
std::string writeStlOf(const Document& doc, bool selectedOnly, StlReport* report) {
    std::unordered_set<int32_t> selected;
    if (selectedOnly) selected.insert(doc.selection.begin(), doc.selection.end());

    // Borrowed pointers into doc, which must outlive both passes.
    std::vector<const Object*> chosen;
    StlReport r;
    uint64_t n = 0;
    for (const auto& ptr : doc.objects) {
        if (!ptr) continue;
        const Object& o = *ptr;
        if (!o.isMesh || o.mesh->triangles.empty() || !doc.isPrintable(o)) continue;
        if (selectedOnly && !selected.count(o.id)) continue;
        uint64_t count = 0;
        for (size_t t = 0; t + 3 <= o.mesh->triangles.size(); t += 3)
            if (writableTriangle(o.mesh, t)) ++count;
        // The count field holds 32 bits: objects that would overflow it stay out.
        if (n + count > 0xFFFFFFFFull) continue;
        chosen.push_back(&o);
        n += count;
        ++r.objects;
        if (!o.solidClosed) ++r.openMeshes;
    }
    // The report's count is signed, so it is capped while n keeps the full value.
    r.triangles = static_cast<int32_t>(std::min<uint64_t>(n, 0x7FFFFFFF));

    // 80 header bytes, 4 count bytes, then 50 per triangle: two triangles make 184 bytes.
    std::string out(84 + 50 * n, '\0');
    std::memset(out.data(), ' ', 80);
    std::memcpy(out.data(), kStlHeaderText.data(), kStlHeaderText.size());
    auto n32 = static_cast<uint32_t>(n);
    for (int k = 0; k < 4; ++k) out[80 + k] = static_cast<char>((n32 >> (8 * k)) & 0xFF);

    char* p = out.data() + 84;
    for (const Object* o : chosen) {
        const TriMesh& m = o->mesh;
        for (size_t t = 0; t + 3 <= m.triangles.size(); t += 3) {
            // Must be the same test as in the counting pass, or p would run past the buffer or
            // leave unused records at its end.
            if (!writableTriangle(m, t)) continue;
            Vec3 a = m.vertices[static_cast<size_t>(m.triangles[t])];
            Vec3 b = m.vertices[static_cast<size_t>(m.triangles[t + 1])];
            Vec3 c = m.vertices[static_cast<size_t>(m.triangles[t + 2])];
            Vec3 nrm = vecCross(b - a, c - a);
            double len = vecLength(nrm);
            // A triangle without area has no direction; it is still written, with a zero normal,
            // which avoids dividing by zero.
            nrm = len > 1e-300 ? nrm / len : Vec3{0, 0, 0};
            p = putVec(p, nrm);
            p = putVec(p, a);
            p = putVec(p, b);
            p = putVec(p, c);
            p[0] = p[1] = 0;
            p += 2;
        }
    }
    if (report) *report = r;
    return out;
}

}  // namespace

std::string writeStl(const Document& doc, bool selectedOnly, StlReport* report) {
    // The temporary copy lives until the call returns, so the object pointers taken inside stay
    // valid.
    if (hasImages(doc)) return writeStlOf(withoutImages(doc), selectedOnly, report);
    return writeStlOf(doc, selectedOnly, report);
}
