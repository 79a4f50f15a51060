#include "app/start/update_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "silent_server.h"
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
// its outcome reaches the shell's handler once.
TEST(UpdateFrame, DueCheckIsSavedBeforeTheAnswer) {
    ScratchDir dir;
    LogToScratch log{dir};
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    setPreferencesPath(dir.file("Fendro.cfg"));
    const std::int64_t now = 1700000000;
    updateSettings() = UpdateSettings{true, "", now - 23 * 3600, silent.server()};
    EXPECT_FALSE(startUpdateCheckIfDue(now));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.cfg")));

    int shown = 0;
    updapp::UpdateResult last;
    setShowUpdateResult([&](const updapp::UpdateResult& r) {
        ++shown;
        last = r;
    });
    updateSettings().lastCheckTime = now - 24 * 3600;
    ASSERT_TRUE(startUpdateCheckIfDue(now));
    const std::string saved = readWhole(dir.file("Fendro.cfg"));
    EXPECT_NE(saved.find("actualizaciones=si\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("actualizacion_comprobada=1700000000\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("actualizacion_servidor=" + silent.server() + "\n"), std::string::npos) << saved;
    takeUpdateOutcome();
    EXPECT_EQ(shown, 0);  // the server is still silent
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shown == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        takeUpdateOutcome();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(last.info.code, 0);
    EXPECT_FALSE(last.manual);
    takeUpdateOutcome();
    EXPECT_EQ(shown, 1);
    setShowUpdateResult({});
    updateSettings() = UpdateSettings{};
    setPreferencesPath("");
}

}  // namespace
