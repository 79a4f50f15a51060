// Opens random bytes as a font face and walks a few glyph outlines: neither
// may crash, hang or allocate without bound, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/font_face.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the tolerance, so tiny and coarse walks are both tried.
    double tolerance = 1.0;
    if (size > 0) tolerance = data[0] == 0 ? -1.0 : data[0] / 16.0;
    // FreeType keeps pointers into the bytes: hand it a copy that lives as long.
    std::vector<unsigned char> bytes(data, data + size);
    OutlineFace face;
    if (!face.open(bytes.data(), bytes.size())) return 0;
    (void)face.lineUnits();
    std::vector<GlyphContour> contours;
    double advance = 0;
    for (std::uint32_t cp : {0x20u, 0x41u, 0x4Fu, 0x67u, 0xE9u, 0x2026u, 0x2300u, 0x10FFFFu}) {
        glyphOutlines(face, cp, tolerance, contours, advance);
        for (const GlyphContour& c : contours)
            if (c.size() < 3) __builtin_trap();
    }
    return 0;
}
