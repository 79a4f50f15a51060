/*
 * Keeps the process's one settings record, converts it from and to "key=value" lines, and starts
 * checks with it. Each value read is validated on its own, so a bad line costs only its own
 * setting. Saving validates the version and the server again, and the URL builders fall back to
 * the built-in host. Both ways of starting a check end in updapp::lanzar, but only the automatic
 * one consults and changes the last check time.
 */
#include "update/update_settings.h"

#include <charconv>

#include "update/update_check.h"
#include "update/versions.h"

namespace {

constexpr std::size_t kMaxHostChars = 253;
constexpr std::size_t kMaxCheckTimeDigits = 12;

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // The loop accepts an empty text, so emptiness is refused here; a server such as "host:" fails
    // for this reason.
    return !s.empty();
}

bool hostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The server without its port.
std::string_view hostOf(std::string_view server) { return server.substr(0, server.find(':')); }

}  // namespace

UpdateSettings& updateSettings() {
    static UpdateSettings settings;
    return settings;
}

std::string cfgKeyValue(std::string_view text, std::string_view key) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The strict size comparison keeps line[key.size()] inside the line. Requiring "=" right
        // there stops a key from matching a longer key that begins with it.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
            return std::string(value);
        }
        start = end + 1;
    }
    return {};
}

bool isValidServer(std::string_view server) {
    const std::string_view host = hostOf(server);
    if (host.empty() || host.size() > kMaxHostChars) return false;
    for (char c : host)
        if (!hostChar(c)) return false;
    // Equal sizes mean that no colon was found, so there is no port to check.
    if (host.size() == server.size()) return true;
    const std::string_view port = server.substr(host.size() + 1);
    int value = 0;
    // Five digits always fit in an int, so the range test below sees the true number: 65536 is
    // parsed and then refused.
    if (!allDigits(port) || port.size() > 5 ||
        std::from_chars(port.data(), port.data() + port.size(), value).ec != std::errc())
        return false;
    return value >= 1 && value <= 65535;
}

void loadUpdateSettings(const std::string& text, std::int64_t now, UpdateSettings& out) {
    out = UpdateSettings{};
    out.autoUpdateAllowed = cfgKeyValue(text, "actualizaciones") == "si";
    const std::string dismissed = cfgKeyValue(text, "actualizacion_descartada");
    if (updapp::isValidVersion(dismissed)) out.dismissedVersion = dismissed;
    const std::string checked = cfgKeyValue(text, "actualizacion_comprobada");
    std::int64_t t = 0;
    // Twelve digits fit easily in 64 bits. A time later than now is dropped, which leaves 0, the
    // value for never.
    if (allDigits(checked) && checked.size() <= kMaxCheckTimeDigits &&
        std::from_chars(checked.data(), checked.data() + checked.size(), t).ec == std::errc() && t > 0 && t <= now)
        out.lastCheckTime = t;
    const std::string server = cfgKeyValue(text, "actualizacion_servidor");
    // Lower case lets the comparison with kSiteHost in saveUpdateSettings recognise the built-in
    // host however it was typed.
    if (isValidServer(server)) out.server = lowerCase(server);
}

void saveUpdateSettings(const UpdateSettings& s, std::string& out) {
    if (s.autoUpdateAllowed) out += "actualizaciones=si\n";
    // The version comes from a file fetched over the network: only a plain
    // version can become a line of its own.
    if (updapp::isValidVersion(s.dismissedVersion)) out += "actualizacion_descartada=" + s.dismissedVersion + "\n";
    if (s.lastCheckTime > 0) out += "actualizacion_comprobada=" + std::to_string(s.lastCheckTime) + "\n";
    if (s.server != updapp::kSiteHost && isValidServer(s.server)) out += "actualizacion_servidor=" + s.server + "\n";
}

std::string versionJsonUrl(const UpdateSettings& s) {
    return updapp::versionFileUrl(isValidServer(s.server) ? std::string_view(s.server) : updapp::kSiteHost);
}

std::string newsPageUrl(const UpdateSettings& s) {
    // The port is dropped here, while versionJsonUrl keeps it: safeNewsUrl accepts no news link
    // with a port, and its default page is built from the bare host too.
    return updapp::defaultNewsUrl(isValidServer(s.server) ? hostOf(s.server) : updapp::kSiteHost);
}

bool maybeCheckUpdates(const std::string& runningVersion, std::int64_t now) {
    UpdateSettings& s = updateSettings();
    if (!updapp::isCheckDue(s.autoUpdateAllowed, s.lastCheckTime, now)) return false;
    // Recorded before the outcome is known, so a check that fails still counts as the last one.
    s.lastCheckTime = now;
    updapp::lanzar(runningVersion, false, versionJsonUrl(s));
    return true;
}

void checkUpdatesNow(const std::string& runningVersion) {
    updapp::lanzar(runningVersion, true, versionJsonUrl(updateSettings()));
}
