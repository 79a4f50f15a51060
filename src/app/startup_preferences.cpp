/*
 * Reads the preferences text and applies the start-up part of it to the shell settings, the theme
 * and the fonts. The text is plain key=value lines; each setting looks its own key up from the
 * top, so the order of different keys in the file is free. Missing or unreadable values mostly
 * leave the setting as it was, and a bad theme or view layout is also logged. The order inside
 * applyStartupPreferences counts: cyanotype mode and accent are set before the theme is built.
 */
#include "app/startup_preferences.h"

#include <charconv>
#include <climits>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/user_dirs.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"

namespace {

bool isScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads up to `count` integers separated by single commas, the way
// "%d,%d,…" reads them: blanks before each number are skipped, the commas
// must follow the numbers directly. Returns how many were read; `rest` tells
// whether anything follows the last one read. A number beyond the int range
// stops the reading.
int scanCommaInts(std::string_view s, int count, int* out, bool& rest) {
    // For "10, 20,x" and three numbers: 10 is read, the comma and blank are passed, 20 is read,
    // then x ends the loop and 2 is returned. "10 ,20" stops after 10, as a blank stands where the
    // comma must be.
    size_t pos = 0;
    int read = 0;
    for (; read < count; ++read) {
        if (read > 0) {
            if (pos >= s.size() || s[pos] != ',') break;
            ++pos;
        }
        while (pos < s.size() && isScanSpace(s[pos])) ++pos;
        bool negative = false;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
        // from_chars takes a minus of its own: "--5" would read as 5, and
        // "--9223372036854775808" would overflow when negated. One sign only.
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') break;
        long long v = 0;
        auto [end, ec] = std::from_chars(s.data() + pos, s.data() + s.size(), v);
        if (ec != std::errc() || end == s.data() + pos) break;
        // Only digits reached from_chars, so v is not negative here and turning its sign cannot
        // overflow; the int range is checked after the sign, which lets INT_MIN through.
        if (negative) v = -v;
        if (v < INT_MIN || v > INT_MAX) break;
        out[read] = int(v);
        pos = size_t(end - s.data());
    }
    rest = pos < s.size();
    return read;
}

bool isPaneKind(int k) { return k == 0 || k == 1 || k == 2 || k == 5 || k == 6; }

}  // namespace

// The first line with the key wins. A missing key and an empty value both come back empty, so
// callers cannot tell them apart.
std::string configValue(std::string_view text, std::string_view key) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The line must be longer than the key before the character after it is looked at. That
        // "=" also keeps "fuente" from matching a "fuentenombre=" line.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
            return std::string(value);
        }
        start = end + 1;
    }
    return {};
}

// All or nothing: out is written only after all six numbers pass. "2,500,400,0,1,5" gives two
// panes, splits at 0.5 and 0.4, and kinds 0, 1 and 5; a seventh value refuses the whole text.
bool parseViewLayout(std::string_view value, ViewLayout& out) {
    int v[6];
    bool rest = false;
    if (scanCommaInts(value, 6, v, rest) != 6 || rest) return false;
    if (v[0] < 1 || v[0] > 4 || v[1] < 150 || v[1] > 850 || v[2] < 150 || v[2] > 850) return false;
    if (!isPaneKind(v[3]) || !isPaneKind(v[4]) || !isPaneKind(v[5])) return false;
    out.paneCount = v[0];
    out.splitX = v[1] / 1000.0;
    out.splitY = v[2] / 1000.0;
    out.paneKinds = {v[3], v[4], v[5]};
    return true;
}

bool parseAccentValue(std::string_view value, Color3& out) {
    int v[3];
    bool rest = false;
    if (scanCommaInts(value, 3, v, rest) != 3) return false;
    out = Color3{static_cast<unsigned char>(v[0]), static_cast<unsigned char>(v[1]),
                 static_cast<unsigned char>(v[2])};
    return true;
}

void applyStartupPreferences(const std::string& text, ShellSettings& s) {
    std::string tema = configValue(text, "tema");
    bool known = false;
    int theme = parseThemeName(tema, known);
    // Only a name that is present but unknown is logged; without a "tema" line the theme is
    // whatever parseThemeName gives for empty text.
    if (!tema.empty() && !known) {
        appendLog("Fendro.cfg: tema desconocido; se usa el claro");
        theme = kThemeLight;
    }
    s.themeNumber = theme;
    setCyanotypeMode(theme == kThemeCyanotype || theme == kThemeCyanotypeMono, theme == kThemeCyanotypeMono);

    // TODO(update check): hand "actualizaciones", "actualizacion_descartada"
    // and "actualizacion_comprobada" to the update settings.

    s.showGizmo = configValue(text, "manipulador") != "no";
    // These switches go off only for their exact word, so a missing line or another spelling
    // leaves them on.
    s.sideButtonsOnTop = configValue(text, "botoneslaterales") != "abajo";
    s.showLineWeights = configValue(text, "grosores") != "no";
    s.showTransparency = configValue(text, "transparencias") != "no";
    s.showGrips = configValue(text, "grips") != "no";

    std::string vistas = configValue(text, "vistas");
    if (!vistas.empty() && !parseViewLayout(vistas, s.viewLayout))
        appendLog("Fendro.cfg: reparto de vistas no válido; se usa el de fábrica");

    if (configValue(text, "letras") == "suaves") {
        s.systemGlyphs = false;
        setSystemGlyphsAllowed(false);
        loadUserFonts("", "");
    }

    Color3 accent;
    if (parseAccentValue(configValue(text, "resalte"), accent)) setAccentColor(accent);

    buildTheme(theme != kThemeLight);

    std::string regular = configValue(text, "fuente");
    if (!regular.empty()) {
        std::string bold = configValue(text, "negrita");
        // The files and the name are recorded only when the load returns 1; otherwise the settings
        // keep their earlier font fields.
        if (loadUserFonts(regular, bold) == 1) {
            s.fontRegularFile = regular;
            s.fontBoldFile = bold;
            std::string name = configValue(text, "fuentenombre");
            s.fontDisplayName = name.empty() ? "Personalizada" : name;
        }
    }
}

std::string preferencesPath() {
    std::string dir = userFileDir(UserFileKind::Settings);
    // The file name is appended directly, so the folder must end in its separator. An empty folder
    // gives an empty path, which readPreferencesText refuses.
    return dir.empty() ? std::string() : dir + "Fendro.cfg";
}

bool readPreferencesText(const std::string& path, std::string& text) {
    // Cleared first, so that after every failure the caller holds an empty text and not an old
    // one.
    text.clear();
    if (path.empty()) return false;
    std::error_code ec;
    // A failed size query is not final: the read below decides, and the second size check still
    // applies.
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::string read;
    // The size is checked before reading and again after, as the file may
    // grow in between.
    if (!ec && size > kMaxPreferencesBytes) {
        appendLog("Fendro.cfg: archivo demasiado grande; se usan los ajustes de fábrica");
        return false;
    }
    if (!readFileText(path, read)) return false;
    if (read.size() > kMaxPreferencesBytes) {
        appendLog("Fendro.cfg: archivo demasiado grande; se usan los ajustes de fábrica");
        return false;
    }
    text = std::move(read);
    return true;
}
