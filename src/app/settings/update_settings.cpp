/*
 * Keeps the single record of update preferences and converts it from and to lines of the
 * preferences text. Loading and saving share the same version check, so a malformed version is
 * neither taken from the file nor written to it.
 */
#include "app/settings/update_settings.h"

#include <charconv>

#include "app/settings/startup_preferences.h"

namespace {

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

}  // namespace

UpdateSettings& updateSettings() {
    static UpdateSettings settings;
    return settings;
}

bool isVersionText(std::string_view text) {
    int parts = 0;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // An empty part fails the digit test, so "", "1." and "1..2" are refused, while "1.10.2"
        // passes with three parts. The count rises before its test, so a fifth part is refused.
        if (!allDigits(part) || part.size() > 6 || ++parts > 4) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

void loadUpdateSettings(const std::string& text, std::int64_t now, UpdateSettings& out) {
    // Starting from defaults means a missing or rejected value cannot leave an older one behind.
    out = UpdateSettings{};
    out.autoUpdateAllowed = configValue(text, "actualizaciones") == "si";
    std::string dismissed = configValue(text, "actualizacion_descartada");
    if (isVersionText(dismissed)) out.dismissedVersion = dismissed;
    std::string checked = configValue(text, "actualizacion_comprobada");
    std::int64_t t = 0;
    // Twelve digits fit easily in 64 bits, so the conversion cannot overflow. A time later than
    // `now`, as after the clock was set back, is dropped and reads as never checked.
    if (allDigits(checked) && checked.size() <= 12 &&
        std::from_chars(checked.data(), checked.data() + checked.size(), t).ec == std::errc() && t > 0 && t <= now)
        out.lastCheckTime = t;
}

void saveUpdateSettings(const UpdateSettings& s, std::string& out) {
    if (s.autoUpdateAllowed) out += "actualizaciones=si\n";
    // The version comes from a file fetched over the network: only a plain
    // version can become a line of its own.
    if (isVersionText(s.dismissedVersion)) out += "actualizacion_descartada=" + s.dismissedVersion + "\n";
    if (s.lastCheckTime > 0) out += "actualizacion_comprobada=" + std::to_string(s.lastCheckTime) + "\n";
}
