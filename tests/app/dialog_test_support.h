#pragma once

// A fixture for the modal dialog and popup tests: the recording back end as
// a pretend 800 × 600 window, the UI fonts at scale 1, a light theme, no
// dialog or popup open, and helpers that start a frame.

#include <gtest/gtest.h>

#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "gfx/recorder.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "workspace/shell_services.h"

class DialogTest : public ::testing::Test {
protected:
    static constexpr gfx::Size kWindow{800, 600};

    void SetUp() override {
        rec = &gfx::useRecordingBackend(kWindow.width, kWindow.height);
        setUiScale(1);
        setCyanotypeMode(false, false);
        setAccentColor({226, 88, 14});
        loadDefaultFonts();
        resetModal();
        closePopup();
        frameInput() = FrameInput{};
    }
    void TearDown() override {
        resetModal();
        closePopup();
        frameInput() = FrameInput{};
        releaseUiFonts();
        gfx::resetRecording();
    }
    // Starts a frame with the mouse at (x, y) whose input layer is what the
    // frame loop would compute now.
    static FrameInput& frame(float x = 0, float y = 0, bool press = false) {
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.mouseX = x;
        in.mouseY = y;
        in.leftPressed = press;
        in.leftDown = press;
        in.reactLayer = dialogInputLayer();
        return in;
    }

    gfx::Recorder* rec = nullptr;
};
