/*
 * Turns one transport reply into an UpdateInfo whose code starts at 0 and changes only after the
 * file has been read and its version compared, so each early return reports a failure.
 */
#include "update/version_check.h"

#include "platform/https.h"
#include "update/versions.h"

namespace updapp {

std::string versionFileUrl(std::string_view server) { return "https://" + std::string(server) + "/version.json"; }

UpdateInfo checkVersion(const Transport& transport, const std::string& runningVersion, const std::string& url) {
    UpdateInfo info;
    if (!transport || !isValidVersion(runningVersion)) return info;
    const std::string address = url.empty() ? versionFileUrl(kSiteHost) : url;
    const TransportReply reply = transport(address, kVersionFileCap, kCheckTimeLimitMs);
    if (reply.status != 0) return info;
    // The news link must stay on the host the file came from; the port and
    // any user part are not part of it.
    HttpsAddress parts;
    // Stays the built-in host when the address cannot be split into its parts.
    std::string host(kSiteHost);
    if (parseHttpsAddress(address, parts)) {
        host = parts.host;
        for (char& c : host)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    // On failure parseVersionJson has emptied the texts, and the code is still 0.
    if (!parseVersionJson(reply.body, info, host)) return info;
    // An equal version gives 1, the same as an older one.
    info.code = compareVersions(info.version, runningVersion) > 0 ? 2 : 1;
    return info;
}

bool runCheckIfDue(bool enabled, std::int64_t lastCheck, std::int64_t now, const Transport& transport,
                   const std::string& runningVersion, UpdateInfo& out) {
    out = UpdateInfo{};
    if (!isCheckDue(enabled, lastCheck, now)) return false;
    out = checkVersion(transport, runningVersion, "");
    return true;
}

}  // namespace updapp
