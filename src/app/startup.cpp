#include "app/startup.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/field_evaluator.h"
#include "app/frame_loop.h"
#include "app/input_hooks.h"
#include "app/shell_services.h"
#include "app/shell_settings.h"
#include "app/startup_preferences.h"
#include "app/version.h"
#include "gfx/render.h"
#include "model/document.h"
#include "platform/crash_handler.h"
#include "platform/log.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"

namespace {

void reserveSheetsDocument() {
    Document sheets;
    sheets.holdsSheets = true;
    sheets.layers[0].color = Color3{0, 0, 0};
    // TODO(defaults file): the layer weight, line type and text height of the
    // defaults record; these are its built-in values, as the file is read later.
    sheets.layers[0].lineWeight = 0.25;
    sheets.layers[0].lineType = 0;
    sheets.page.textHeight = 3.5;
    reservedSheetsDocument() = std::move(sheets);
    // TODO(spaces): the stored space gets the sheet view as its active view.
}

}  // namespace

Document& reservedSheetsDocument() {
    static Document document;
    return document;
}

gfx::Size startupWindowSize(gfx::Size monitor, float scale) {
    float w = monitor.width < 1 ? std::fmin(1280.0f * scale, 1280.0f) : std::fmin(1280.0f * scale, float(monitor.width - 80));
    float h = monitor.height < 1 ? std::fmin(760.0f * scale, 760.0f) : std::fmin(760.0f * scale, float(monitor.height - 120));
    return {int(w), int(h)};
}

std::string screenLogLine(gfx::Size monitor, float scale, gfx::Size window, int glMajor, int glMinor) {
    const char* gl = "otra";
    if (glMajor == 3 && glMinor == 3)
        gl = "3.3";
    else if (glMajor > 3 || (glMajor == 3 && glMinor > 3))
        gl = "4.3+";
    char line[160];
    std::snprintf(line, sizeof line, "Pantalla %dx%d, escala %.2f, ventana %dx%d, OpenGL %s", monitor.width,
                  monitor.height, double(scale), window.width, window.height, gl);
    return line;
}

int runFendro() {
    // 1.
    installCrashHandler();
    appendLog(std::string("— Fendro ") + fendroVersion() + " arrancado");

    // 2. The window; keys never close it.
    gfx::WindowConfig cfg;
    std::string msg;
    if (!gfx::openWindow(cfg, msg)) {
        appendLog(msg);
        std::fprintf(stderr, "Fendro: %s\n", msg.c_str());
        return 1;
    }
    // 3. UI scale.
    float scale = startupScale(gfx::contentScale().x, std::getenv("FENDRO_SCALE"));
    setUiScale(scale);
    // 4, 5. Window size.
    gfx::Size monitor = gfx::monitorSize();
    gfx::Size size = startupWindowSize(monitor, scale);
    gfx::setWindowSize(size.width, size.height);
    int glMajor = 0, glMinor = 0;
    gfx::glVersionNumbers(glMajor, glMinor);
    appendLog(screenLogLine(monitor, scale, size, glMajor, glMinor));
    // 6, 7.
    gfx::setWindowMinimumSize(int(860 * scale), int(600 * scale));
    if (monitor.width > 0)
        gfx::setWindowPosition((monitor.width - size.width) / 2, (monitor.height - size.height) / 2);
    if (!std::getenv("FENDRO_NO_MAXIMIZE")) gfx::maximizeWindow();
    // 8.
    gfx::setFrameRateLimit(60);
    gfx::setCulling(false);
    // 9. Light theme, fonts and the icon atlases (built between the fonts).
    loadDefaultFonts();
    installFieldEvaluator();
    // TODO(tool registry): 10. register the tool sets and sort them by group.
    // 11.
    installInputHooks();
    // TODO(view records): 12. give the view records their roles.
    // 13.
    reserveSheetsDocument();
    // 14. First pass over the preferences; an unreadable file keeps every start value.
    std::string prefs;
    if (readPreferencesText(preferencesPath(), prefs)) applyStartupPreferences(prefs, shellSettings());
    // TODO(menus): 15. second pass: aliases, shortcuts, toolbars and the two
    // background colours.
    // 16. Batch mode.
    if (std::getenv("FENDRO_EXPORTAR_MAPA")) {
        // TODO(tool map): write the three tool map files into that folder.
        // None can be written yet, so the run fails as a partial export would.
        releaseUiFonts();
        gfx::closeWindow();
        return 1;
    }
    // 17.
    makeWindowIcon();
    // TODO(templates, defaults file): load the sheet templates and read the defaults.
    // TODO(view records, window layout, view commands): 18. perspective target
    // at the origin, lay out the window, fit the views.
    // TODO(instance slots, file commands): 19. take an instance slot; open the
    // first file named on the command line.
    // TODO(recovery files): 20. offer the recovery files of this slot.
    // 21.
    if (!quitRequested()) runFrameLoop();
    // 22.
    releaseUiFonts();
    gfx::closeWindow();
    return 0;
}
