#include "app/start/update_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/update_notice.h"
#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "silent_server.h"
#include "update/update_check.h"
#include "update/update_settings.h"

namespace {

TEST(UpdateFrame, FocusCountsAsHeldBeforeTheFirstFrame) {
    FocusWatch watch;
    EXPECT_FALSE(watch.gained(true));
    EXPECT_FALSE(watch.gained(true));
    EXPECT_FALSE(watch.gained(false));
    EXPECT_TRUE(watch.gained(true));
    EXPECT_FALSE(watch.gained(true));
    FocusWatch unfocusedStart;
    EXPECT_FALSE(unfocusedStart.gained(false));
    EXPECT_TRUE(unfocusedStart.gained(true));
}

// A day after the last check, a due check saves its time in the
// preferences file before any answer comes (the server never answers), and
// its outcome reaches the update notice once: the user asked for a check
// while it ran, so the dialog "Buscar actualizaciones" takes its failure.
TEST(UpdateFrame, DueCheckIsSavedBeforeTheAnswer) {
    ScratchDir dir;
    LogToScratch log{dir};
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    setPreferencesPath(dir.file("Fendro.cfg"));
    resetModal();
    resetUpdateOffer();
    setManualCheckStarter({});
    const std::int64_t now = 1700000000;
    updateSettings() = UpdateSettings{true, "", now - 23 * 3600, silent.server()};
    EXPECT_FALSE(startUpdateCheckIfDue(now));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.cfg")));

    updateSettings().lastCheckTime = now - 24 * 3600;
    const int workers = updapp::updateWorkersStarted();
    ASSERT_TRUE(startUpdateCheckIfDue(now));
    const std::string saved = readWhole(dir.file("Fendro.cfg"));
    EXPECT_NE(saved.find("actualizaciones=si\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("actualizacion_comprobada=1700000000\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("actualizacion_servidor=" + silent.server() + "\n"), std::string::npos) << saved;

    // The user's request joins the running check (no second worker).
    startManualUpdateCheck();
    EXPECT_EQ(updapp::updateWorkersStarted(), workers + 1);
    ASSERT_TRUE(modalOpen());
    ASSERT_EQ(modal().title, "Buscar actualizaciones");
    const std::string waiting = modal().text;
    takeUpdateOutcome();
    EXPECT_EQ(modal().text, waiting);  // the server is still silent
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (modal().text == waiting && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        takeUpdateOutcome();
    }
    EXPECT_EQ(modal().text, "No se pudo comprobar. Revisa tu conexión a internet e inténtalo más tarde.");
    EXPECT_FALSE(updateOffered());  // a failed check leaves no offer

    // Taken once: a dialog shown again hears nothing more.
    updShowModal(waiting, false);
    takeUpdateOutcome();
    EXPECT_EQ(modal().text, waiting);
    resetModal();
    updateSettings() = UpdateSettings{};
    setPreferencesPath("");
}

}  // namespace
