#pragma once

// The hash of a cell of a regular 3D grid, for tables that look points up
// by the cell they fall in: the classic spatial hash (the three indices
// times large primes, combined) with its poorly mixed low bits stirred by a
// 64-bit finaliser, so a table can take the low bits as the slot.

#include <cstdint>

inline uint64_t spatialCellHash(int64_t x, int64_t y, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 73856093ULL ^ static_cast<uint64_t>(y) * 19349663ULL ^
                 static_cast<uint64_t>(z) * 83492791ULL;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}
