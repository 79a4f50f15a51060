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
#include "app/spaces.h"
#include "app/startup_preferences.h"
#include "app/tool_registry.h"
#include "app/version.h"
#include "gfx/render.h"
#include "model/document.h"
#include "platform/crash_handler.h"
#include "platform/log.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"

namespace {

// The power of ten of the first significant digit of a decimal number text
// (digits, point, exponent) whose value is not zero; saturated far beyond
// any double.
long long decimalOrder(std::string_view t) {
    constexpr long long kFar = LLONG_MAX / 4;
    size_t e = t.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        bool negative = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '+' || x[0] == '-')) x.remove_prefix(1);
        auto [stop, ec] = std::from_chars(x.data(), x.data() + x.size(), exponent);
        if (ec == std::errc::result_out_of_range || exponent > kFar) exponent = kFar;
        if (negative) exponent = -exponent;
    }
    std::string_view mantissa = t.substr(0, e);
    size_t dot = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, dot);
    size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) return (long long)(whole.size() - first) - 1 + exponent;
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return -kFar;
    return -(long long)first - 1 + exponent;
}

// The longest leading decimal number of the text, as atof reads it but
// without the locale; 0 when there is none.
double leadingNumber(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // from_chars would take a second sign itself ("--2" reading as 2).
    if (*text == '+' || *text == '-') return 0;
    double v = 0;
    const char* end = text;
    while (*end) ++end;
    auto [stop, ec] = std::from_chars(text, end, v);
    if (stop == text) return 0;
    // A number out of range is still a number: too small reads as 0, too
    // large as infinity. Which one it is shows in its order of magnitude, not
    // in the sign of its exponent ("0.000…01" has none).
    if (ec == std::errc::result_out_of_range)
        v = decimalOrder(std::string_view(text, size_t(stop - text))) > 0 ? HUGE_VAL : 0;
    return negative ? -v : v;
}

void reserveSheetsDocument() {
    Document sheets;
    sheets.holdsSheets = true;
    sheets.layers[0].color = Color3{0, 0, 0};
    // TODO(defaults file): the layer weight, line type and text height of the
    // defaults record; these are its built-in values, as the file is read later.
    sheets.layers[0].lineWeight = 0.25;
    sheets.layers[0].lineType = 0;
    sheets.page.textHeight = 3.5;
    resetSpaces(std::move(sheets));
    // The sheets are shown in the sheet view (view record 4).
    storedSpace().activeView = 4;
}

// The second reading of the preferences: the alias and action tables are
// built from the registered tools, then the user's aliases, shortcuts,
// toolbars and backgrounds are read; an unreadable file reads as empty.
void applyMenuPreferences(const std::string& text) {
    std::vector<ToolListing> tools;
    for (const ToolEntry& e : toolRegistry()) tools.push_back({e.name, e.group});
    rebuildAliases(text, tools);
    const BackgroundPrefs& b = uiPrefs().backgrounds;
    setBackgroundColors(b.custom3d, b.color3d, b.customSheets, b.colorSheets);
}

}  // namespace

float startupScale(float monitorScale, const char* scaleVariable) {
    double s = scaleVariable ? leadingNumber(scaleVariable) : monitorScale;
    if (std::isnan(s) || s < 1) return 1.0f;
    if (s > 3) return 3.0f;
    return float(s);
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
    // The crash handler first, so that a fault anywhere later is logged.
    installCrashHandler();
    appendLog(std::string("— Fendro ") + fendroVersion() + " arrancado");

    // The window; keys never close it.
    gfx::WindowConfig cfg;
    std::string msg;
    if (!gfx::openWindow(cfg, msg)) {
        appendLog(msg);
        std::fprintf(stderr, "Fendro: %s\n", msg.c_str());
        return 1;
    }
    // The UI scale: the monitor's, or FENDRO_SCALE.
    float scale = startupScale(gfx::contentScale().x, std::getenv("FENDRO_SCALE"));
    setUiScale(scale);
    // The window fits the monitor; its size goes to the log.
    gfx::Size monitor = gfx::monitorSize();
    gfx::Size size = startupWindowSize(monitor, scale);
    gfx::setWindowSize(size.width, size.height);
    int glMajor = 0, glMinor = 0;
    gfx::glVersionNumbers(glMajor, glMinor);
    appendLog(screenLogLine(monitor, scale, size, glMajor, glMinor));
    // A minimum size, centred, maximised unless asked not to be.
    gfx::setWindowMinimumSize(int(860 * scale), int(600 * scale));
    if (monitor.width > 0)
        gfx::setWindowPosition((monitor.width - size.width) / 2, (monitor.height - size.height) / 2);
    if (!std::getenv("FENDRO_NO_MAXIMIZE")) gfx::maximizeWindow();
    // Frames are paced at 60 per second; both faces of a triangle are drawn.
    gfx::setFrameRateLimit(60);
    gfx::setCulling(false);
    // The light theme, the UI fonts and the icon atlases (built between the fonts).
    loadDefaultFonts();
    installFieldEvaluator();
    // The tool sets register their tools, then the registry is ordered by
    // toolbar group. TODO(tools): the registration functions of the tool sets.
    sortToolRegistry();
    // Keyboard and mouse buttons are counted in front of the graphics layer.
    installInputHooks();
    // TODO(view records): give the view records their roles.
    // The empty sheets document waits in the stored space.
    reserveSheetsDocument();
    // First pass over the preferences: theme, switches, layout, accent,
    // fonts and the update check; an unreadable file keeps every start value.
    std::string prefs;
    if (readPreferencesText(preferencesPath(), prefs)) applyStartupPreferences(prefs, shellSettings());
    // Second pass: aliases, shortcuts, toolbars and the two backgrounds.
    applyMenuPreferences(prefs);
    // Batch mode: only the tool map files are written.
    if (std::getenv("FENDRO_EXPORTAR_MAPA")) {
        // TODO(tool map): write the three tool map files into that folder.
        // None can be written yet, so the run fails as a partial export would.
        releaseUiFonts();
        gfx::closeWindow();
        return 1;
    }
    // The window icon.
    makeWindowIcon();
    // TODO(templates, defaults file): load the sheet templates and read the defaults.
    // TODO(view records, window layout, view commands): perspective target
    // at the origin, lay out the window, fit the views.
    // TODO(instance slots, file commands): take an instance slot; open the
    // first file named on the command line.
    // TODO(recovery files): offer the recovery files of this slot.
    // The frame loop runs until the user quits.
    if (!quitRequested()) runFrameLoop();
    // Shutdown: the active tool, the fonts, the window.
    cancelTool();
    releaseUiFonts();
    gfx::closeWindow();
    return 0;
}
