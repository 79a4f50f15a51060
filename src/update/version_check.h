#pragma once

// One update check, start to end, over a transport passed in: the request
// of the version file with its caps, the reading of the answer and the
// comparison with the running version. No thread and no state of its own;
// the network is reached only through the transport, so a test can pass a
// stand-in.

#include <cstdint>
#include <functional>
#include <string>

#include "update/version_file.h"

namespace updapp {

// The caps every check asks of its transport.
inline constexpr std::uint64_t kVersionFileCap = kMaxVersionFileBytes;
inline constexpr std::int32_t kCheckTimeLimitMs = 5000;

// What a transport answers. status: 0 success, 1 any other error, 2 the
// server answered with an HTTP status other than 200, 3 the body passed the
// size cap, 4 the time limit passed. body is meaningful only for status 0.
struct TransportReply {
    std::int32_t status = 1;
    std::string body;
};

// Fetches a URL with a cap on the body's bytes and a time limit in
// milliseconds. May be empty (then no check can run).
using Transport = std::function<TransportReply(const std::string& url, std::uint64_t maxBytes, std::int32_t timeLimitMs)>;

// "https://" + server + "/version.json": the version file on the given
// server (a host, or host:port).
std::string versionFileUrl(std::string_view server);

// Runs one check: the transport is asked for the URL (the built-in site's
// version file when the URL is empty) with the caps above, and the answer is
// read by parseVersionJson, the news link checked against the URL's host.
// Code 2 when the published version is newer than the running one, 1 when it
// is not; code 0 with empty texts when the transport is empty, the running
// version is not a version, the transport fails or the file is invalid.
UpdateInfo checkVersion(const Transport& transport, const std::string& runningVersion, const std::string& url);

// Resets out to code 0 with empty texts; then, when isCheckDue holds, runs
// checkVersion on the built-in site into out and returns true. False (and
// nothing asked of the transport) when no check is due.
bool runCheckIfDue(bool enabled, std::int64_t lastCheck, std::int64_t now, const Transport& transport,
                   const std::string& runningVersion, UpdateInfo& out);

}  // namespace updapp
