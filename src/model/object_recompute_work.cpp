#include "model/object_recompute_work.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void adviseLargePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kLargePageMinBytes) return;
    constexpr uintptr_t kPage = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    constexpr uintptr_t kSmallPage = 4096;
    const uintptr_t end = begin + bytes;
    // Whole large pages inside the buffer, and the one at either end that
    // the buffer fills but for the small page it shares with the
    // allocator's bookkeeping. A refusal (no such pages here) is fine.
    uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    if (begin % kPage < kSmallPage) first = begin & ~(kPage - 1);
    uintptr_t last = end & ~(kPage - 1);
    if (end % kPage != 0 && kPage - end % kPage < kSmallPage) last = last + kPage;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}
