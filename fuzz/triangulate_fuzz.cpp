// Polygons built from raw bytes go through the triangulator: it must never
// crash or throw, and whatever it returns must index the input.
//
// Layout: one byte scale exponent (coordinates × 2^(b mod 64 − 32)), one
// byte polygon count (mod 8, plus 1), then per polygon one byte vertex count
// (mod 64) and that many little-endian int16 pairs (x, y). Missing bytes
// end the input early.

// The triangulator itself lives in the CGAL bridge:
// fuzz-links: mesh/cgal_triangulate.cpp
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "mesh/triangulate.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool byte(uint8_t& out) {
        if (pos >= size) return false;
        out = data[pos++];
        return true;
    }
    bool int16(int16_t& out) {
        uint8_t lo, hi;
        if (!byte(lo) || !byte(hi)) return false;
        out = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    uint8_t exponent = 32, count = 0;
    if (!in.byte(exponent) || !in.byte(count)) return 0;
    double scale = std::ldexp(1.0, exponent % 64 - 32);
    std::vector<std::vector<Vec2>> polygons(count % 8 + 1);
    size_t total = 0;
    for (auto& poly : polygons) {
        uint8_t n = 0;
        if (!in.byte(n)) break;
        for (int i = 0; i < n % 64; ++i) {
            int16_t x, y;
            if (!in.int16(x) || !in.int16(y)) break;
            poly.push_back({x * scale, y * scale});
        }
        total += poly.size();
    }
    std::vector<int32_t> tris;
    if (!triangulatePolygons(polygons, tris)) {
        if (!tris.empty()) std::abort();  // a failure must append nothing
        return 0;
    }
    if (tris.size() % 3 != 0) std::abort();
    for (int32_t i : tris)
        if (i < 0 || static_cast<size_t>(i) >= total) std::abort();
    return 0;
}
