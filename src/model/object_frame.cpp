#include "model/object_frame.h"

#include <cstring>

namespace {

// The world's axes, compared exactly, so that a plane read back is the one
// stored, bit for bit (a -0 or a NaN among them keeps the whole plane).
bool worldAxes(const Plane& p) {
    static const Plane world;
    return std::memcmp(&p.u, &world.u, sizeof(Vec3)) == 0 && std::memcmp(&p.v, &world.v, sizeof(Vec3)) == 0 &&
           std::memcmp(&p.normal, &world.normal, sizeof(Vec3)) == 0;
}

}  // namespace

ObjectFrame& ObjectFrame::operator=(const Plane& p) {
    // The world XY plane (compared by value) is what no stored value reads as.
    if (p.origin == Vec3{0, 0, 0} && p.u == Vec3{1, 0, 0} && p.v == Vec3{0, 1, 0} && p.normal == Vec3{0, 0, 1}) {
        release();
        return *this;
    }
    if (worldAxes(p)) {
        if (!stored() || !(bits_ & kOriginBit)) {
            Vec3* o = new Vec3(p.origin);
            release();
            bits_ = reinterpret_cast<uintptr_t>(o) | kOriginBit;
        } else {
            *originOnly() = p.origin;
        }
        return *this;
    }
    if (stored() && !(bits_ & kOriginBit)) {
        *whole() = p;
        return *this;
    }
    Plane* w = new Plane(p);
    release();
    bits_ = reinterpret_cast<uintptr_t>(w);
    return *this;
}

Plane& ObjectFrame::edit() {
    if (!stored() || (bits_ & kOriginBit)) {
        Plane* w = new Plane(get());
        release();
        bits_ = reinterpret_cast<uintptr_t>(w);
    }
    return *whole();
}

void ObjectFrame::settle() {
    if (stored() && !(bits_ & kOriginBit)) *this = Plane(*whole());
}

void ObjectFrame::copyFrom(const ObjectFrame& o) {
    bits_ = 0;
    if (!o.stored()) return;
    if (o.bits_ & kOriginBit)
        bits_ = reinterpret_cast<uintptr_t>(new Vec3(*o.originOnly())) | kOriginBit;
    else
        bits_ = reinterpret_cast<uintptr_t>(new Plane(*o.whole()));
}

void ObjectFrame::release() {
    if (!stored()) return;
    if (bits_ & kOriginBit)
        delete originOnly();
    else
        delete whole();
    bits_ = 0;
}
