#pragma once

// A fixture for the bars and view commands: the tool framework's fresh
// spaces, log and preferences, plus the recording back end with the UI
// fonts and a laid-out window of 1280 × 760 at scale 1, the snapping
// switches and the snapped cursor as at start, no popup and no update
// offer, and no hooks connected but the ones a test sets.

#include <string>
#include <vector>

#include "app/bars/status_bar.h"
#include "app/bars/top_bar.h"
#include "app/bars/window_title.h"
#include "app/dialogs/popup_menu.h"
#include "app/dialogs/update_notice.h"
#include "app/input/view_input.h"
#include "app/project/project_paths.h"
#include "app/start/shell_actions.h"
#include "app/start/shell_hooks.h"
#include "gfx/recorder.h"
#include "tool_framework_fixtures.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "update/update_settings.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "view/window_layout.h"

class BarsTest : public ToolFrameworkTest {
protected:
    void SetUp() override {
        ToolFrameworkTest::SetUp();
        // None of the shell's hooks, whatever a test before connected (they
        // would lay the window out with the toolbars, say).
        disconnectShellHooks();
        // The buttons and menu rows run the shell's registered actions.
        registerShellActions();
        rec = &gfx::useRecordingBackend(1280, 760);
        setUiScale(1);
        setCyanotypeMode(false, false);
        setAccentColor({226, 88, 14});
        loadDefaultFonts();
        resetStatusBarState();
        projectState() = ProjectState{};
        forgetWindowTitle();
        viewSelection() = ViewSelection{};
        storedSpace().activeView = kSheetView;
        giveViewRecordsRoles({0, 1, 2});
        shellSettings() = ShellSettings{};
        frameInput() = FrameInput{};
        layout();
    }
    void TearDown() override {
        disconnectShellHooks();
        resetStatusBarState();
        projectState() = ProjectState{};
        frameInput() = FrameInput{};
        viewSelection() = ViewSelection{};
        shellSettings() = ShellSettings{};
        releaseUiFonts();
        gfx::resetRecording();
        ToolFrameworkTest::TearDown();
    }
    // What the status bar reads and changes: the snapping switches, the
    // snapped cursor, the popup, the update offer and its news page.
    static void resetStatusBarState() {
        snapSettings() = SnapSettings{};
        snappedCursor() = SnappedCursor{};
        closePopup();
        resetUpdateOffer();
        updateSettings() = UpdateSettings{};
        setNewsPageOpener({});
    }
    // Lays the pretend window out for the active space, with the update
    // notice's strip while an offer is shown.
    static void layout() {
        LayoutInput in;
        in.width = 1280;
        in.height = 760;
        in.sheetsSpace = activeDocument().holdsSheets;
        in.updateOffered = updateNoticeShown();
        in.smallFontSize = float(uiFontSmall().baseSize);
        layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
    }
    // Starts a frame with the mouse at (x, y), the left button pressed when asked.
    static void frame(float x, float y, bool press = false) {
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.mouseX = x;
        in.mouseY = y;
        in.leftPressed = press;
        in.leftDown = press;
    }
    static void frameAt(gfx::Rect r, bool press = false) { frame(r.x + r.width / 2, r.y + r.height / 2, press); }
    // The texts drawn since the last clear, in order.
    std::vector<std::string> drawnTexts() const {
        std::vector<std::string> out;
        for (const gfx::RecordedCall& c : rec->find("drawText")) out.push_back(c.text);
        return out;
    }
    bool drew(const std::string& text) const {
        for (const std::string& t : drawnTexts())
            if (t == text) return true;
        return false;
    }
    // A sheets document as start-up keeps it.
    static Document sheetsDocument() {
        Document d;
        d.holdsSheets = true;
        return d;
    }

    gfx::Recorder* rec = nullptr;
};
