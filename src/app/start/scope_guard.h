#pragma once

// Undoing a temporary change on every way out of a scope: a normal end, an
// early return or an exception.

#include <utility>

// Runs the function when the scope ends.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

// Exchanges two values now and exchanges them back when the scope ends. Used
// where drawing one view needs the other space's document (and an empty set
// of preview lists) for a moment: without it, a return in between would
// leave later edits in the wrong space.
template <typename T>
class ScopedSwap {
public:
    ScopedSwap(T& a, T& b) : a_(a), b_(b) {
        using std::swap;
        swap(a_, b_);
    }
    ~ScopedSwap() {
        using std::swap;
        swap(a_, b_);
    }
    ScopedSwap(const ScopedSwap&) = delete;
    ScopedSwap& operator=(const ScopedSwap&) = delete;

private:
    T& a_;
    T& b_;
};
