#include "model/object_recompute_work.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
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

unsigned availableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned workThreads(size_t count, size_t minPerThread, unsigned maxThreads) {
    const unsigned hw = availableProcessors();
    const size_t byWork = minPerThread ? count / minPerThread : count;
    return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({hw, maxThreads, byWork})));
}

void runInParts(size_t count, unsigned parts, const std::function<void(unsigned, size_t, size_t)>& work) {
    parts = std::max(1u, parts);
    std::vector<std::exception_ptr> errors(parts);
    auto run = [&](unsigned p) {
        try {
            work(p, count * p / parts, count * (p + 1) / parts);
        } catch (...) {
            errors[p] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(parts);
    for (unsigned p = 1; p < parts; ++p) {
        try {
            pool.emplace_back(run, p);
        } catch (const std::system_error&) {
            run(p);  // no thread to be had: do the part here
        }
    }
    run(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}
