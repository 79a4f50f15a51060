#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "model/document.h"
#include "model/signature.h"

// Generation keys are stored in the sheets file, so their values are pinned,
// not only compared: each was worked out by hand from the seed
// 0x14650fb0739d0383, the FNV prime 0x100000001b3 (products modulo 2^64),
// the quantisation to 1e-4 rounded half away from zero, and the clamp to
// ±4e18. A default object mixes prim, annot, layer and closed as 0, then
// its points' x and y, then p0, p1 and p2 (0).

namespace {

uint64_t keyOf(Object o, double ox = 0, double oy = 0) {
    Document sink;
    geometryHash(o, ox, oy, nullptr, sink);
    return o.extras->genKey;
}

Object points(std::vector<Vec3> pts) {
    Object o;
    o.points = std::move(pts);
    return o;
}

}  // namespace

TEST(GenerationKey, PinnedValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Object object;
        double ox, oy;
        uint64_t key;
    };
    Object layered = points({{0.5, 0.25, 7}});
    layered.layer = 2;
    layered.closed = true;
    const Case cases[] = {
        // Mixes 0, 0, 10000, 0.
        {"segmento unidad", points({{0, 0, 0}, {1, 0, 0}}), 0, 0, 0x8c556b4b99a71bd1ull},
        // The same segment of a view placed at (5, −2): the same key.
        {"vista desplazada", points({{5, -2, 0}, {6, -2, 0}}), 5, -2, 0x8c556b4b99a71bd1ull},
        // 10000.4 rounds to 10000: still the same key.
        {"bajo la cuantía", points({{0, 0, 0}, {1.00004, 0, 0}}), 0, 0, 0x8c556b4b99a71bd1ull},
        // NaN multiplies by the prime alone; 1e24 (1e20 · 1e4) clamps to 4e18.
        {"NaN y enorme", points({{nan, 0, 0}, {1e20, 2, 0}}), 0, 0, 0x50bd0d4e22e160c1ull},
        // Layer 2 and closed 1 mix in; z is not used.
        {"capa y cerrado", layered, 0, 0, 0xac0f404049829236ull},
    };
    for (const Case& c : cases) EXPECT_EQ(keyOf(c.object, c.ox, c.oy), c.key) << c.name;
}
