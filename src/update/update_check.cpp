#include "update/update_check.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "gfx/window.h"
#include "platform/https.h"

namespace updapp {
namespace {

// The record shared by the main thread and the worker.
struct UpdateState {
    std::mutex mutex;
    bool running = false;          // a check is under way
    bool manualRequested = false;  // the check under way was asked for by the user
    bool ready = false;            // an outcome waits to be taken
    bool manual = false;           // manualRequested when the outcome was published
    UpdateInfo outcome;
};

// Allocated once and never freed: a worker may still run while the program
// ends, after every static object has been destroyed.
UpdateState& updateState() {
    static UpdateState* state = new UpdateState;
    return *state;
}

std::atomic<int> workersStarted{0};

void publish(UpdateInfo info) {
    UpdateState& s = updateState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.outcome = std::move(info);
    s.ready = true;
    s.running = false;
    s.manual = s.manualRequested;
}

// The worker's body: the network time passes outside the mutex; the worker
// touches nothing but the shared record and its own copies.
void updateWorker(std::string runningVersion, std::string url) {
    UpdateInfo info = checkVersion(transporte(), runningVersion, url);
    publish(std::move(info));
    gfx::wakeUp();
}

}  // namespace

namespace {

// The window checks show that closing the program never waits for a check
// in progress: they lengthen the check's wait (whole seconds, 1 to 600) far
// past the time they allow the program to end. Anything else keeps the
// time limit asked for.
std::int32_t checkTimeLimit(std::int32_t asked) {
    const char* text = std::getenv("FENDRO_ACTUALIZACION_ESPERA_SEGUNDOS");
    if (!text) return asked;
    int seconds = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, seconds);
    if (ec != std::errc{} || ptr != end || seconds < 1 || seconds > 600) return asked;
    return seconds * 1000;
}

}  // namespace

Transport transporte() {
    return [](const std::string& url, std::uint64_t maxBytes, std::int32_t asked) {
        const std::int32_t timeLimitMs = checkTimeLimit(asked);
        TransportReply reply;
        const int status = httpsGet(url, std::size_t(maxBytes), timeLimitMs, reply.body);
        const bool known = status == HttpsOk || status == HttpsBadStatus || status == HttpsTooLarge ||
                           status == HttpsTimedOut;
        reply.status = known ? status : HttpsFailed;
        if (reply.status != HttpsOk) reply.body.clear();
        return reply;
    };
}

void lanzar(const std::string& runningVersion, bool manual, const std::string& url) {
    UpdateState& s = updateState();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.running) {
            if (manual) s.manualRequested = true;
            return;
        }
        s.manualRequested = manual;
        s.running = true;
        s.ready = false;
    }
    try {
        std::thread worker(updateWorker, runningVersion, url);
        ++workersStarted;
        worker.detach();
    } catch (const std::system_error&) {
        publish(UpdateInfo{});
    }
}

bool pollUpdateResult(UpdateResult& out) {
    UpdateState& s = updateState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.ready) return false;
    s.ready = false;
    out.manual = s.manual;
    out.info = s.outcome;
    return true;
}

int updateWorkersStarted() { return workersStarted; }

}  // namespace updapp
