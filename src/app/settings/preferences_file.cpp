/*
 * Turns the settings held in memory into the text of the preferences file and writes it whole. The
 * switches that stand at their defaults leave no line, so the code reading the file must treat a
 * missing key as the default. The menu commands change the shared records first and then call
 * saveConfig, which gathers its input from those same records.
 */
#include "app/settings/preferences_file.h"

#include <cmath>
#include <cstdio>

#include "app/settings/startup_preferences.h"
#include "platform/files.h"
#include "ui/theme.h"
#include "ui/ui_prefs.h"
#include "workspace/shell_services.h"

namespace {

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string withoutLineBreaks(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// Three ints of up to 11 characters, two commas and the terminator need 36 bytes at most, so the
// buffer cannot cut the text.
std::string threeNumbers(int a, int b, int c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d,%d,%d", a, b, c);
    return buf;
}

}  // namespace

std::string preferencesText(const ShellSettings& s, Color3 accent, const UpdateSettings& updates,
                            const UiPrefs& prefs) {
    std::string out = "tema=" + themeName(s.themeNumber) + "\n";
    out += "resalte=" + threeNumbers(accent.r, accent.g, accent.b) + "\n";
    // The regular face decides whether there are font lines at all; an empty bold path is still
    // written, as an empty value. A line break in either path would make its remainder read as a
    // separate key, so all three lines are dropped together.
    if (!s.fontRegularFile.empty() && !hasLineBreak(s.fontRegularFile) && !hasLineBreak(s.fontBoldFile)) {
        out += "fuente=" + s.fontRegularFile + "\n";
        out += "negrita=" + s.fontBoldFile + "\n";
        out += "fuentenombre=" + withoutLineBreaks(s.fontDisplayName) + "\n";
    }
    // These words must match the ones applyStartupPreferences compares with, letter for letter;
    // another word would be read back as the default.
    if (!s.systemGlyphs) out += "letras=suaves\n";
    if (!s.showGizmo) out += "manipulador=no\n";
    if (!s.sideButtonsOnTop) out += "botoneslaterales=abajo\n";
    if (!s.showLineWeights) out += "grosores=no\n";
    if (!s.showTransparency) out += "transparencias=no\n";
    if (!s.showGrips) out += "grips=no\n";
    saveUpdateSettings(updates, out);
    const ViewLayout& v = s.viewLayout;
    // Splits are stored as whole thousandths, so 0.35 becomes 350. The default test below uses the
    // rounded numbers: a split of 0.5002 gives 500 and counts as the middle.
    long x = std::lround(v.splitX * 1000), y = std::lround(v.splitY * 1000);
    if (!(v.paneCount == 4 && x == 500 && y == 500 && v.paneKinds == std::array<int, 3>{0, 1, 2})) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "vistas=%d,%ld,%ld,%d,%d,%d\n", v.paneCount, x, y, v.paneKinds[0],
                      v.paneKinds[1], v.paneKinds[2]);
        out += buf;
    }
    out += writeUiPrefs(prefs, barNames());
    return out;
}

bool saveConfig() {
    std::string path = preferencesPath();
    if (path.empty()) return false;
    return writeFileAtomic(path, preferencesText(shellSettings(), accentColor(), updateSettings(), uiPrefs()));
}

void toggleGizmo() {
    // The flip comes before the save because saveConfig reads the shared record. Its result is
    // ignored, so the switch holds for this run even when the file cannot be written.
    shellSettings().showGizmo = !shellSettings().showGizmo;
    saveConfig();
}

void toggleSideButtons() {
    shellSettings().sideButtonsOnTop = !shellSettings().sideButtonsOnTop;
    saveConfig();
}

void toggleLineWeights() {
    shellSettings().showLineWeights = !shellSettings().showLineWeights;
    saveConfig();
}

void toggleLayerTransparency() {
    shellSettings().showTransparency = !shellSettings().showTransparency;
    saveConfig();
}

void toggleGrips() {
    shellSettings().showGrips = !shellSettings().showGrips;
    saveConfig();
}

void toggleUpdateNotices() {
    bool on = !updateSettings().autoUpdateAllowed;
    updateSettings().autoUpdateAllowed = on;
    saveConfig();
    setStatus(on ? "Avisos de versión nueva activados: se comprobará al abrir Fendro o al volver a él (como mucho una "
                   "vez cada 24 horas)."
                 : "Avisos de versión nueva desactivados: Fendro no se conectará a internet.");
}

void resetAliasesAndShortcuts(int button) {
    // Any other button leaves the lists and the file as they are.
    if (button != 1) return;
    UiPrefs& p = uiPrefs();
    p.userAliases.clear();
    p.removedAliases.clear();
    p.shortcutOverrides.clear();
    saveConfig();
    setStatus("Alias y atajos oficiales restablecidos.");
}
