// "Fendro.cfg" is a text file the user may edit by hand: both reading
// passes must take any bytes without crashing, and what the second pass
// accepts must be written back so that reading it again accepts all of it
// and writes the very same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings/startup_preferences.h"
#include "platform/log.h"
#include "ui/key_chords.h"
#include "ui/tool_aliases.h"
#include "ui/ui_prefs.h"
#include "update/update_settings.h"

namespace {

void setUpTables() {
    static bool done = false;
    if (done) return;
    done = true;
    setLogFilePath("/dev/null");
    aliasTable() = {{"Línea", {"L"}}, {"Polilínea", {"PL"}}, {"Caja", {"CA"}}, {"Caja centro", {"CAC"}}, {"Sin alias", {}}};
    variantToolNames() = {"Caja centro"};
    actionList() = actionTable({"Línea", "Polilínea", "Caja", "Caja centro", "Sin alias"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpTables();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // First pass, without touching the theme or the fonts.
    ViewLayout layout;
    (void)parseViewLayout(configValue(text, "vistas"), layout);
    if (layout.paneCount < 1 || layout.paneCount > 4) std::abort();
    Color3 accent;
    (void)parseAccentValue(configValue(text, "resalte"), accent);
    UpdateSettings updates;
    loadUpdateSettings(text, 2000000000, updates);
    std::string updateLines;
    saveUpdateSettings(updates, updateLines);
    UpdateSettings again;
    loadUpdateSettings(updateLines, 2000000000, again);
    if (again.autoUpdateAllowed != updates.autoUpdateAllowed || again.dismissedVersion != updates.dismissedVersion ||
        again.lastCheckTime != updates.lastCheckTime || again.server != updates.server)
        std::abort();

    // Second pass and its writer.
    UiPrefs prefs;
    int alt = 0;
    int invalid = readUiPrefs(text, prefs, actionList(), barNames(), alt);
    if (invalid < 0 || alt < 0 || alt > invalid || prefs.bars.size() != barNames().size()) std::abort();
    std::string written = writeUiPrefs(prefs, barNames());
    for (size_t start = 0; start < written.size();) {
        size_t end = written.find('\n', start);
        if (end == std::string::npos || written.find('=', start) > end) std::abort();  // one key=value per line
        start = end + 1;
    }
    UiPrefs reread;
    if (readUiPrefs(written, reread, actionList(), barNames(), alt) != 0) std::abort();
    if (writeUiPrefs(reread, barNames()) != written) std::abort();
    return 0;
}
