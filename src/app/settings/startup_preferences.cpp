/*
 * Finds the preferences file, reads it under a size cap and applies its values to the settings,
 * the theme and the fonts. Each setting is looked up by key through configValue, so the order of
 * lines in the file matters only when a key is repeated. Values are checked before they are
 * stored, and one that fails leaves the default or earlier setting in place.
 */
#include "app/settings/startup_preferences.h"

#include <ctime>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/user_dirs.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "update/update_settings.h"

namespace {

bool isPaneKind(int k) { return k == 0 || k == 1 || k == 2 || k == 5 || k == 6; }

}  // namespace

std::string configValue(std::string_view text, std::string_view key) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The size test comes first so that the character after the key exists. Requiring "="
        // there keeps the key "fuente" from matching the line "fuentenombre=...".
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
            return std::string(value);
        }
        // For a last line without a line end this passes the end of the text, which stops the
        // loop.
        start = end + 1;
    }
    return {};
}

bool parseViewLayout(std::string_view value, ViewLayout& out) {
    int v[6];
    bool rest = false;
    // All checks come before the first assignment, so a refused value never leaves a half-changed
    // layout. "4,350,500,0,1,2" gives four panes with splits 0.35 and 0.5.
    if (readCommaInts(value, 6, v, rest) != 6 || rest) return false;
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
    if (readCommaInts(value, 3, v, rest) != 3) return false;
    // The casts wrap modulo 256: 300 becomes 44 and -1 becomes 255. Text after the third number is
    // tolerated, since `rest` is not looked at.
    out = Color3{static_cast<unsigned char>(v[0]), static_cast<unsigned char>(v[1]),
                 static_cast<unsigned char>(v[2])};
    return true;
}

void applyStartupPreferences(const std::string& text, ShellSettings& s) {
    std::string tema = configValue(text, "tema");
    bool known = false;
    int theme = parseThemeName(tema, known);
    // A missing or empty key is not logged and keeps the number parseThemeName returned; only a
    // name that was given and not recognised is reported and replaced by the light theme.
    if (!tema.empty() && !known) {
        appendLog("Fendro.cfg: tema desconocido; se usa el claro");
        theme = kThemeLight;
    }
    s.themeNumber = theme;
    setCyanotypeMode(theme == kThemeCyanotype || theme == kThemeCyanotypeMono, theme == kThemeCyanotypeMono);

    loadUpdateSettings(text, std::int64_t(std::time(nullptr)), updateSettings());

    // Only the exact word turns a switch off, so a missing key or an unexpected value leaves it
    // on.
    s.showGizmo = configValue(text, "manipulador") != "no";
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
    // The colour is used only when parsing succeeded, as a failed parse does not fill it.
    if (parseAccentValue(configValue(text, "resalte"), accent)) setAccentColor(accent);

    buildTheme(theme != kThemeLight);

    std::string regular = configValue(text, "fuente");
    if (!regular.empty()) {
        std::string bold = configValue(text, "negrita");
        // The paths enter the settings only when loading returns 1. Otherwise the font fields keep
        // their earlier values, and those are what preferencesText writes at the next save.
        if (loadUserFonts(regular, bold) == 1) {
            s.fontRegularFile = regular;
            s.fontBoldFile = bold;
            std::string name = configValue(text, "fuentenombre");
            s.fontDisplayName = name.empty() ? "Personalizada" : name;
        }
    }
}

namespace {
std::string& preferencesPathOverride() {
    static std::string path;
    return path;
}
}  // namespace

void setPreferencesPath(const std::string& path) { preferencesPathOverride() = path; }

std::string preferencesPath() {
    if (!preferencesPathOverride().empty()) return preferencesPathOverride();
    std::string dir = userFileDir(UserFileKind::Settings);
    // The name is appended directly, so the folder text has to end with its separator.
    return dir.empty() ? std::string() : dir + "Fendro.cfg";
}

bool readPreferencesText(const std::string& path, std::string& text) {
    text.clear();
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code form reports failure without throwing; when the size cannot be had, the read
    // below decides.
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
    // The caller's text is filled only here, after both size checks, so each refusal leaves it
    // empty. A file of exactly kMaxPreferencesBytes is accepted.
    text = std::move(read);
    return true;
}
