/*
 * Builds the popup lists for theme, accent, backgrounds and font, and carries out what their rows
 * do. A background change takes one path: the command writes uiPrefs().backgrounds,
 * applyBackgrounds hands it to the theme and saves, and the status line reports it. Theme and
 * accent changes set their values directly and then save, while a font choice is only recorded in
 * the shared font request. A list is a snapshot whose ticks show the state when it was built.
 */
#include "app/menus/menu_appearance.h"
#include "app/settings/preferences_file.h"

#include <algorithm>
#include <charconv>

#include "app/input/frame_input.h"
#include "app/menus/menu_bar.h"
#include "app/project/project_paths.h"
#include "model/layer_palette.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "ui/theme.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/tool.h"

namespace {

struct Preset {
    const char* name;
    Color3 color;
};

// The lists differ even under equal names: "Crema" is 246,242,230 in 3D but 250,246,234 on the
// sheets, so a stored colour is compared only with the list of its own background.
const std::vector<Preset>& presets(bool is3d) {
    static const std::vector<Preset> model{{"Blanco", {255, 255, 255}},     {"Gris claro", {228, 228, 225}},
                                           {"Gris medio", {128, 128, 130}}, {"Gris oscuro", {58, 58, 62}},
                                           {"Antracita", {36, 38, 42}},     {"Negro", {0, 0, 0}},
                                           {"Azul noche", {22, 30, 46}},    {"Azul cielo", {214, 228, 242}},
                                           {"Crema", {246, 242, 230}}};
    static const std::vector<Preset> sheets{{"Crema", {250, 246, 234}},     {"Gris claro", {234, 234, 231}},
                                            {"Gris medio", {128, 128, 130}}, {"Gris oscuro", {52, 52, 56}},
                                            {"Negro", {18, 18, 20}},         {"Azul plano", {22, 44, 78}}};
    return is3d ? model : sheets;
}

bool sameColor(Color3 a, Color3 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string rgbText(Color3 c) {
    return std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b));
}

// Hands the backgrounds of the preferences to the theme and saves them.
void applyBackgrounds() {
    const BackgroundPrefs& b = uiPrefs().backgrounds;
    setBackgroundColors(b.custom3d, b.color3d, b.customSheets, b.colorSheets);
    saveConfig();
}

}  // namespace

void themeMenu() {
    const char* names[4] = {"Claro", "Oscuro", "Cianotipo (azul y blanco)", "Cianotipo monocromo"};
    std::vector<MenuItem> items;
    const int current = shellSettings().themeNumber;
    for (int i = 0; i < 4; ++i) items.push_back(menuEntry(names[i], [i] { setTheme(i); }, true, current == i));
    openPopup({float(uiPx(110)), menuBarBottom()}, items);
}

void setTheme(int t) {
    if (t < 0 || t > 3) return;
    shellSettings().themeNumber = t;
    // Themes 2 and 3 both turn cyanotype on and only 3 adds monochrome. buildTheme then gets true
    // for 1, 2 and 3, so the cyanotypes pass the same value as the dark theme.
    setCyanotypeMode(t >= kThemeCyanotype, t == kThemeCyanotypeMono);
    buildTheme(t != kThemeLight);
    saveConfig();
}

std::vector<MenuItem> accentMenu() {
    std::vector<MenuItem> items;
    items.push_back(menuEntry("Naranja original", resetAccentColor));
    items.push_back(menuSeparator());
    const auto& palette = layerPalette();
    for (size_t i = 0; i < palette.size(); ++i) {
        // A palette row has no label, only its palette index as the swatch; the action holds its
        // own copy of the colour.
        MenuItem m;
        m.swatch = int(i);
        Color3 c = palette[i];
        m.action = [c] { setAccentFromPalette(c); };
        items.push_back(std::move(m));
    }
    return items;
}

void resetAccentColor() { setAccentFromPalette({226, 88, 14}); }

void setAccentFromPalette(Color3 c) {
    setAccentColor(c);
    makeWindowIcon();
    saveConfig();
}

std::string backgroundTitle(bool is3d) { return is3d ? "Fondo del espacio 3D" : "Fondo de las láminas"; }

std::vector<MenuItem> backgroundMenu(bool is3d) {
    const BackgroundPrefs& b = uiPrefs().backgrounds;
    const bool custom = is3d ? b.custom3d : b.customSheets;
    // The stored colour counts only while custom is set; it stays in the preferences when the flag
    // is off.
    const Color3 own = is3d ? b.color3d : b.colorSheets;
    const int themeNo = shellSettings().themeNumber;
    std::vector<MenuItem> items;
    MenuItem def = menuEntry(is3d ? "Automático (según el tema)" : "Blanco (predeterminado)",
                            [is3d] { useDefaultBackground(is3d); }, true, !custom);
    def.hasChip = true;
    BackgroundSettings plain;
    def.chipColor = is3d ? background3dColor(plain, themeNo) : sheetBackgroundColor(backgroundSettings(), themeNo);
    items.push_back(std::move(def));
    items.push_back(menuSeparator());
    // One row of the finished list is ticked: the default without a custom colour, otherwise the
    // equal preset, otherwise the "Otro" row below. A custom 3D colour 58,58,62 ticks "Gris
    // oscuro"; 40,44,52 equals no preset and gives "Otro: 40,44,52…".
    bool matched = false;
    for (const Preset& p : presets(is3d)) {
        const bool on = custom && sameColor(own, p.color);
        matched = matched || on;
        MenuItem m = menuEntry(p.name, [is3d, c = p.color, n = std::string(p.name)] { setBackgroundPreset(is3d, c, n); }, true, on);
        m.hasChip = true;
        m.chipColor = p.color;
        items.push_back(std::move(m));
    }
    items.push_back(menuSeparator());
    if (custom && !matched) {
        MenuItem m = menuEntry("Otro: " + rgbText(own) + "…", [is3d] { askBackgroundColor(is3d); }, true, true);
        m.hasChip = true;
        m.chipColor = own;
        items.push_back(std::move(m));
    } else {
        items.push_back(menuEntry("Otro color (R, G, B)…", [is3d] { askBackgroundColor(is3d); }));
    }
    return items;
}

void useDefaultBackground(bool is3d) {
    // Only the flag is cleared; the chosen colour stays in the preferences.
    BackgroundPrefs& b = uiPrefs().backgrounds;
    (is3d ? b.custom3d : b.customSheets) = false;
    applyBackgrounds();
    setStatus(backgroundTitle(is3d) + ": el predeterminado.");
}

void setBackgroundPreset(bool is3d, Color3 c, const std::string& name) {
    BackgroundPrefs& b = uiPrefs().backgrounds;
    (is3d ? b.custom3d : b.customSheets) = true;
    (is3d ? b.color3d : b.colorSheets) = c;
    applyBackgrounds();
    setStatus(backgroundTitle(is3d) + ": " + name +
              (is3d ? "." : " (solo en pantalla: lo impreso y exportado sigue en papel blanco)."));
}

void resetBackgrounds() {
    // Unlike useDefaultBackground, this also discards both stored colours.
    uiPrefs().backgrounds = BackgroundPrefs{};
    applyBackgrounds();
    setStatus("Fondos predeterminados: el del 3D sigue al tema y las láminas, en papel blanco.");
}

// `out` is written only on success, so the caller's colour survives a refused text.
bool parseBackgroundColor(const std::string& typed, Color3& out) {
    std::string text = typed;
    // Blanks and semicolons become commas, then runs of commas shrink to one: "40; 44 52" turns
    // into "40,,44,52" and then "40,44,52".
    for (char& ch : text)
        if (ch == ';' || ch == ' ' || ch == '\t') ch = ',';
    std::string collapsed;
    for (char ch : text)
        if (!(ch == ',' && !collapsed.empty() && collapsed.back() == ',')) collapsed += ch;
    if (collapsed.size() == 7 && collapsed[0] == '#') {
        unsigned value = 0;
        const char* first = collapsed.data() + 1;
        const char* last = collapsed.data() + collapsed.size();
        auto [end, ec] = std::from_chars(first, last, value, 16);
        // from_chars stops at the first character that is not a hex digit, so `end` must reach
        // `last`: "#28zz34" stops after 28 and is refused, while "#282c34" gives 40,44,52.
        if (ec != std::errc() || end != last) return false;
        out = Color3{std::uint8_t((value >> 16) & 255), std::uint8_t((value >> 8) & 255), std::uint8_t(value & 255)};
        return true;
    }
    // Exactly three decimal integers separated by single commas; blanks
    // around the whole text became commas at its ends.
    if (!collapsed.empty() && collapsed.front() == ',') collapsed.erase(0, 1);
    if (!collapsed.empty() && collapsed.back() == ',') collapsed.pop_back();
    int v[3] = {0, 0, 0};
    bool rest = false;
    if (readCommaInts(collapsed, 3, v, rest) != 3 || rest) return false;
    // The range is checked before the narrowing to eight bits, where 256 would wrap to 0.
    for (int x : v)
        if (x < 0 || x > 255) return false;
    out = Color3{std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2])};
    return true;
}

bool commitBackgroundColor(bool is3d, const std::string& text) {
    Color3 c;
    // Parsing comes before the preferences are touched, so a refused text leaves the flag, the
    // colour and the saved file as they were.
    if (!parseBackgroundColor(text, c)) {
        setStatus("Color no válido: escríbelo como R,G,B de 0 a 255 (p. ej. 40,44,52) o en hexadecimal (#282c34).");
        return false;
    }
    BackgroundPrefs& b = uiPrefs().backgrounds;
    (is3d ? b.custom3d : b.customSheets) = true;
    (is3d ? b.color3d : b.colorSheets) = c;
    applyBackgrounds();
    setStatus(backgroundTitle(is3d) + ": " + rgbText(c) + ".");
    return true;
}

void askBackgroundColor(bool is3d) {
    const std::string title = backgroundTitle(is3d);
    // commitBackgroundColor reports both success and refusal in the status line, so its result is
    // dropped here.
    askText(title, title + ": escribe el color como R,G,B de 0 a 255 (p. ej. 40,44,52) o #282c34 y pulsa Intro",
            [is3d](const std::string& text) { commitBackgroundColor(is3d, text); });
}

std::vector<MenuItem> fontMenu() {
    const ShellSettings& s = shellSettings();
    std::vector<MenuItem> items;
    // An empty regular file name stands for the built-in font: it alone decides this tick, and the
    // row's request passes empty paths.
    items.push_back(menuEntry("Inter (incluida)", [] { requestFont("Inter", "", ""); }, true, s.fontRegularFile.empty()));
    // The system font folder of another desktop does not exist here: a font
    // file of the user's own is chosen through the dialog.
    if (!s.fontRegularFile.empty()) {
        // This row only shows which font is in use; it has no action.
        MenuItem m = menuEntry(s.fontDisplayName, nullptr, true, true);
        items.push_back(std::move(m));
    }
    items.push_back(menuSeparator());
    items.push_back(menuEntry("Elegir un archivo de fuente…", chooseFontFile));
    return items;
}

void requestFont(const std::string& name, const std::string& path, const std::string& boldPath) {
    // The request is overwritten whole, so a second call before it is served replaces the first,
    // bold file included.
    FontRequest& r = fontRequest();
    r.pending = true;
    r.displayName = name;
    r.regularFile = path;
    r.boldFile = boldPath;
}

void chooseFontFile() {
    const std::string path = openFileDialog("Elegir tipo de letra", "Fuentes TrueType y OpenType", "ttf;otf");
    if (path.empty()) return;
    // The file's name without its extension; a name without a dot (or one
    // that is only an extension) stays whole.
    std::string name = fileStem(path);
    if (name.empty()) name = baseName(path);
    requestFont(name, path, "");
}
