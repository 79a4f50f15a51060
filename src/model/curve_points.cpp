// CurvePoints: stored points, or points made from a curve's numbers on the
// first read.

#include "model/curve_points.h"

#include <cstddef>
#include <thread>

#include "model/object.h"

void CurvePoints::copyFrom(const CurvePoints& o) {
    uint8_t s = o.state_.load(std::memory_order_acquire);
    while (s & kMakingBit) {
        std::this_thread::yield();
        s = o.state_.load(std::memory_order_acquire);
    }
    // A copy is made to be changed: its numbers may change without a new
    // tessellation (a curve turned into a plain polyline keeps its points),
    // so it stores the points of the original, made from the original's
    // numbers, as every copy did before curves made their points on demand.
    // The original keeps none it did not keep already.
    count_ = o.count_;
    if (s == Stored || (s & kMadeBit))
        v_ = o.v_;
    else
        v_ = o.makePoints(Kind(s));
    state_.store(Stored, std::memory_order_relaxed);
}

void CurvePoints::moveFrom(CurvePoints& o) noexcept {
    // Only a list nobody else reads is moved: no thread is making its points.
    uint8_t s = o.state_.load(std::memory_order_acquire);
    v_ = std::move(o.v_);
    count_ = o.count_;
    state_.store(s, std::memory_order_relaxed);
    o.v_.clear();
    o.count_ = 0;
    o.state_.store(Stored, std::memory_order_relaxed);
}

const Object& CurvePoints::owner() const {
    // The list is a member of the object's fields, and Object adds nothing
    // before them: the object starts that many bytes before the list. (The
    // fields are not of standard layout, for which offsetof is only
    // conditionally supported; GCC and Clang support it for a class without
    // virtual bases, which is what this is.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t at = offsetof(ObjectFields, points);
#pragma GCC diagnostic pop
    const auto* fields = reinterpret_cast<const ObjectFields*>(reinterpret_cast<const char*>(this) - at);
    return static_cast<const Object&>(*fields);
}

const std::vector<Vec3>& CurvePoints::make() const {
    uint8_t s = state_.load(std::memory_order_acquire);
    for (;;) {
        if (s == Stored || (s & kMadeBit)) return v_;
        if (s & kMakingBit) {
            std::this_thread::yield();
            s = state_.load(std::memory_order_acquire);
            continue;
        }
        if (state_.compare_exchange_weak(s, uint8_t(s | kMakingBit), std::memory_order_acquire)) break;
    }
    // This thread makes them; the others wait for the made bit.
    v_ = makePoints(Kind(s));
    state_.store(uint8_t(s | kMadeBit), std::memory_order_release);
    return v_;
}

const std::vector<Vec3>& CurvePoints::read(std::vector<Vec3>& scratch) const {
    uint8_t s = state_.load(std::memory_order_acquire);
    if (s == Stored || (s & kMadeBit)) return v_;
    if (s & kMakingBit) return make();
    scratch = makePoints(Kind(s));
    return scratch;
}

void CurvePoints::leaveOnDemand() {
    uint8_t s = state_.load(std::memory_order_acquire);
    if (s == Stored) return;
    // The snap points made on demand are stored before the numbers stop
    // being the truth: the object holding this list is being changed, so
    // writing its snap points is a write to that same object.
    if (makesSnapPoints() && !owner().snapPoints.stored())
        const_cast<Object&>(owner()).snapPoints = conicSnapPoints(owner());
    state_.store(Stored, std::memory_order_relaxed);
}

std::vector<Vec3>& CurvePoints::edit() {
    uint8_t s = state_.load(std::memory_order_acquire);
    if (s != Stored) {
        if (!(s & kMadeBit)) make();
        leaveOnDemand();
    }
    return v_;
}

bool CurvePoints::makeOnDemand(const Object& owner, Kind kind, uint32_t count) {
    if (&owner.points != this) return false;
    std::vector<Vec3>().swap(v_);
    count_ = count;
    state_.store(kind, std::memory_order_relaxed);
    return true;
}
