#include "app/start/startup.h"
#include "app/start/shell_actions.h"
#include "app/start/template_hooks.h"
#include "app/start/tool_hooks.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/commands/view_commands.h"
#include "app/input/field_evaluator.h"
#include "app/input/input_hooks.h"
#include "app/project/recovery.h"
#include "app/settings/startup_preferences.h"
#include "app/settings/version.h"
#include "app/start/frame_loop.h"
#include "app/start/scope_guard.h"
#include "app/start/shell_hooks.h"
#include "app/start/startup_memory.h"
#include "app/start/startup_timing.h"
#include "gfx/render.h"
#include "help/glossary_check.h"
#include "help/tool_map_export.h"
#include "model/document.h"
#include "platform/crash_handler.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/parallel_work.h"
#include "app/sheets/defaults_file_menu.h"
#include "tools/tool_sets.h"
#include "ui/font_prepare.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "view/render_cache.h"
#include "view/texture_cache.h"
#include "view/view_frame.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

namespace {

// Memory the window and its first frames take at its first size (1280 ×
// 760): the back buffer and all the first frame allocates (some 25 MiB:
// vertices, the driver's work lists), then, from the second frame on, two
// buffers of four samples a pixel (colour, depth and stencil), 31 MiB, of
// which this holds the first part.
constexpr size_t kWindowMemoryBytes = size_t(48) << 20;

void reserveSheetsDocument() {
    Document sheets;
    sheets.holdsSheets = true;
    sheets.layers[0].color = Color3{0, 0, 0};
    // The first layer and text height of new documents come from the
    // defaults (read again later in start-up, when the file is read).
    applyDocumentDefaults(sheets);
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
    // Log where the built-in help and the registered tools disagree.
    checkGlossary();
    const BackgroundPrefs& b = uiPrefs().backgrounds;
    setBackgroundColors(b.custom3d, b.color3d, b.customSheets, b.colorSheets);
}

}  // namespace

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

void afterFrameShown() {
    static bool firstShown = false;
    if (!firstShown) {
        firstShown = true;
        noteFrameShown();
        // What the first frame did not need: the window icon (the window
        // manager shows it a frame later), the atlases of menu checks and
        // large toolbars, and the large fonts, which the start-up worker
        // makes only from now on.
        makeWindowIcon();
        releaseDeferredPreparation();
    }
    // The large fonts are taken once the worker has them.
    buildPendingUiAssets();
}

int runFendro() {
    // The crash handler first, so that a fault anywhere later is logged.
    installCrashHandler();
    appendLog(std::string("— Fendro ") + fendroVersion() + " arrancado");
    startupStep("registro");
    // The UI fonts are rasterised on a worker while the window opens, at the
    // scale FENDRO_SCALE asks for or 1 (the monitor's is not known before the
    // window: a monitor that asks for another has them rasterised again
    // below). The worker is waited for on every way out.
    startFontPreparation(startupScale(1.0f, std::getenv("FENDRO_SCALE")));
    ScopeExit joinFontWorker([] { finishFontPreparation(); });

    // The window; keys never close it. The steps of its opening go to the
    // start-up trace.
    gfx::setStepHook(&startupStep);
    gfx::WindowConfig cfg;
    // The first frame comes sooner without multisampling (window.h); from
    // the second on every frame is multisampled.
    cfg.firstFramePlain = true;
    std::string msg;
    // While the window system loads the graphics driver, a helper thread
    // faults in the memory that the window's multisampled buffers and the
    // first frame will take from the heap (the driver clears each buffer
    // as it makes it: page faults that on virtual machines cost more than
    // the clearing), so that the main thread finds it ready. On one
    // processor the main thread meets them itself.
    const MemoryStretch windowMemory =
        availableProcessors() > 1 ? heapFreeTop(kWindowMemoryBytes) : MemoryStretch{};
    bool opened = false;
    const auto open = [&] { opened = gfx::openWindow(cfg, msg); };
    if (windowMemory.bytes > 0)
        runJobs(1, 2, [&](size_t, unsigned) { prefaultMemory(windowMemory); }, open);
    else
        open();
    if (!opened) {
        appendLog(msg);
        std::fprintf(stderr, "Fendro: %s\n", msg.c_str());
        return 1;
    }
    startupStep("ventana");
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
    startupStep("tamaño");
    // A minimum size, centred, maximised unless asked not to be.
    gfx::setWindowMinimumSize(int(860 * scale), int(600 * scale));
    if (monitor.width > 0)
        gfx::setWindowPosition((monitor.width - size.width) / 2, (monitor.height - size.height) / 2);
    if (!std::getenv("FENDRO_NO_MAXIMIZE")) gfx::maximizeWindow();
    // Frames are paced at 60 per second; both faces of a triangle are drawn.
    gfx::setFrameRateLimit(60);
    gfx::setCulling(false);
    startupStep("ajustes de ventana");
    // The light theme, the UI fonts and the icon atlases (built between the fonts).
    loadDefaultFonts(true);
    startupStep("letras e iconos");
    installFieldEvaluator();
    // The tool sets register their tools, then the registry is ordered by
    // toolbar group.
    registerToolSets();
    // Every room registers its commands as actions.
    registerShellActions();
    connectToolHooks();
    sortToolRegistry();
    startupStep("herramientas");
    // The shell's parts reach each other through their hooks.
    connectShellHooks();
    connectTemplateHooks();
    // Selection tools leave out the objects of hidden categories.
    setHiddenCategorySource(hiddenCategories);
    // Keyboard and mouse buttons are counted in front of the graphics layer.
    installInputHooks();
    startupStep("enganches");
    // TODO(view records): give the view records their roles.
    // The empty sheets document waits in the stored space.
    reserveSheetsDocument();
    // First pass over the preferences: theme, switches, layout, accent,
    // fonts and the update check; an unreadable file keeps every start value.
    std::string prefs;
    if (readPreferencesText(preferencesPath(), prefs)) applyStartupPreferences(prefs, shellSettings());
    // Second pass: aliases, shortcuts, toolbars and the two backgrounds.
    applyMenuPreferences(prefs);
    // Large toolbars need their icon atlas in the first frame.
    for (const BarState& bar : uiPrefs().bars)
        if (bar.size == 2) buildPendingIconAtlas(28);
    startupStep("preferencias");
    // Batch mode: only the tool map files are written, into the folder the
    // variable names; the run succeeds only when all three were.
    if (const char* folder = std::getenv("FENDRO_EXPORTAR_MAPA")) {
        const int written = exportMapaFiles(folder, fendroVersion());
        releaseUiFonts();
        gfx::closeWindow();
        return written == 3 ? 0 : 1;
    }
    // The sheet templates, then the defaults file.
    loadTemplatesAndDefaults();
    startupStep("plantillas");
    // The view records take their roles, the perspective looks at the
    // origin and the window is laid out.
    startViewRecords();
    layoutWindow();
    startupStep("vistas");
    // The views fit the documents; then an instance slot is taken, the
    // file named on the command line opened and the recovery files of the
    // slot offered.
    zoomExtents(true);
    startProjectSession(commandLineArgs());
    offerRecoveryFiles();
    startupStep("proyecto");
    // The frame loop runs until the user quits.
    if (!quitRequested()) runFrameLoop();
    // Shutdown: the active tool, the fonts, the window.
    cancelTool();
    releaseImageTextures();
    purgeMeshCache();
    releaseUiFonts();
    gfx::closeWindow();
    return 0;
}
