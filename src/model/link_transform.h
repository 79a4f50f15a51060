#pragma once

// The transform of a linked copy (Object::linkTransform): the identity
// unless stored. Most linked copies (block references read from DXF, arrays
// along a line) are moved, not turned or scaled: such a transform keeps only
// its three offsets, in a 32-byte block instead of the whole matrix's 144,
// and the identity keeps nothing. Reading hands the matrix out by value
// (get(), *, -> or the conversion to Mat4), so hold a copy when reading it
// more than once; edit() stores the whole matrix and hands it out to be
// changed in place. Copies are deep.

#include <cstdint>

#include "model/vecmath.h"

class LinkTransform {
public:
    LinkTransform() = default;
    LinkTransform(const Mat4& m) { *this = m; }
    LinkTransform(const LinkTransform& o) { copyFrom(o); }
    LinkTransform(LinkTransform&& o) noexcept : bits_(o.bits_) { o.bits_ = 0; }
    LinkTransform& operator=(const LinkTransform& o) {
        if (this != &o) {
            release();
            copyFrom(o);
        }
        return *this;
    }
    LinkTransform& operator=(LinkTransform&& o) noexcept {
        if (this != &o) {
            release();
            bits_ = o.bits_;
            o.bits_ = 0;
        }
        return *this;
    }
    // Stores m: nothing for the identity, the offsets alone for a move.
    LinkTransform& operator=(const Mat4& m);
    ~LinkTransform() { release(); }

    // The matrix (the identity when nothing is stored).
    Mat4 get() const;
    operator Mat4() const { return get(); }
    Mat4 operator*() const { return get(); }
    // Reads a member of the matrix: holds a copy for the one expression.
    struct Held {
        Mat4 m;
        const Mat4* operator->() const { return &m; }
    };
    Held operator->() const { return {get()}; }
    // One element, in the order of Mat4::m (row after row).
    double operator[](int i) const;

    // The matrix to change in place, stored whole first.
    Mat4& edit();
    // True when something is stored (it may still equal the identity after
    // an edit).
    bool stored() const { return bits_ != 0; }
    void reset() { release(); }
    // The block that holds the stored values (nullptr for none), for
    // counting memory.
    const void* block() const { return reinterpret_cast<const void*>(bits_ & ~kWholeBit); }

private:
    // Low bit set: bits_ points at a whole Mat4; clear: at three offsets.
    static constexpr uintptr_t kWholeBit = 1;
    bool whole() const { return (bits_ & kWholeBit) != 0; }
    Mat4* wholeMatrix() const { return reinterpret_cast<Mat4*>(bits_ & ~kWholeBit); }
    double* offsets() const { return reinterpret_cast<double*>(bits_); }
    void copyFrom(const LinkTransform& o);
    void release();
    uintptr_t bits_ = 0;
};
