#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/parallel_work.h"

namespace {

// Where each job of one run went.
struct Seen {
    std::mutex lock;
    std::vector<int> runs;
    std::map<unsigned, std::set<std::thread::id>> threadsOfWorker;
    std::set<std::thread::id> threads;
    unsigned highestWorker = 0;
};

}  // namespace

// Every job runs once, on no more threads than asked and than there are
// jobs; one job or one thread starts no thread at all; a worker number
// always names the same thread, 0 the calling one.
TEST(ParallelWork, JobsRunOnceWithinTheBound) {
    const struct {
        size_t count;
        unsigned threads;
    } cases[] = {{0, 4}, {1, 8}, {5, 1}, {5, 0}, {3, 8}, {100, 4}, {1000, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " jobs, " + std::to_string(c.threads) + " threads");
        Seen seen;
        seen.runs.assign(c.count, 0);
        runJobs(c.count, c.threads, [&](size_t k, unsigned worker) {
            std::lock_guard<std::mutex> hold(seen.lock);
            ++seen.runs[k];
            seen.threadsOfWorker[worker].insert(std::this_thread::get_id());
            seen.threads.insert(std::this_thread::get_id());
            seen.highestWorker = std::max(seen.highestWorker, worker);
        });
        EXPECT_EQ(std::count(seen.runs.begin(), seen.runs.end(), 1), static_cast<long>(c.count));
        const size_t bound = std::min<size_t>(std::max(c.threads, 1u), c.count);
        EXPECT_LE(seen.threads.size(), bound);
        if (c.count > 0) {
            EXPECT_LT(seen.highestWorker, bound);
        }
        for (const auto& [worker, ids] : seen.threadsOfWorker) EXPECT_EQ(ids.size(), 1u) << "worker " << worker;
        if (seen.threadsOfWorker.count(0)) {
            EXPECT_EQ(*seen.threadsOfWorker[0].begin(), std::this_thread::get_id());
        }
        if (bound <= 1 && c.count > 0) {
            ASSERT_EQ(seen.threads.size(), 1u);
            EXPECT_EQ(*seen.threads.begin(), std::this_thread::get_id());
        }
    }
}

// The calling thread runs meanwhile while another thread takes the job: a
// meanwhile that waits for the job's end returns only because of that.
TEST(ParallelWork, MeanwhileRunsBesideTheJobs) {
    std::promise<std::thread::id> jobThread;
    std::future<std::thread::id> ended = jobThread.get_future();
    std::thread::id meanwhileThread;
    bool jobEndedFirst = false;
    runJobs(
        1, 2, [&](size_t, unsigned) { jobThread.set_value(std::this_thread::get_id()); },
        [&] {
            meanwhileThread = std::this_thread::get_id();
            // A bound only, so that a fault ends the test instead of hanging it.
            jobEndedFirst = ended.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        });
    EXPECT_TRUE(jobEndedFirst);
    EXPECT_EQ(meanwhileThread, std::this_thread::get_id());
    EXPECT_NE(ended.get(), std::this_thread::get_id());

    // On one thread meanwhile comes first, then the jobs in order.
    std::vector<int> order;
    runJobs(3, 1, [&](size_t k, unsigned) { order.push_back(static_cast<int>(k)); }, [&] { order.push_back(-1); });
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 1, 2}));
}

// A failed job stops no other; the exception that comes back is
// meanwhile's, else the one of the first failed job in job order, whichever
// thread ran it and whenever it ended.
TEST(ParallelWork, ExceptionsComeBackAfterAllJobsEnded) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ran{0};
        try {
            runJobs(8, 4, [&](size_t k, unsigned) {
                ++ran;
                if (k == 3 || k == 5) throw std::runtime_error(std::to_string(k));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "3");
        }
        EXPECT_EQ(ran.load(), 8);
    }
    std::atomic<int> ran{0};
    try {
        runJobs(
            4, 3,
            [&](size_t, unsigned) {
                ++ran;
                throw std::runtime_error("trabajo");
            },
            [] { throw std::runtime_error("entretanto"); });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "entretanto");
    }
    EXPECT_EQ(ran.load(), 4);
}

// Thread counts worked by hand from the rule: one below 2·minPerThread
// items, else count / minPerThread capped by the bound and the processors.
TEST(ParallelWork, ThreadCountsFollowTheWorkAndTheBound) {
    const unsigned cpus = availableProcessors();
    EXPECT_GE(cpus, 1u);
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(cpus, std::thread::hardware_concurrency());
    }
    EXPECT_EQ(workThreads(0, 100), 1u);
    EXPECT_EQ(workThreads(199, 100), 1u);
    EXPECT_EQ(workThreads(200, 100), std::min(cpus, 2u));
    EXPECT_EQ(workThreads(1'000'000, 100), std::min(cpus, 8u));
    EXPECT_EQ(workThreads(1'000'000, 100, 3), std::min(cpus, 3u));
    EXPECT_EQ(workThreads(5, 0, 64), std::min(cpus, 5u));
}

// Each pass covers [0, count) once in the chunks' equal stretches, on no
// more threads than the crew has, as many passes in a row as asked.
TEST(WorkCrew, PassesCoverTheRangeInEqualStretches) {
    for (unsigned wanted : {1u, 4u}) {
        for (size_t chunks : {1u, 3u, 16u}) {
            SCOPED_TRACE(std::to_string(wanted) + " threads, " + std::to_string(chunks) + " chunks");
            WorkCrew crew(wanted, chunks);
            EXPECT_GE(crew.workers(), 1u);
            EXPECT_LE(crew.workers(), wanted);
            EXPECT_EQ(crew.chunks(), chunks);
            std::mutex lock;
            std::set<std::thread::id> threads;
            for (int pass = 0; pass < 3; ++pass) {
                const size_t count = 100 + pass;
                std::vector<std::atomic<int>> seen(count);
                crew.run(count, [&](size_t chunk, size_t from, size_t to, unsigned worker) {
                    EXPECT_EQ(from, count * chunk / chunks);
                    EXPECT_EQ(to, count * (chunk + 1) / chunks);
                    EXPECT_LT(worker, crew.workers());
                    for (size_t i = from; i < to; ++i) ++seen[i];
                    std::lock_guard<std::mutex> hold(lock);
                    threads.insert(std::this_thread::get_id());
                });
                for (const auto& s : seen) EXPECT_EQ(s.load(), 1);
            }
            EXPECT_LE(threads.size(), crew.workers());
        }
    }
}

// follow sees every chunk in order on the calling thread, each after its
// work; a failed chunk or follow ends the following, but every chunk still
// runs and the first failure in chunk order comes back.
TEST(WorkCrew, FollowTakesTheChunksInOrderUntilAFailure) {
    WorkCrew crew(4, 8);
    const std::thread::id caller = std::this_thread::get_id();
    const struct {
        int failingChunk, secondFailingChunk, failingFollow;
        std::vector<int> followed;
        const char* error;
    } cases[] = {
        {-1, -1, -1, {0, 1, 2, 3, 4, 5, 6, 7}, nullptr},
        {5, 2, -1, {0, 1}, "2"},
        {-1, -1, 3, {0, 1, 2, 3}, "seguir"},
        {6, -1, 3, {0, 1, 2, 3}, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error ? c.error : "none");
        std::vector<std::atomic<bool>> done(8);
        std::vector<int> followed;
        const char* error = nullptr;
        std::string message;
        try {
            crew.run(
                8,
                [&](size_t chunk, size_t, size_t, unsigned) {
                    done[chunk] = true;
                    if (static_cast<int>(chunk) == c.failingChunk || static_cast<int>(chunk) == c.secondFailingChunk)
                        throw std::runtime_error(std::to_string(chunk));
                },
                [&](size_t chunk) {
                    EXPECT_TRUE(done[chunk].load());
                    EXPECT_EQ(std::this_thread::get_id(), caller);
                    followed.push_back(static_cast<int>(chunk));
                    if (static_cast<int>(chunk) == c.failingFollow) throw std::runtime_error("seguir");
                });
        } catch (const std::runtime_error& e) {
            message = e.what();
            error = message.c_str();
        }
        for (const auto& d : done) EXPECT_TRUE(d.load());
        EXPECT_EQ(followed, c.followed);
        if (c.error) {
            ASSERT_NE(error, nullptr);
            EXPECT_STREQ(error, c.error);
        } else {
            EXPECT_EQ(error, nullptr);
        }
    }
}
