#pragma once

// Dotted version texts ("0.8", "1.10.2") and the two decisions the update
// check takes from them and from the clock: whether an automatic check is
// due and whether a newer version is offered to the user. Pure functions,
// safe on any thread.

#include <array>
#include <cstdint>
#include <string_view>

namespace updapp {

// The running program's version, as the check compares it.
inline constexpr std::string_view kRunningVersion = "0.8";

// Longest version text and most digits of one of its parts (so that every
// part fits a signed 32-bit integer).
inline constexpr std::size_t kMaxVersionBytes = 43;
inline constexpr std::size_t kMaxVersionPartDigits = 9;

// One full day: an automatic check runs at most this often.
inline constexpr std::int64_t kCheckIntervalSeconds = 86400;

using VersionParts = std::array<std::int32_t, 4>;

// Reads 1 to 4 parts of 1 to 9 decimal digits separated by single dots,
// the most significant first; omitted parts are 0, so "1.2" equals "1.2.0.0".
// False, with all four parts 0, for anything else: an empty part, a leading
// or trailing dot, a fifth part, a sign, a letter, white space, more than 43
// bytes.
bool parseVersion(std::string_view text, VersionParts& parts);
bool isValidVersion(std::string_view text);

// -1 when a is older than b, 1 when it is newer, 0 when they are equal or
// when either text is not a version.
int compareVersions(std::string_view a, std::string_view b);

// Whether an automatic check is due: never while automatic checks are off;
// otherwise when none ran yet (lastCheck 0 or below), when the clock went
// back (now before lastCheck), or when a full day has passed. Both times in
// seconds since 1970.
bool isCheckDue(bool enabled, std::int64_t lastCheck, std::int64_t now);

// Whether the update notice is shown: the running and the latest version
// are versions, the latest is newer than the running one and, when the user
// skipped a (valid) version, newer than that too. An empty or invalid
// skipped version does not block the offer.
bool shouldOfferUpdate(std::string_view running, std::string_view latest, std::string_view skipped);

}  // namespace updapp
