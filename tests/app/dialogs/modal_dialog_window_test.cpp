#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/input/input_hooks.h"
#include "app/start/frame_loop.h"
#include "gfx/window.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "window_test_support.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"

namespace {

// Waits until the condition holds, at most the time given.
template <class Condition>
bool waitFor(Condition done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Runs xdotool on the window (actions such as "key Return").
void drive(const std::string& actions) {
    std::string cmd = "timeout 60 xdotool search --sync --name 'Fendro$' windowfocus --sync %1 " + actions + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "xdotool failed: %s\n", actions.c_str());
}

void sendKey(const char* key) { drive(std::string("key --window %1 ") + key); }

// A window of the program's frame loop, with fonts, theme and input hooks.
void openTestWindow() {
    gfx::WindowConfig cfg;
    cfg.title = "Fendro diálogo";
    cfg.width = 640;
    cfg.height = 400;
    std::string msg;
    ASSERT_TRUE(gfx::openWindow(cfg, msg)) << msg;
    setUiScale(1);
    buildTheme(false);
    loadDefaultFonts();
    installInputHooks();
}

void closeTestWindow() {
    setFrameObserver({});
    releaseUiFonts();
    gfx::closeWindow();
}

// The real frame loop in a real window: two dialogs asked for at once are
// answered one after the other by keys typed into the window, and closing
// the window while a dialog is open does not quit.
TEST(ModalDialogWindow, DialogsAreAnsweredByKeysOneAfterTheOther) {
    ASSERT_NO_FATAL_FAILURE(openTestWindow());

    std::vector<std::string> answers;  // main thread only
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    bool quitWhileOpen = false;
    openModal("Exportar", "Elige el formato de la lámina.", {"Cancelar", "Exportar"},
              [&](int a, const std::vector<Modal::Row>&) {
                  answers.push_back("Exportar " + std::to_string(a));
                  ++answered;
              });
    openModal("Buscar actualizaciones", "Estás al día.", {"Cerrar", "Ver novedades"},
              [&](int a, const std::vector<Modal::Row>&) {
                  answers.push_back("Buscar " + std::to_string(a));
                  ++answered;
              });
    setFrameObserver([&] {
        if (answered < 2) quitWhileOpen |= quitRequested();
        if (stop) requestQuit();
    });
    std::thread driver([&] {
        // The loop draws six frames before it first waits for events.
        waitFor([] { return framesDrawn() >= 6; }, 10);
        sendKey("Return");
        waitFor([&] { return answered >= 1; }, 10);
        // The window's close button while the second dialog is open.
        if (unsigned long window = findFendroWindow(5)) sendWindowClose(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sendKey("Escape");
        // The frame that took the answer may end waiting for events: wake it
        // in any case so the loop sees the end.
        waitFor([&] { return answered >= 2; }, 10);
        stop = true;
        gfx::wakeUp();
    });
    runFrameLoop();
    driver.join();
    closeTestWindow();

    EXPECT_EQ(answers, (std::vector<std::string>{"Exportar 1", "Buscar 0"}));
    EXPECT_FALSE(quitWhileOpen);
    EXPECT_FALSE(modalOpen());
}

// A menu entry chosen with the mouse runs after the menu closed and opens a
// dialog, which Enter answers.
TEST(ModalDialogWindow, AMenuEntryOpensADialogThatEnterAnswers) {
    ASSERT_NO_FATAL_FAILURE(openTestWindow());
    std::atomic<int> answer{-1};
    std::atomic<bool> stop{false};
    std::vector<std::string> ran;  // main thread only
    auto item = [&](const std::string& label) {
        MenuItem m;
        m.label = label;
        m.action = [&ran, &answer, label] {
            ran.push_back(label);
            openModal("Exportar", "Elige el formato.", {"Cancelar", "Exportar"},
                      [&answer](int a, const std::vector<Modal::Row>&) { answer = a; });
        };
        return m;
    };
    // Rows of 27 pixels from y = 105: "Abrir" then "Exportar…".
    openPopup({100, 100}, {item("Abrir"), item("Exportar…")});
    setFrameObserver([&] {
        if (stop) requestQuit();
    });
    std::thread driver([&] {
        // The loop draws six frames before it first waits for events.
        waitFor([] { return framesDrawn() >= 6; }, 10);
        drive("mousemove --window %1 140 145 click --window %1 1");
        waitFor([&] { return modalOpen(); }, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sendKey("Return");
        waitFor([&] { return answer >= 0; }, 10);
        stop = true;
        gfx::wakeUp();
    });
    runFrameLoop();
    driver.join();
    closeTestWindow();

    EXPECT_EQ(ran, std::vector<std::string>{"Exportar…"});
    EXPECT_FALSE(popupMenu().open);
    EXPECT_EQ(answer, 1);
}

}  // namespace
