#pragma once

// The three preferences of the update check: whether it may run by itself,
// the version the user dismissed and when it last ran. Read from and
// written into "Fendro.cfg" with the other preferences; the check itself
// comes with the update subsystem. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

struct UpdateSettings {
    bool autoUpdateAllowed = false;
    std::string dismissedVersion;  // "" when none
    std::int64_t lastCheckTime = 0;  // seconds since 1970; 0 never
};

UpdateSettings& updateSettings();

// True for a version text as the program writes them: one to four numbers
// of at most six digits, separated by points ("0.8", "1.10.2").
bool isVersionText(std::string_view text);

// Resets the record, then reads "actualizaciones" ("si" turns the automatic
// check on), "actualizacion_descartada" (kept when it is a version) and
// "actualizacion_comprobada" (1 to 12 digits, above 0 and not after now).
void loadUpdateSettings(const std::string& preferencesText, std::int64_t now, UpdateSettings& out);

// Appends the record's lines to the text being written, only those that
// differ from the defaults.
void saveUpdateSettings(const UpdateSettings& settings, std::string& out);
