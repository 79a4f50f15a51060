#include "app/start/frame_loop.h"
#include "app/settings/preferences_file.h"
#include "app/input/dispatcher.h"
#include "app/dialogs/keys_editor.h"
#include "app/project/autosave.h"
#include "app/project/quit_check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>

#include "app/bars/edge_toggle.h"
#include "app/bars/page_tabs.h"
#include "app/bars/status_bar.h"
#include "app/bars/toolbar.h"
#include "app/bars/top_bar.h"
#include "app/sheets/template_editor.h"
#include "app/bars/window_title.h"
#include "app/commands/view_commands.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/input/command_line.h"
#include "app/input/view_input.h"
#include "app/menus/menu_bar.h"
#include "app/panel/right_panel.h"
#include "app/start/startup.h"
#include "app/start/update_frame.h"
#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/window.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "sheets/sheet_composition.h"
#include "app/sheets/dimension_anchors_shell.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/draw_view.h"
#include "view/render_cache.h"
#include "view/scene_frame.h"
#include "view/view_frame.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

struct LoopState {
    ClickTimer clicks;
    EventWaitCounter waits;
    int lastCursor = 0;
    gfx::Size lastScreen;
    // Whether this frame took any input, and where the pointer was.
    bool tookInput = false;
    float lastMouseX = -1, lastMouseY = -1;
    bool firstFrameDone = false;
    FocusWatch focus;
    std::function<void()> observer;
};

LoopState& loop() {
    static LoopState state;
    return state;
}

std::atomic<long> gFramesDrawn{0};

// The hooks' counts and keys become this frame's, and the input record is
// rebuilt from them.
void takeFrameInput(LoopState& st) {
    PendingInput& pending = pendingInput();
    FrameEvents taken = takeFrameEvents(pending.events, float(uiPx(5)));
    frameShared().presses = taken.presses;
    frameShared().releases = taken.releases;
    frameShared().keyQueue = std::move(taken.keys);

    captureFrameInput();
    FrameInput& in = frameInput();
    // The frame's typing, in the order it came, replaces what the window
    // layer gathered (which holds everything since the last frame).
    in.chars = std::move(taken.chars);
    in.keys.clear();
    for (const QueuedKey& k : frameShared().keyQueue) in.keys.push_back(k.key);
    // A frame that takes a press sees the pointer where the press was made.
    if (taken.hasPress) {
        in.mouseX = taken.pressX;
        in.mouseY = taken.pressY;
    }
    in.leftPressed = frameShared().presses[0] > 0;
    in.leftReleased = frameShared().releases[0] > 0;
    in.rightPressed = frameShared().presses[1] > 0;
    in.doubleClick = frameShared().presses[0] > 1;
    if (in.leftPressed)
        in.doubleClick = st.clicks.press(gfx::timeSeconds(), {in.mouseX, in.mouseY}, in.doubleClick, float(uiPx(5)));
    // Layer 2 while a modal window is open, 1 while a popup is open.
    in.reactLayer = dialogInputLayer();
    if (toolbarDragged()) in.reactLayer = 3;
    in.layer = 0;
    frameShared().cursorRequest = 0;
    // Input left for the next frames counts too: they must not wait for it.
    bool anyButton = !pending.events.empty();
    for (size_t b = 0; b < frameShared().presses.size(); ++b) anyButton = anyButton || frameShared().presses[b] > 0 || frameShared().releases[b] > 0;
    // Where the pointer is at the first frame is no move: counting it as
    // input would cut the frames drawn before the first wait from six to four.
    const bool moved = st.firstFrameDone && (in.mouseX != st.lastMouseX || in.mouseY != st.lastMouseY);
    st.tookInput = anyButton || !frameShared().keyQueue.empty() || !in.chars.empty() || gfx::mouseWheel() != 0 || moved;
    st.lastMouseX = in.mouseX;
    st.lastMouseY = in.mouseY;
}

// A font chosen in the font menu replaces the UI fonts; a file that cannot
// be used leaves everything as it was.
void applyFontRequest(FontRequest& request) {
    if (!request.pending) return;
    request.pending = false;
    if (loadUserFonts(request.regularFile, request.boldFile) != 1) {
        setStatus("No se ha podido usar ese archivo como tipo de letra.");
        return;
    }
    ShellSettings& s = shellSettings();
    s.fontRegularFile = request.regularFile;
    s.fontBoldFile = request.boldFile;
    s.fontDisplayName = request.regularFile.empty() ? std::string("Inter") : request.displayName;
    saveConfig();
    setStatus("Tipo de letra: " + s.fontDisplayName);
}

// Empties the preview lists and lets the active tool fill them with the
// snapped cursor point.
void fillToolPreview() {
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    Tool* tool = activeTool();
    if (!tool) return;
    // The snapped cursor point and its work plane.
    Vec3 point;
    Plane plane;
    previewCursor(point, plane);
    tool->drawPreview(point, plane, preview);
}

bool toolKeepsPolling() {
    Tool* tool = activeTool();
    return tool && tool->keepsPolling();
}

void drawTooltip() {
    const FrameInput& in = frameInput();
    // A tooltip goes as soon as the pointer leaves the window.
    if (in.tooltip.empty() || in.leftDown || !gfx::pointerInWindow()) return;
    const gfx::Font& font = uiFontSmall();
    gfx::Size win = gfx::windowSize();
    // Tooltips keep clear of the left toolbar zone.
    gfx::Rect box = tooltipBox({in.tooltipX, in.tooltipY, in.tooltipWidth, in.tooltipHeight}, in.tooltipBelow,
                               uiTextWidth(in.tooltip, font), win.width, win.height, windowLayout().leftZoneWidth);
    uiRoundRect(box, float(uiPx(5)), gfx::Color{40, 40, 38, 240});
    uiText(in.tooltip, box.x + float(uiPx(8)), box.y + (box.height - float(font.baseSize)) / 2, gfx::kWhite, font);
}

void runFrame(LoopState& st) {
    // A close request of the window goes to the quit check.
    // While the modal dialog is open the request is ignored.
    if (modalOpen()) gfx::setWindowShouldClose(false);
    if (gfx::windowShouldClose()) {
        gfx::setWindowShouldClose(false);
        tryQuit();
    }
    // A font chosen in the font menu.
    applyFontRequest(frameShared().fontRequest);
    // A finished update check is shown; regaining the window's focus may
    // start one.
    takeUpdateOutcome();
    if (st.focus.gained(gfx::windowFocused())) startUpdateCheckIfDue(std::int64_t(std::time(nullptr)));

    // The input gathered since the last frame becomes this frame's.
    takeFrameInput(st);

    // The window is laid out for this frame; a maximised view becomes the
    // active one.
    layoutWindow();
    // A new window size refits the views until the user placed them.
    gfx::Size size = gfx::windowSize();
    if (!(size == st.lastScreen)) {
        st.lastScreen = size;
        zoomExtentsUnlessPlaced();
    }
    // A press left of the right panel commits a layer rename.
    rightPanelPressOutside();
    autosaveCheck(gfx::timeSeconds());
    // Objects of hidden categories leave the selection; the running tool
    // hears of it.
    if (dropHiddenFromSelection(activeDocument())) tellToolSelectionChanged();
    // Cameras, picking, snapping, the active tool; then a tool that
    // finished there is dropped.
    drawViewArea();

    // Typed text, Enter and shortcuts.
    runCommand();

    // The framing of a viewport window worked through follows its work view.
    storeViewportFraming();
    // The active tool shows what it would do.
    fillToolPreview();
    // The box the 3D views show and the clip plane's cut lines.
    updateSceneFrame();
    // The project file name for the sheets.
    giveSheetsProjectFileName();
    // In the sheets space the scale texts of the sheets follow their windows.
    // The sheet dimensions anchored through windows follow the model.
    resyncSheetDimensionsWhenChanged();
    if (sheetsActive()) updateSheetScaleText(activeDocument());

    // Drawing begins.
    gfx::beginFrame();
    gFramesDrawn.fetch_add(1, std::memory_order_relaxed);
    gfx::clearTarget(theme().border);
    // The views; while the user works through a viewport window, the sheet
    // under the model seen through it.
    drawFrameViews();
    // The sheet tabs and the bar of the viewport window worked through.
    drawPageTabs();
    drawTemplateBar(windowLayout().modeBar);
    drawViewportBar(windowLayout().modeBar);
    // The selection box.
    drawSelectionBox();
    // The menu bar and the top bar.
    drawMenuBar();
    drawTopBar();
    // The toolbars and their dragging, then the right panel.
    drawToolbars();
    drawRightPanel();
    // The strips of folded sides and the buttons that fold them.
    drawSideStripsAndEdgeToggles();
    // The command line and the status bar.
    drawCommandLine();
    drawStatusBar();
    // The popup menu.
    drawPopupMenu();
    // The keys editor, then the help window, over everything but the modal
    // dialog.
    drawKeysEditor();
    drawGlossary();
    // The tool map, after the help window.
    drawMapa();
    // The modal dialog.
    drawModal();
    // The tooltip, last.
    drawTooltip();
    // The cursor shape asked for this frame.
    if (frameShared().cursorRequest != st.lastCursor) {
        st.lastCursor = frameShared().cursorRequest;
        gfx::setCursor(gfx::Cursor(st.lastCursor));
    }
    // A tool that finished this frame is dropped.
    dropFinishedTool();
    // The GPU meshes of objects that no longer exist are freed.
    purgeMeshCache();
    // The window title follows the project and its unsaved changes.
    updateWindowTitle();

    // Whether this frame's end waits for events, decided before it does: the
    // input this frame took may have changed what it has just drawn. A tool
    // that animates keeps the loop polling.
    gfx::setEventWaiting(st.waits.beforeFrameEnd(toolKeepsPolling(), st.tookInput));
    // An idle window still wakes for the autosave when one is due.
    const double due = autosaveDueIn(gfx::timeSeconds());
    gfx::setEventWaitLimit(due < 0 ? 0 : due + 0.05);
    // Drawing ends: present, then poll or wait.
    gfx::endFrame();

    // The frame is done (tests watch this); after the first one the start
    // is logged and finished.
    afterFrameShown();
    // Once the first frame is on screen an update check may start (it
    // writes the preferences and starts its thread: neither delays that
    // frame).
    if (!st.firstFrameDone) startUpdateCheckIfDue(std::int64_t(std::time(nullptr)));
    st.firstFrameDone = true;
    if (st.observer) st.observer();
}

}  // namespace


bool ClickTimer::press(double now, gfx::Vec2 at, bool twoPressesInFrame, float radius) {
    bool isDouble = twoPressesInFrame;
    double t = now;
    float dx = at.x - last_.x, dy = at.y - last_.y;
    if (now - lastTime_ < 0.4 && std::sqrt(dx * dx + dy * dy) < radius) {
        isDouble = true;
        t = -10;
    } else if (isDouble) {
        t = -10;
    }
    lastTime_ = t;
    last_ = at;
    return isDouble;
}

bool EventWaitCounter::beforeFrameEnd(bool keepPolling, bool tookInput) {
    if (keepPolling || tookInput) {
        count_ = 2;
        return false;
    }
    if (count_ > 0) {
        --count_;
        return false;
    }
    count_ = 2;
    return true;
}

gfx::Rect tooltipBox(gfx::Rect anchor, bool below, float textWidth, int windowWidth, int windowHeight,
                     float leftZoneRight) {
    gfx::Rect box{0, 0, textWidth + float(uiPx(16)), float(uiPx(24))};
    if (below) {
        box.x = anchor.x;
        box.y = anchor.y + anchor.height + float(uiPx(6));
    } else if (anchor.x < float(windowWidth / 2) && anchor.y < float(windowHeight - uiPx(80))) {
        box.x = leftZoneRight + float(uiPx(8));
        box.y = anchor.y + (anchor.height - box.height) / 2;
    } else {
        box.x = anchor.x;
        box.y = anchor.y - box.height - float(uiPx(6));
    }
    float maxRight = float(windowWidth - uiPx(6));
    if (box.x + box.width > maxRight) box.x = maxRight - box.width;
    return box;
}

void runFrameLoop() {
    LoopState& st = loop();
    do {
        runFrame(st);
    } while (!quitRequested());
}

long framesDrawn() { return gFramesDrawn.load(std::memory_order_relaxed); }

void setFrameObserver(std::function<void()> observer) { loop().observer = std::move(observer); }
