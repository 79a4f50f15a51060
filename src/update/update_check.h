#pragma once

// The update check in the background: one detached worker thread per
// check fetches the version file over HTTPS (certificate and host checked,
// at most 8192 bytes, at most 5 seconds), reads it strictly, publishes the
// outcome in one shared record under one mutex and wakes the frame loop,
// which takes the outcome once per frame. Nothing fetched is ever run or
// opened by this code.
//
// The shared record is created once and never destroyed, so a worker still
// waiting on the network when the program ends is simply abandoned.

#include <string>

#include "update/version_check.h"

namespace updapp {

// What the frame loop receives: whether the check was asked for by the user
// (or a user's request arrived while it ran) and the check's outcome.
struct UpdateResult {
    bool manual = false;
    UpdateInfo info;
};

// The HTTPS transport: httpsGet with the URL, cap and time limit; status 0,
// 2, 3 and 4 as httpsGet gives them, 1 for any other failure.
Transport transporte();

// Starts a check of the version file at url on a worker thread, unless one
// runs already: then a manual request only marks the running check's
// outcome as manual, and no second thread starts. A new check drops an
// outcome that was not taken yet. When the thread cannot start, a failed
// outcome (code 0) is published at once. Main thread.
void lanzar(const std::string& runningVersion, bool manual, const std::string& url);

// Takes a finished outcome: true once per outcome, with out filled; false
// (out untouched) while none waits. Main thread.
bool pollUpdateResult(UpdateResult& out);

// Tests only: how many worker threads have been started in this process.
int updateWorkersStarted();

}  // namespace updapp
