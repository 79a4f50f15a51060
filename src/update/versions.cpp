/*
 * Turns dotted version texts into four integers and compares them part by part, so that 1.10 ranks
 * above 1.9. The other version functions go through parseVersion, and shouldOfferUpdate checks
 * validity first because compareVersions gives 0 for unreadable texts as well as for equal ones.
 */
#include "update/versions.h"

namespace updapp {

bool parseVersion(std::string_view text, VersionParts& parts) {
    parts = {0, 0, 0, 0};
    if (text.empty() || text.size() > kMaxVersionBytes) return false;
    VersionParts read{0, 0, 0, 0};
    std::size_t part = 0, digits = 0;
    for (char c : text) {
        if (c == '.') {
            // The increment runs before another digit is stored, so a fourth dot is refused before
            // it could index past the array.
            if (digits == 0 || ++part == read.size()) return false;
            digits = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > kMaxVersionPartDigits) return false;
        read[part] = read[part] * 10 + (c - '0');
    }
    if (digits == 0) return false;  // a trailing dot
    parts = read;
    return true;
}

bool isValidVersion(std::string_view text) {
    VersionParts scratch;
    return parseVersion(text, scratch);
}

int compareVersions(std::string_view a, std::string_view b) {
    VersionParts pa, pb;
    if (!parseVersion(a, pa) || !parseVersion(b, pb)) return 0;
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

bool isCheckDue(bool enabled, std::int64_t lastCheck, std::int64_t now) {
    if (!enabled) return false;
    if (lastCheck <= 0 || now < lastCheck) return true;
    return now - lastCheck >= kCheckIntervalSeconds;
}

bool shouldOfferUpdate(std::string_view running, std::string_view latest, std::string_view skipped) {
    if (!isValidVersion(running) || !isValidVersion(latest)) return false;
    if (compareVersions(latest, running) <= 0) return false;
    // With 1.3 skipped, 1.3 stays quiet and 1.4 is offered.
    return !isValidVersion(skipped) || compareVersions(latest, skipped) > 0;
}

}  // namespace updapp
