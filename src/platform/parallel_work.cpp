/*
 * Jobs are handed out through a shared atomic counter: a thread claims the next index by adding
 * one and stops once the index reaches the count, so no job runs twice. runJobs starts its threads
 * for one call and joins them before returning, and runInParts is built on it. WorkCrew keeps its
 * threads asleep between passes; run publishes a Pass under the mutex, wakes them and takes chunks
 * itself. Exceptions are held back until the work has ended, and among failed jobs the lowest
 * index wins.
 */
#include "platform/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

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
    // Rounding down keeps the share at minPerThread or more: 1,000 items at 300 each give 3
    // threads. With fewer items than one share the quotient is 0, which the max below raises to 1.
    const size_t byWork = minPerThread ? count / minPerThread : count;
    return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({hw, maxThreads, byWork})));
}

void runJobs(size_t count, unsigned threads, const std::function<void(size_t, unsigned)>& job,
             const std::function<void()>& meanwhile) {
    std::atomic<size_t> next{0};
    // The first failed job in job order and its exception.
    std::mutex failedLock;
    size_t failedJob = count;
    std::exception_ptr failed;
    auto loop = [&](unsigned worker) {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                job(k, worker);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failedLock);
                if (k < failedJob) {
                    failedJob = k;
                    failed = std::current_exception();
                }
            }
        }
    };
    // The calling thread takes jobs too, but only after meanwhile.
    const size_t wanted = std::max(1u, threads);
    // Without meanwhile the calling thread is one of the takers, so 3 jobs on 8 threads start 2
    // helpers; with it they start 3. Raising a count of 0 to 1 keeps the subtraction from
    // wrapping.
    const size_t helpers = meanwhile ? std::min(wanted - 1, count) : std::min(wanted, std::max<size_t>(count, 1)) - 1;
    std::vector<std::thread> pool;
    try {
        pool.reserve(helpers);
        for (size_t i = 0; i < helpers; ++i) pool.emplace_back(loop, static_cast<unsigned>(i + 1));
    } catch (...) {
        // Without more threads the remaining jobs are simply done here.
    }
    std::exception_ptr own;
    if (meanwhile) {
        // Held until after the joins: leaving with joinable threads in the pool would terminate
        // the program.
        try {
            meanwhile();
        } catch (...) {
            own = std::current_exception();
        }
    }
    loop(0);
    for (std::thread& t : pool) t.join();
    if (own) std::rethrow_exception(own);
    if (failed) std::rethrow_exception(failed);
}

void runInParts(size_t count, unsigned parts, const std::function<void(unsigned, size_t, size_t)>& work) {
    parts = std::max(1u, parts);
    runJobs(parts, parts, [&](size_t p, unsigned) {
        // Neighbouring parts share a bound, so no item is skipped or doubled: 10 items in 3 parts
        // give 0 to 3, 3 to 6 and 6 to 10.
        work(static_cast<unsigned>(p), count * p / parts, count * (p + 1) / parts);
    });
}

// One pass: a helper that wakes after it ended finds no chunk left and never
// calls the work, whose captures may be gone by then.
struct WorkCrew::Pass {
    Pass(const Work& w, size_t n, size_t c)
        : work(w), count(n), chunks(c), finished(std::make_unique<std::atomic<bool>[]>(c)), failedChunk(c) {}
    // A copy, since a late helper may still hold the pass after run has returned.
    Work work;
    size_t count, chunks;
    std::atomic<size_t> next{0}, done{0};
    std::unique_ptr<std::atomic<bool>[]> finished;
    // The first failed chunk in chunk order (chunks when none) and its
    // exception.
    std::mutex failedLock;
    size_t failedChunk;
    std::exception_ptr failed;
};

WorkCrew::WorkCrew(unsigned wanted, size_t chunks) : chunks_(std::max<size_t>(1, chunks)) {
    for (unsigned i = 1; i < std::max(1u, wanted); ++i) {
        try {
            // The number is captured by value before it is raised, so helpers count from 1 without
            // gaps.
            helpers_.emplace_back([this, worker = workers_] { serve(worker); });
            ++workers_;
        } catch (...) {
            break;  // no thread to be had: the passes are shared among fewer
        }
    }
}

WorkCrew::~WorkCrew() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void WorkCrew::run(size_t count, const Work& work, const std::function<void(size_t)>& follow) {
    auto pass = std::make_shared<Pass>(work, count, chunks_);
    if (!helpers_.empty()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pass_ = pass;
            ++generation_;
        }
        wake_.notify_all();
    }
    std::exception_ptr followFailed;
    if (follow) {
        bool following = true;
        for (size_t k = 0; k < chunks_; ++k) {
            while (!pass->finished[k].load(std::memory_order_acquire))
                if (!takeOne(*pass, 0)) std::this_thread::yield();
            if (following) {
                std::lock_guard<std::mutex> hold(pass->failedLock);
                // Comparing with k alone is enough: an earlier failure has already ended the
                // following, and a later one must not stop this chunk.
                following = pass->failedChunk != k;
            }
            // The loop still goes on, because the remaining chunks have to be worked through.
            if (!following) continue;
            try {
                follow(k);
            } catch (...) {
                followFailed = std::current_exception();
                following = false;
            }
        }
    } else {
        while (takeOne(*pass, 0)) {
        }
    }
    while (pass->done.load(std::memory_order_acquire) < chunks_) std::this_thread::yield();
    if (pass->failed) std::rethrow_exception(pass->failed);
    if (followFailed) std::rethrow_exception(followFailed);
}

bool WorkCrew::takeOne(Pass& pass, unsigned worker) {
    // The waiting loop in run calls this again and again; looking first keeps the counter from
    // climbing with each call.
    if (pass.next.load(std::memory_order_relaxed) >= pass.chunks) return false;
    const size_t c = pass.next.fetch_add(1, std::memory_order_relaxed);
    if (c >= pass.chunks) return false;
    try {
        pass.work(c, pass.count * c / pass.chunks, pass.count * (c + 1) / pass.chunks, worker);
    } catch (...) {
        std::lock_guard<std::mutex> hold(pass.failedLock);
        if (c < pass.failedChunk) {
            pass.failedChunk = c;
            pass.failed = std::current_exception();
        }
    }
    // Set after a failure too, or run would wait forever. The release makes the chunk's results
    // visible to the thread that reads the flag.
    pass.finished[c].store(true, std::memory_order_release);
    pass.done.fetch_add(1, std::memory_order_release);
    return true;
}

void WorkCrew::serve(unsigned worker) {
    uint64_t seen = 0;
    for (;;) {
        std::shared_ptr<Pass> pass;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            // A helper that slept through several passes jumps straight to the newest one.
            seen = generation_;
            pass = pass_;
        }
        while (takeOne(*pass, worker)) {
        }
    }
}
