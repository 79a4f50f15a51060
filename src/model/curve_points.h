#pragma once

// The points of an object's curve (Object::points). Most objects store them.
// A circle, arc, ellipse or bulge polyline tessellated by Object::tessellate
// stores none: its points follow from its frame and numbers (a bulge
// polyline's from its control points, bulges and closed flag as well), and
// are made the first time something reads them, so a drawing of many
// thousands of such curves keeps no point lists nothing asked for. Such a
// curve stores no snap points either (Object::readSnapPoints makes them);
// the outline of a text, which follows from its place, height and
// characters, is made on demand the same way.
//
// Reading (the const calls, and the conversion to a const vector) sees the
// same list either way; the first read of a curve that stores none makes
// the list and keeps it (safe from several threads at once). Every call that
// can write stores the list first and from then on the object keeps plain
// stored points. read(scratch) and copyTo(out) hand out the points without
// keeping them, for passes over a whole document.
//
// The list lives inside an Object and only there: a curve that makes its
// points on demand makes them from the numbers of the object holding the
// list, which it finds from its own place, since the list sits at the same
// offset inside every object (its copy and move constructors are private to
// the object, and only Object::tessellate makes a list work on demand, for
// the list of that same object). Copying and moving go
// with the object (a copy, made to be changed, stores the points; a move
// keeps them made on demand); to copy the points between objects, assign
// points.get(). When a circle, arc, ellipse or bulge polyline starts storing
// its points (a write, or a copy of the object) it stores its snap points
// too, so whatever changes the stored lists afterwards finds them there.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/vecmath.h"

struct Object;

class CurvePoints {
public:
    using value_type = Vec3;
    using const_iterator = std::vector<Vec3>::const_iterator;
    using iterator = std::vector<Vec3>::iterator;

    // The kinds of curve whose points are made on demand.
    enum Kind : uint8_t { Stored = 0, Circle = 1, Arc = 2, Ellipse = 3, TextOutline = 4, BulgePolyline = 5 };

    CurvePoints() = default;
    ~CurvePoints() = default;

    // Stored values, replacing what was there.
    CurvePoints& operator=(const std::vector<Vec3>& v) {
        leaveOnDemand();
        v_ = v;
        return *this;
    }
    CurvePoints& operator=(std::vector<Vec3>&& v) {
        leaveOnDemand();
        v_ = std::move(v);
        return *this;
    }
    CurvePoints& operator=(std::initializer_list<Vec3> v) {
        leaveOnDemand();
        v_ = v;
        return *this;
    }

    // --- reading ---------------------------------------------------------------
    // The points, made and kept on the first read of a curve that stores none.
    const std::vector<Vec3>& get() const {
        uint8_t s = state_.load(std::memory_order_acquire);
        if (s == Stored || (s & kMadeBit)) return v_;
        return make();
    }
    operator const std::vector<Vec3>&() const { return get(); }
    // The number of points, without making them.
    size_t size() const {
        uint8_t s = state_.load(std::memory_order_acquire);
        return s == Stored || (s & kMadeBit) ? v_.size() : size_t(count_);
    }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const_iterator cbegin() const { return get().begin(); }
    const_iterator cend() const { return get().end(); }
    const Vec3& operator[](size_t i) const { return get()[i]; }
    const Vec3& at(size_t i) const { return get().at(i); }
    const Vec3& front() const { return get().front(); }
    const Vec3& back() const { return get().back(); }
    const Vec3* data() const { return get().data(); }
    bool operator==(const std::vector<Vec3>& o) const { return get() == o; }
    bool operator==(const CurvePoints& o) const { return get() == o.get(); }

    // The points: the stored or kept list itself, or else scratch filled with
    // them (nothing kept).
    const std::vector<Vec3>& read(std::vector<Vec3>& scratch) const;
    // out replaced with the points (nothing kept).
    void copyTo(std::vector<Vec3>& out) const { out = read(out); }
    // True for a curve that stores no points and makes them when read (the
    // points may already have been made and kept).
    bool madeOnDemand() const { return state_.load(std::memory_order_acquire) != Stored; }
    // The kind whose points are made on demand (Stored for stored points).
    Kind kind() const { return Kind(state_.load(std::memory_order_acquire) & kKindBits); }
    // True for a circle, arc, ellipse or bulge polyline that makes its
    // points on demand: its snap points are made on demand too.
    bool makesSnapPoints() const {
        Kind k = kind();
        return k == Circle || k == Arc || k == Ellipse || k == BulgePolyline;
    }
    // True when the list holds the points: stored, or made and kept.
    bool kept() const {
        uint8_t s = state_.load(std::memory_order_acquire);
        return s == Stored || (s & kMadeBit);
    }

    // --- writing: the list is stored first -----------------------------------------
    std::vector<Vec3>& edit();
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }
    Vec3& operator[](size_t i) { return edit()[i]; }
    Vec3& front() { return edit().front(); }
    Vec3& back() { return edit().back(); }
    Vec3* data() { return edit().data(); }
    void push_back(const Vec3& p) { edit().push_back(p); }
    template <class... A>
    Vec3& emplace_back(A&&... a) {
        return edit().emplace_back(std::forward<A>(a)...);
    }
    void pop_back() { edit().pop_back(); }
    void clear() {
        leaveOnDemand();
        v_.clear();
    }
    void resize(size_t n) { edit().resize(n); }
    void resize(size_t n, const Vec3& p) { edit().resize(n, p); }
    void reserve(size_t n) { edit().reserve(n); }
    void shrink_to_fit() { edit().shrink_to_fit(); }
    template <class... A>
    iterator insert(A&&... a) {
        return edit().insert(std::forward<A>(a)...);
    }
    template <class... A>
    iterator erase(A&&... a) {
        return edit().erase(std::forward<A>(a)...);
    }
    template <class... A>
    void assign(A&&... a) {
        edit().assign(std::forward<A>(a)...);
    }
    void assign(std::initializer_list<Vec3> v) { edit().assign(v); }

    // Drops the stored points: from now on they are made from the numbers of
    // owner (the object holding this list; count of them) when read. Used by
    // Object::tessellate. False, with nothing changed, when owner does not
    // hold this list.
    bool makeOnDemand(const Object& owner, Kind kind, uint32_t count);

private:
    friend struct ObjectFields;
    friend struct Object;
    static constexpr uint8_t kKindBits = 0x3F;   // the Kind
    static constexpr uint8_t kMadeBit = 0x40;    // made and kept in v_
    static constexpr uint8_t kMakingBit = 0x80;  // being made by one thread

    // Only the object holding the list copies or moves it: a copy stores the
    // points of the original; a move keeps what the original had.
    CurvePoints(const CurvePoints& o) { copyFrom(o); }
    CurvePoints(CurvePoints&& o) noexcept { moveFrom(o); }
    CurvePoints& operator=(const CurvePoints& o) {
        if (this != &o) copyFrom(o);
        return *this;
    }
    CurvePoints& operator=(CurvePoints&& o) noexcept {
        if (this != &o) moveFrom(o);
        return *this;
    }
    void copyFrom(const CurvePoints& o);
    void moveFrom(CurvePoints& o) noexcept;
    // Makes the points of a curve that stores none, keeps them and returns
    // them; waits for another thread making them at the same time.
    const std::vector<Vec3>& make() const;
    // The points of the curve, made from the numbers of the owner.
    std::vector<Vec3> makePoints(Kind kind) const;
    // Before the list is written: a curve that made its points on demand
    // stores from now on, and a circle, arc, ellipse or bulge polyline first
    // stores its snap points in its object. The points themselves are left as they are.
    void leaveOnDemand();
    // The object holding this list (only meaningful for a list made on
    // demand, which always lives inside one).
    const Object& owner() const;

    mutable std::vector<Vec3> v_;
    mutable std::atomic<uint8_t> state_{Stored};
    uint32_t count_ = 0;
};
