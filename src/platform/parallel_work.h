#pragma once

// Sharing independent jobs among a few threads: the one way the long passes
// of the program (the booleans' checks and engines, the crossing test, the
// object recompute, the mesh readers, the deflate writer) run on several
// processors at once. Each caller keeps its own bound on the threads; no
// call starts a thread for a single job, and where the system gives no
// thread, the work is simply done on the calling thread. Jobs that write
// only their own slots give the same results on any number of threads.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The processors this process may run on (its affinity mask, which a
// launcher may have narrowed: more threads than that only wait for one
// another), at least 1.
unsigned availableProcessors();

// How many threads a pass over count items should use, when one thread
// should have at least minPerThread of them: one below 2·minPerThread, never
// more than availableProcessors() nor than maxThreads.
unsigned workThreads(size_t count, size_t minPerThread, unsigned maxThreads = 8);

// Calls job(k, worker) once for every k in [0, count): on the calling thread
// and on at most threads − 1 threads of its own (never more than there are
// jobs for them; none when threads or count is 1 or 0). Each thread takes
// the next job in order as it comes free. worker (below threads, 0 for the
// calling thread) names the thread that runs the job, for scratch state kept
// per thread: two jobs with the same worker never run at the same time.
//
// With meanwhile given, the calling thread runs it first while the other
// threads start on the jobs (so up to threads − 1 of them, as many as there
// are jobs), then joins them.
//
// Returns when every job and meanwhile have ended. An exception of meanwhile
// or of a job is thrown again here after that: meanwhile's first, then the
// first in job order. A job's exception does not stop the other jobs; a job
// that should end the work early sets a flag of the caller's that later
// jobs look at.
void runJobs(size_t count, unsigned threads, const std::function<void(size_t job, unsigned worker)>& job,
             const std::function<void()>& meanwhile = {});

// Calls work(part, from, to) for parts 0 … parts−1 of [0, count), split in
// equal stretches in order, each on a thread of its own, the calling thread
// one of them (parts share fewer threads when the system gives no more).
// Returns when every part is done. An exception thrown by a part is thrown
// again here after all have ended (the first one in part order).
void runInParts(size_t count, unsigned parts, const std::function<void(unsigned, size_t, size_t)>& work);

// Threads that live as long as the crew and run its passes one after
// another, for work done in several passes in a row (a pass then costs no
// thread start). A pass is cut into the same number of chunks each time,
// which the threads (the calling one too) take one by one as they come free,
// so a thread the system keeps waiting delays a pass by one chunk at most.
class WorkCrew {
public:
    using Work = std::function<void(size_t chunk, size_t from, size_t to, unsigned worker)>;

    // wanted: threads in all, the calling one included (fewer when the
    // system gives no more); chunks: how many pieces every pass is cut into
    // (at least 1).
    WorkCrew(unsigned wanted, size_t chunks);
    ~WorkCrew();
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    // The threads the crew has, the calling one included: worker numbers
    // are below this.
    unsigned workers() const { return workers_; }
    size_t chunks() const { return chunks_; }

    // Calls work(chunk, from, to, worker) for the chunks' equal stretches of
    // [0, count), in order of chunk, and returns when all are done. Two
    // chunks with the same worker never run at the same time. An exception
    // of a chunk is thrown again here after every chunk has ended (the first
    // in chunk order).
    void run(size_t count, const Work& work) { run(count, work, {}); }

    // The same, and follow(chunk) on the calling thread for every chunk in
    // order, each as soon as its work is done: the calling thread works on
    // chunks of its own while the next one to follow is not ready. Once a
    // chunk or a follow has thrown, no later chunk is followed.
    void run(size_t count, const Work& work, const std::function<void(size_t)>& follow);

private:
    struct Pass;
    static bool takeOne(Pass& pass, unsigned worker);
    void serve(unsigned worker);

    const size_t chunks_;
    unsigned workers_ = 1;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t generation_ = 0;
    bool stop_ = false;
    std::shared_ptr<Pass> pass_;
};
