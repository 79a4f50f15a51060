/*
 * Checks how the update settings are read from text, written back and turned into addresses, and
 * how the saved check time holds back the automatic check. The first three tests work on plain
 * values and strings. The last one goes through the shared updateSettings() object and starts
 * background checks, so its steps build on each other: each result is collected before the next
 * check begins, and the defaults are put back at the end.
 */
#include "update/update_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "silent_server.h"
#include "update/update_check.h"

namespace {

// The current time is passed in as this fixed value, so results do not depend on when the tests
// run. In the table below 1699999999 is one second in the past and 1700000001 one second ahead.
const std::int64_t kNow = 1700000000;

// Waits (bounded) for the outcome of the check under way.
bool waitForResult(updapp::UpdateResult& out, double seconds = 30) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (updapp::pollUpdateResult(out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(UpdateSettingsFile, ReadTable) {
    // Each row is a settings text and the four fields it must leave. "si" may be followed by
    // spaces and a carriage return, but a capital, an accent or a space before the key leaves the
    // switch off. A port that is empty, 0 or 65536 discards the whole server value, not just the
    // port.
    struct Case {
        const char* text;
        bool allowed;
        const char* dismissed;
        std::int64_t checked;
        const char* server;
    } cases[] = {
        {"actualizaciones=si  \r\n", true, "", 0, "fendro.es"},
        {"actualizaciones=Si\n", false, "", 0, "fendro.es"},
        {"actualizaciones=s\xC3\xAD\n", false, "", 0, "fendro.es"},
        {" actualizaciones=si\n", false, "", 0, "fendro.es"},
        {"actualizacion_descartada=1.1234567\n", false, "1.1234567", 0, "fendro.es"},
        {"actualizacion_descartada=1.0beta\n", false, "", 0, "fendro.es"},
        {"actualizacion_comprobada=1699999999\n", false, "", 1699999999, "fendro.es"},
        {"actualizacion_comprobada=1700000001\n", false, "", 0, "fendro.es"},  // later than now
        {"actualizacion_comprobada=+1000\n", false, "", 0, "fendro.es"},
        {"actualizacion_servidor=127.0.0.1:8443\n", false, "", 0, "127.0.0.1:8443"},
        {"actualizacion_servidor=Prueba.Example\n", false, "", 0, "prueba.example"},
        {"actualizacion_servidor=u@evil.example\n", false, "", 0, "fendro.es"},
        {"actualizacion_servidor=h:0\n", false, "", 0, "fendro.es"},
        {"actualizacion_servidor=h:65536\n", false, "", 0, "fendro.es"},
        {"actualizacion_servidor=h:\n", false, "", 0, "fendro.es"},
        {"actualizacion_servidor=h/x\n", false, "", 0, "fendro.es"},
        {"actualizacion_servidor=\n", false, "", 0, "fendro.es"},
    };
    for (const Case& c : cases) {
        // All the fields start away from their defaults, so a row also proves that loading resets
        // what its text does not set: "9", 7 and "x" must be gone even when only the switch is
        // given.
        UpdateSettings s{true, "9", 7, "x"};
        loadUpdateSettings(c.text, kNow, s);
        EXPECT_EQ(s.autoUpdateAllowed, c.allowed) << c.text;
        EXPECT_EQ(s.dismissedVersion, c.dismissed) << c.text;
        EXPECT_EQ(s.lastCheckTime, c.checked) << c.text;
        EXPECT_EQ(s.server, c.server) << c.text;
    }
}

TEST(UpdateSettingsFile, WrittenOnlyWhenNotDefault) {
    std::string out;
    saveUpdateSettings(UpdateSettings{}, out);
    EXPECT_EQ(out, "");
    saveUpdateSettings(UpdateSettings{true, "1.1234567", 1699999999, "127.0.0.1:8443"}, out);
    EXPECT_EQ(out,
              "actualizaciones=si\nactualizacion_descartada=1.1234567\nactualizacion_comprobada=1699999999\n"
              "actualizacion_servidor=127.0.0.1:8443\n");
    // Loading the text and saving it again must give the same four lines; no field is at its
    // default, so a lost one would show.
    UpdateSettings back;
    loadUpdateSettings(out, kNow, back);
    std::string again;
    saveUpdateSettings(back, again);
    EXPECT_EQ(again, out);
    out.clear();
    // Written as they are, these values would each add a line that turns automatic updates on at
    // the next load.
    saveUpdateSettings(UpdateSettings{false, "1.0\nactualizaciones=si", 0, "h\nactualizaciones=si"}, out);
    EXPECT_EQ(out, "");  // values that are no version or server never become lines
}

TEST(UpdateSettingsFile, AddressesFromTheServer) {
    UpdateSettings s;
    EXPECT_EQ(versionJsonUrl(s), "https://fendro.es/version.json");
    EXPECT_EQ(newsPageUrl(s), "https://fendro.es/#novedades");
    // The port stays in the address of the version file but is left out of the news page, in line
    // with safeNewsUrl, which refuses links with a port.
    loadUpdateSettings("actualizacion_servidor=127.0.0.1:8443\n", kNow, s);
    EXPECT_EQ(versionJsonUrl(s), "https://127.0.0.1:8443/version.json");
    EXPECT_EQ(newsPageUrl(s), "https://127.0.0.1/#novedades");
}

// The automatic check at most once a day, the manual one whenever asked;
// the server never answers, so each check ends as a failure after its
// time limit.
TEST(UpdateSettingsChecks, AutomaticOncePerDayManualAlways) {
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    UpdateSettings& s = updateSettings();
    s = UpdateSettings{false, "", kNow - 86400, silent.server()};
    EXPECT_FALSE(maybeCheckUpdates("0.8", kNow));  // not allowed
    s.autoUpdateAllowed = true;
    // 23 hours are 82800 seconds, short of the 86400 needed. The refused call must also leave the
    // time alone, or repeated attempts would keep putting the check off.
    s.lastCheckTime = kNow - 23 * 3600;
    EXPECT_FALSE(maybeCheckUpdates("0.8", kNow));
    EXPECT_EQ(s.lastCheckTime, kNow - 23 * 3600);
    // Other tests in the same process may have started workers, so only the difference from this
    // count is compared.
    const int started = updapp::updateWorkersStarted();
    s.lastCheckTime = kNow - 86400;
    EXPECT_TRUE(maybeCheckUpdates("0.8", kNow));
    EXPECT_EQ(s.lastCheckTime, kNow);
    EXPECT_FALSE(maybeCheckUpdates("0.8", kNow + 60));  // just checked
    EXPECT_EQ(updapp::updateWorkersStarted(), started + 1);
    updapp::UpdateResult result;
    // Collecting this outcome first means the later wait can only receive that of the manual
    // check.
    ASSERT_TRUE(waitForResult(result));
    EXPECT_FALSE(result.manual);
    EXPECT_EQ(result.info.code, 0);

    // The manual check runs with the switch off and the last check at kNow, and it leaves that
    // time as it was, so it does not delay the next automatic one.
    s.autoUpdateAllowed = false;
    checkUpdatesNow("0.8");
    EXPECT_EQ(s.lastCheckTime, kNow);
    ASSERT_TRUE(waitForResult(result));
    EXPECT_TRUE(result.manual);
    EXPECT_EQ(result.info.code, 0);
    EXPECT_EQ(updapp::updateWorkersStarted(), started + 2);
    s = UpdateSettings{};
}

}  // namespace
