#pragma once

// The preferences of the update check and the two ways a check starts: by
// itself at most once a day when the user allows it, or at once on request.
// The settings are read from and written into "Fendro.cfg" with the other
// preferences:
//   "actualizaciones=si"              automatic checks allowed
//   "actualizacion_descartada=1.2"    a version the user asked not to hear of
//   "actualizacion_comprobada=…"      when the last automatic check started
//   "actualizacion_servidor=host[:port]"  the web site asked, only when it is
//                                     not the built-in one
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "update/version_file.h"

struct UpdateSettings {
    bool autoUpdateAllowed = false;
    std::string dismissedVersion;  // "" when none
    std::int64_t lastCheckTime = 0;  // seconds since 1970; 0 never
    // The product's web site: a host in lower case, or host:port.
    std::string server{updapp::kSiteHost};
};

UpdateSettings& updateSettings();

// The value of the first line that begins exactly with key and "=": the rest
// of that line without trailing spaces and carriage returns; "" without
// such a line.
std::string cfgKeyValue(std::string_view text, std::string_view key);

// True for a host of letters, digits, '.', '-' and '_' (at most 253
// characters), optionally followed by ':' and a port from 1 to 65,535.
bool isValidServer(std::string_view server);

// Resets the record, then reads "actualizaciones" (exactly "si" turns the
// automatic check on), "actualizacion_descartada" (kept when it is a
// version), "actualizacion_comprobada" (1 to 12 digits, above 0 and not
// after now) and "actualizacion_servidor" (kept, in lower case, when
// isValidServer holds). Anything else leaves the default.
void loadUpdateSettings(const std::string& preferencesText, std::int64_t now, UpdateSettings& out);

// Appends the record's lines to the text being written, only those that
// differ from the defaults, in the order above.
void saveUpdateSettings(const UpdateSettings& settings, std::string& out);

// "https://" + server + "/version.json".
std::string versionJsonUrl(const UpdateSettings& settings);
// "https://" + the server's host (without the port) + "/#novedades": the news
// page when the version file names none.
std::string newsPageUrl(const UpdateSettings& settings);

// When an automatic check is due (allowed, and none started in the last
// day): records now as the last check, starts the check in the background
// and returns true; the caller then saves the preferences file. Otherwise
// false and nothing changes.
bool maybeCheckUpdates(const std::string& runningVersion, std::int64_t now);

// Starts a check asked for by the user, whether or not automatic checks
// are allowed; the settings do not change.
void checkUpdatesNow(const std::string& runningVersion);
