#include "app/startup_memory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define FENDRO_TUNE_GLIBC_MALLOC 1
#endif

void tuneStartupMemory() {
#ifdef FENDRO_TUNE_GLIBC_MALLOC
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    // 32 MiB is the largest threshold glibc takes.
    mallopt(M_MMAP_THRESHOLD, int(32 * kMiB));
    mallopt(M_TRIM_THRESHOLD, int(128 * kMiB));
    mallopt(M_TOP_PAD, int(96 * kMiB));
    // A block larger than what the heap has free makes it grow now, by the
    // block and the pad; the heap from the block's first whole 2 MiB page up
    // to its end is then offered huge pages. Freed, the block stays in the
    // heap for the blocks that follow (block and pad stay below the trim
    // threshold, so the freeing does not give the grown heap back).
    void* first = std::malloc(16 * kMiB);
    if (!first) return;
    const std::uintptr_t huge = 2 * kMiB;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(first) + huge - 1) & ~(huge - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(huge - 1);
    // The block must lie in the heap that brk grows (not in a mapping of
    // its own) for the range to be the heap.
    if (to > from && to - from <= 512 * kMiB) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(first);
    // Later growth in smaller steps.
    mallopt(M_TOP_PAD, int(16 * kMiB));
#endif
}
