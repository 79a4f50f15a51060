/*
 * Runs the background update check against a local HTTPS server and checks the outcome handed back
 * by polling. Each test sets the server's answer, launches a check with lanzar and polls until the
 * result arrives. The tests share one site, whose request log keeps growing, so they look at its
 * tail or its growth instead of its whole content. An outcome must be collected before the next
 * launch, because a launch during a running check joins it.
 */
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "loopback_site.h"

namespace updapp {
namespace {

// Waits (bounded) for the outcome of the check under way.
bool waitForResult(UpdateResult& out, double seconds = 30) {
    // The default of 30 s outlasts the stalled answer's 5 s limit, so that case ends with a result
    // and not with this wait giving up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pollUpdateResult(out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class UpdateWorker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site_ = new LoopbackSite; }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    // A fatal failure here makes GoogleTest skip the test body, so no check is launched against
    // port 0.
    void SetUp() override { ASSERT_TRUE(site_->ok()) << "openssl or python3 missing"; }
    static std::string url() { return versionFileUrl(site_->server()); }
    static LoopbackSite* site_;
};
LoopbackSite* UpdateWorker::site_ = nullptr;

TEST_F(UpdateWorker, NewerVersionArrivesOnce) {
    site_->answer("200", "{\"version\":\"0.9\",\"resumen\":\"Cotas nuevas\",\"url\":\"https://127.0.0.1/n\"}");
    lanzar("0.8", false, url());
    UpdateResult result;
    ASSERT_TRUE(waitForResult(result));
    EXPECT_FALSE(result.manual);
    EXPECT_EQ(result.info.code, 2);
    EXPECT_EQ(result.info.version, "0.9");
    EXPECT_EQ(result.info.resumen, "Cotas nuevas");
    EXPECT_EQ(result.info.url, "https://127.0.0.1/n");
    // A marker no check here yields: a poll that wrote to its output without having a result would
    // overwrite the 7.
    result.info.code = 7;
    EXPECT_FALSE(pollUpdateResult(result));
    EXPECT_EQ(result.info.code, 7);  // left alone
    // "/version.json" plus the line feed is 14 bytes, so this compares the last logged request.
    EXPECT_EQ(site_->requests().substr(site_->requests().size() - 14), "/version.json\n");

    site_->answer("200", "{\"version\":\"0.8\"}");
    lanzar("0.8", true, url());
    ASSERT_TRUE(waitForResult(result));
    EXPECT_TRUE(result.manual);
    EXPECT_EQ(result.info.code, 1);
}

TEST_F(UpdateWorker, FailuresEndAsCodeZero) {
    struct Case {
        const char* how;
        std::string body;
        bool rogue;
    } cases[] = {
        {"404", "{\"version\":\"0.9\"}", false},
        {"200", "{\"version\":\"0.9\",\"x\":\"" + std::string(8193, 'a') + "\"}", false},
        {"200", "{\"version\":\"0.9\"", false},
        {"200", "{\"version\":\"0.9\"}", true},  // a certificate nobody vouches for
        {"stall", "", false},                    // the 5 s limit
    };
    for (const Case& c : cases) {
        site_->answer(c.how, c.body);
        lanzar("0.8", false, versionFileUrl(c.rogue ? site_->rogueServer() : site_->server()));
        UpdateResult result;
        ASSERT_TRUE(waitForResult(result)) << c.how;
        EXPECT_EQ(result.info.code, 0) << c.how;
        EXPECT_EQ(result.info.version + result.info.resumen + result.info.url + result.info.fecha, "") << c.how;
    }
    // Plain http is never asked for.
    lanzar("0.8", false, "http://" + site_->server() + "/version.json");
    UpdateResult result;
    ASSERT_TRUE(waitForResult(result));
    EXPECT_EQ(result.info.code, 0);
}

TEST_F(UpdateWorker, ManualRequestJoinsTheRunningCheck) {
    // The delay keeps the first check running while the next two launches arrive; an instant
    // answer could let one of them start a second worker.
    site_->answer("delay 1.5", "{\"version\":\"0.9\"}");
    const std::string before = site_->requests();
    const int started = updateWorkersStarted();
    lanzar("0.8", false, url());
    lanzar("0.8", true, url());
    lanzar("0.8", false, url());
    EXPECT_EQ(updateWorkersStarted(), started + 1);
    UpdateResult result;
    ASSERT_TRUE(waitForResult(result));
    // The manual flag sticks: the automatic launch after the manual one does not clear it.
    EXPECT_TRUE(result.manual);
    EXPECT_EQ(result.info.code, 2);
    EXPECT_EQ(site_->requests().size() - before.size(), std::string("/version.json\n").size());
}

}  // namespace
}  // namespace updapp
