#include "app/start/startup_memory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "files/dxf/dxf_reader.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define FENDRO_TUNE_GLIBC_MALLOC 1
#endif

namespace {

#ifdef FENDRO_TUNE_GLIBC_MALLOC
constexpr std::size_t kMiB = std::size_t(1) << 20;
// Heap growth after the start comes in steps of this much more than asked.
constexpr std::size_t kTopPad = 16 * kMiB;
// A free top larger than this is given back to the system.
constexpr std::size_t kTrimThreshold = 128 * kMiB;
bool gTuned = false;
// The block that fills the heap below its first large page (never freed).
void* gLowFiller = nullptr;
const void* gHeapStart = nullptr;

// Offers 2 MiB pages to the whole large pages of [from, to).
void adviseHeap(std::uintptr_t from, std::uintptr_t to) {
    const std::uintptr_t huge = 2 * kMiB;
    from = (from + huge - 1) & ~(huge - 1);
    to &= ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
#endif

}  // namespace

void tuneStartupMemory() {
#ifdef FENDRO_TUNE_GLIBC_MALLOC
    // Where the heap begins: what it holds so far lies just below its end.
    gHeapStart = static_cast<char*>(sbrk(0)) - mallinfo2().arena;
    // 32 MiB is the largest threshold glibc takes.
    mallopt(M_MMAP_THRESHOLD, int(32 * kMiB));
    mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold));
    // The first growth: 112 MiB of free top, as a 16 MiB block and a pad of
    // 96 MiB gave before the block became small.
    mallopt(M_TOP_PAD, int(112 * kMiB));
    // A block a little larger than all the heap has free (so that no free
    // block can serve it) makes it grow now, by the block and the pad; the
    // heap from the first whole 2 MiB page behind the block up to its end
    // is then offered huge pages. The block is small so that the free top's
    // header, which the growth writes right behind it, lies near the heap's
    // low end: a 2 MiB page of which one small page was touched before the
    // advice never becomes a large one. Freed, the block stays in the heap
    // for the blocks that follow (block and pad stay below the trim
    // threshold, so the freeing does not give the grown heap back).
    const std::size_t firstBytes = mallinfo2().fordblks + 64 * 1024;
    void* first = std::malloc(firstBytes);
    if (!first) return;
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto at = reinterpret_cast<std::uintptr_t>(first);
    // The block must lie in the heap that brk grows (not in a mapping of
    // its own) for the range to be the heap.
    const bool inHeap = to > at && to - at <= 512 * kMiB;
    // Past the block and the top's header.
    const std::uintptr_t huge = 2 * kMiB;
    const std::uintptr_t advised = (at + firstBytes + 64 + huge - 1) & ~(huge - 1);
    if (inHeap) adviseHeap(advised, to);
    std::free(first);
    // The heap below the first advised page stays in small pages: a block
    // that is never freed fills it from the free top's start (where the
    // freed block was), so that the blocks that follow begin on the large
    // pages. Its untouched pages cost nothing.
    if (inHeap && advised < to && advised - at >= 4096) {
        // A chunk starts 16 bytes before its block and spans the request
        // and 8 bytes rounded up to 16: this one ends at advised.
        void* filler = std::malloc(advised - at - 8);
        if (filler == first) gLowFiller = filler;
        else std::free(filler);
    }
    // Later growth in smaller steps.
    mallopt(M_TOP_PAD, int(kTopPad));
    gTuned = true;
    setDxfReadingMemoryHook(&growHeapForWork);
#endif
}

void growHeapForWork(size_t bytes) {
#ifdef FENDRO_TUNE_GLIBC_MALLOC
    if (!gTuned) return;
    if (bytes == 0) {
        // The work is over: a large free top goes back to the system again.
        mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold));
        return;
    }
    if (bytes < 8 * kMiB) return;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    std::size_t cap = 1024 * kMiB;
    if (pages > 0 && pageSize > 0) cap = std::min(cap, std::size_t(pages) * std::size_t(pageSize) / 4);
    bytes = std::min(bytes, cap);
    // Blocks of this thread must come from the heap brk grows.
    void* probe = std::malloc(64);
    const bool mainHeap = probe && probe >= gHeapStart && probe < sbrk(0);
    std::free(probe);
    if (!mainHeap) return;
    // While the pad is the whole need, the heap grows by all of it at once;
    // until the work ends, a free top that large is kept, not trimmed (a
    // trimmed heap grows again without the large pages).
    mallopt(M_TRIM_THRESHOLD, int(std::min<std::size_t>(std::max(kTrimThreshold, 2 * bytes), INT_MAX)));
    mallopt(M_TOP_PAD, int(bytes));
    // A block larger than the free top makes the heap grow; a free top too
    // large to outgrow with one block is first taken in 16 MiB pieces.
    constexpr int kMaxBlocks = 80;
    void* blocks[kMaxBlocks];
    int held = 0;
    while (held < kMaxBlocks) {
        const std::size_t top = mallinfo2().keepcost;
        if (top >= bytes) break;
        // (Not smaller than 4 MiB, which the free blocks inside the heap
        // rarely reach.)
        const std::size_t ask = top + 64 * 1024 < 24 * kMiB ? std::max(top + 64 * 1024, 4 * kMiB) : 16 * kMiB;
        void* b = std::malloc(ask);
        if (!b) break;
        blocks[held++] = b;
    }
    for (int i = held - 1; i >= 0; --i) std::free(blocks[i]);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t top = mallinfo2().keepcost;
    if (top < end) adviseHeap(end - top, end);
    mallopt(M_TOP_PAD, int(kTopPad));
#else
    (void)bytes;
#endif
}

MemoryStretch heapFreeTop(size_t bytes) {
#ifdef FENDRO_TUNE_GLIBC_MALLOC
    if (!gTuned || bytes == 0) return {};
    // The free top of the main heap lies just below its end.
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::size_t top = mallinfo2().keepcost;
    if (top >= end) return {};
    const std::uintptr_t page = 4096;
    const std::uintptr_t from = (end - top + page - 1) & ~(page - 1);
    if (from >= end) return {};
    const std::size_t length = std::min<std::size_t>(bytes, end - from) & ~std::size_t(page - 1);
    return MemoryStretch{reinterpret_cast<void*>(from), length};
#else
    (void)bytes;
    return {};
#endif
}

void prefaultMemory(MemoryStretch stretch) {
#if defined(FENDRO_TUNE_GLIBC_MALLOC) && defined(MADV_POPULATE_WRITE)
    if (!stretch.start || stretch.bytes == 0) return;
    // One large page a call: the system holds the process's map of memory
    // through each call, and a thread that maps a library meanwhile (the
    // window system loading the graphics driver) and every thread that
    // faults behind it would wait for the whole stretch; between calls
    // they get their turn.
    constexpr std::uintptr_t kPiece = 2 * kMiB;
    auto at = reinterpret_cast<std::uintptr_t>(stretch.start);
    const std::uintptr_t end = at + stretch.bytes;
    while (at < end) {
        const std::uintptr_t next = std::min(end, (at + kPiece) & ~(kPiece - 1));
        madvise(reinterpret_cast<void*>(at), next - at, MADV_POPULATE_WRITE);
        at = next;
    }
#else
    (void)stretch;
#endif
}
