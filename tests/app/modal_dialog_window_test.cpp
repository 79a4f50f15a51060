#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_loop.h"
#include "app/input_hooks.h"
#include "app/modal_dialog.h"
#include "app/shell_services.h"
#include "app/shell_settings.h"
#include "gfx/window.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "window_test_support.h"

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

void sendKey(const char* key) {
    std::string cmd = std::string("xdotool search --sync --name '^Fendro' windowfocus --sync %1 key --window %1 ") +
                      key + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "xdotool failed for %s\n", key);
}

// The real frame loop in a real window: two dialogs asked for at once are
// answered one after the other by keys typed into the window, and closing
// the window while a dialog is open does not quit.
TEST(ModalDialogWindow, DialogsAreAnsweredByKeysOneAfterTheOther) {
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
        if (stop || answered == 2) requestQuit();
    });
    std::thread driver([&] {
        const long start = framesDrawn();
        waitFor([&] { return framesDrawn() >= start + 6; }, 10);
        sendKey("Return");
        waitFor([&] { return answered >= 1; }, 10);
        // The window's close button while the second dialog is open.
        if (unsigned long window = findFendroWindow(5)) sendWindowClose(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sendKey("Escape");
        if (!waitFor([&] { return answered >= 2; }, 10)) {
            stop = true;
            gfx::wakeUp();
        }
    });
    runFrameLoop();
    driver.join();
    setFrameObserver({});
    releaseUiFonts();
    gfx::closeWindow();

    EXPECT_EQ(answers, (std::vector<std::string>{"Exportar 1", "Buscar 0"}));
    EXPECT_FALSE(quitWhileOpen);
    EXPECT_FALSE(modalOpen());
}

}  // namespace
