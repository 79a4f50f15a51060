#pragma once

// Helpers for the large one-off passes over big meshes (reading a model OBJ
// file, the edge analysis of Object::recompute): asking for large pages for
// big buffers that are about to be filled (the passes share their work among
// threads with platform/parallel_work.h).
//
// Fresh memory is costly: each 4 KiB page is cleared by the kernel on its
// first touch, and on some machines (virtual ones above all) that costs more
// than the work done in it. A buffer of several megabytes that is reserved
// and then filled gets the kernel's 2 MiB pages where it offers them, which
// cuts that cost by far; where it does not, nothing changes.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <functional>
#include <vector>

// Below this many bytes a buffer is left as the allocator gives it.
inline constexpr size_t kLargePageMinBytes = size_t(2) << 20;

// Asks that the 2 MiB pages of [data, data + bytes) be backed by large pages
// when first touched: those wholly inside it, and those it fills but for
// less than one 4 KiB page at either end (the allocator's bookkeeping of the
// same block). Only advice: never fails, changes no content, does nothing
// off Linux or for buffers under kLargePageMinBytes.
void adviseLargePages(const void* data, size_t bytes);

// The capacity reserveLarge asks for n elements: n, or for a large buffer
// n rounded up so that the allocation fills whole 2 MiB pages, which the
// allocator then takes straight from the kernel on a 2 MiB boundary (so the
// advice covers it from its first byte to its last).
template <class T>
size_t largeCapacity(size_t n) {
    constexpr size_t kPage = size_t(2) << 20;
    // The allocator's own bookkeeping before and after the block.
    constexpr size_t kOverhead = 32;
    if (n > (SIZE_MAX - kPage) / sizeof(T) || n * sizeof(T) < kLargePageMinBytes) return n;
    const size_t pages = (n * sizeof(T) + kOverhead + kPage - 1) / kPage;
    return std::max(n, (pages * kPage - kOverhead) / sizeof(T));
}

// v.reserve(n) (or a little more, see largeCapacity), with the advice taken
// for a new buffer before anything is moved into it. Throws what reserve
// throws (std::bad_alloc, std::length_error).
template <class T>
void reserveLarge(std::vector<T>& v, size_t n) {
    if (v.capacity() >= n) return;
    if (v.empty()) {
        std::vector<T>().swap(v);
        v.reserve(largeCapacity<T>(n));
        adviseLargePages(v.data(), v.capacity() * sizeof(T));
        return;
    }
    if (n * sizeof(T) < kLargePageMinBytes) {
        v.reserve(n);
        return;
    }
    std::vector<T> fresh;
    fresh.reserve(largeCapacity<T>(n));
    adviseLargePages(fresh.data(), fresh.capacity() * sizeof(T));
    fresh.insert(fresh.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(fresh);
}

// The same for a string of bytes that is about to be filled: out.reserve(n)
// with its contents kept, a new large buffer advised before they are moved
// in. Throws what reserve throws.
inline void reserveLargeString(std::string& s, size_t n) {
    if (s.capacity() >= n) return;
    std::string fresh;
    fresh.reserve(n * sizeof(char) < kLargePageMinBytes ? n : largeCapacity<char>(n + 1) - 1);
    adviseLargePages(fresh.data(), fresh.capacity() + 1);
    fresh.append(s);
    s.swap(fresh);
}

// Room for extra more elements, growing the buffer at least twofold when it
// must grow (as push_back would) and with the advice taken.
template <class T>
void growLarge(std::vector<T>& v, size_t extra) {
    if (v.capacity() - v.size() >= extra) return;
    reserveLarge(v, std::max(v.size() + extra, 2 * v.capacity()));
}

// v.assign(n, value) with the advice taken before the buffer is touched.
template <class T>
void assignLarge(std::vector<T>& v, size_t n, const T& value) {
    if (v.capacity() < n) {
        std::vector<T>().swap(v);
        reserveLarge(v, n);
    }
    v.assign(n, value);
}

// A buffer of n elements left uninitialised (T must be trivial), with the
// advice taken before anything touches it: for scratch lists that a pass on
// several threads fills, so that no thread clears them first. Throws
// std::bad_alloc.
template <class T>
std::unique_ptr<T[]> largeScratch(size_t n) {
    static_assert(std::is_trivially_default_constructible_v<T>);
    std::unique_ptr<T[]> buffer = std::make_unique_for_overwrite<T[]>(largeCapacity<T>(n));
    adviseLargePages(buffer.get(), largeCapacity<T>(n) * sizeof(T));
    return buffer;
}

// Frees what alignedLargeScratch gave.
struct AlignedScratchFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using AlignedScratch = std::unique_ptr<T[], AlignedScratchFree>;

// largeScratch, but a buffer of 512 KiB or more starts on a 2 MiB boundary
// and fills whole 2 MiB pages: the advice then covers all of it, where a buffer
// the heap places anywhere shares its first and last large page with other
// blocks, whose small pages keep that part from large ones (each small page
// faults in on its own, which on some machines costs more than the work done
// in it). For tables that are cleared or filled at random. Throws
// std::bad_alloc.
template <class T>
AlignedScratch<T> alignedLargeScratch(size_t n) {
    static_assert(std::is_trivially_default_constructible_v<T> && alignof(T) <= alignof(std::max_align_t));
    if (n > SIZE_MAX / sizeof(T) - (size_t(2) << 20)) throw std::bad_alloc();
    const size_t bytes = std::max<size_t>(n * sizeof(T), 1);
    void* p = nullptr;
    if (bytes < kLargePageMinBytes / 4) {
        p = std::malloc(bytes);
    } else {
        constexpr size_t kPage = size_t(2) << 20;
        const size_t whole = (bytes + kPage - 1) / kPage * kPage;
        p = std::aligned_alloc(kPage, whole);
        if (p) adviseLargePages(p, whole);
    }
    if (!p) throw std::bad_alloc();
    return AlignedScratch<T>(static_cast<T*>(p));
}
