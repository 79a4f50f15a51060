#pragma once

// The frame of an object (Object::frame): the plane a primitive or an
// annotation is placed in, the world XY plane unless stored. Most circles
// and arcs of a drawing lie in a plane with the world's axes, only moved:
// such a frame keeps its origin alone, in a 32-byte block instead of the
// whole plane's 112, and the world XY plane keeps nothing. Reading hands the
// plane out by value (get(), *, -> or the conversion to Plane), so hold a
// copy when reading it more than once; edit() stores the whole plane and
// hands it out to be changed in place, and settle() brings a plane stored
// whole back to the short form when its axes allow. Copies are deep.

#include <cstdint>

#include "model/vecmath.h"

class ObjectFrame {
public:
    ObjectFrame() = default;
    ObjectFrame(const Plane& p) { *this = p; }
    ObjectFrame(const ObjectFrame& o) { copyFrom(o); }
    ObjectFrame(ObjectFrame&& o) noexcept : bits_(o.bits_) { o.bits_ = 0; }
    ObjectFrame& operator=(const ObjectFrame& o) {
        if (this != &o) {
            release();
            copyFrom(o);
        }
        return *this;
    }
    ObjectFrame& operator=(ObjectFrame&& o) noexcept {
        if (this != &o) {
            release();
            bits_ = o.bits_;
            o.bits_ = 0;
        }
        return *this;
    }
    // Stores p: nothing for the world XY plane (compared by value), the
    // origin alone when the axes are exactly the world's.
    ObjectFrame& operator=(const Plane& p);
    ~ObjectFrame() { release(); }

    // The plane (the world XY plane when nothing is stored).
    Plane get() const {
        if (bits_ == 0) return Plane{};
        if (bits_ & kOriginBit) {
            Plane p;
            p.origin = *originOnly();
            return p;
        }
        return *whole();
    }
    operator Plane() const { return get(); }
    Plane operator*() const { return get(); }
    // Reads a member of the plane: holds a copy for the one expression.
    struct Held {
        Plane p;
        const Plane* operator->() const { return &p; }
    };
    Held operator->() const { return {get()}; }

    // The plane to change in place, stored whole first.
    Plane& edit();
    // The same, or nullptr when nothing is stored: a change that has nothing
    // to do on the world XY plane (or keeps it) must not store it.
    Plane* editIfStored() { return stored() ? &edit() : nullptr; }
    // True when something is stored (it may still equal the world XY plane
    // after an edit).
    bool stored() const { return bits_ != 0; }
    // True when the origin alone is stored (the axes are the world's).
    bool originAlone() const { return (bits_ & kOriginBit) != 0; }
    void reset() { release(); }
    // A plane stored whole (by edit()) kept as operator= would keep it.
    void settle();
    // The block that holds the stored values (nullptr for none), for
    // counting memory.
    const void* block() const { return reinterpret_cast<const void*>(bits_ & ~kOriginBit); }

private:
    // Low bit set: bits_ points at the origin alone; clear: at a whole plane.
    static constexpr uintptr_t kOriginBit = 1;
    Vec3* originOnly() const { return reinterpret_cast<Vec3*>(bits_ & ~kOriginBit); }
    Plane* whole() const { return reinterpret_cast<Plane*>(bits_); }
    void copyFrom(const ObjectFrame& o);
    void release();
    uintptr_t bits_ = 0;
};
