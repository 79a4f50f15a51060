/*
 * Runs the version check against a stub transport, so no network is involved. The tests look at
 * both sides of the call: the address and limits handed to the transport, and the code and texts
 * made from its reply. They also cover the cases in which the transport must not be called at all.
 */
#include "update/version_check.h"

#include <gtest/gtest.h>

namespace updapp {
namespace {

// A transport that records what it was asked and answers as told.
struct StubTransport {
    TransportReply reply;
    int calls = 0;
    std::string url;
    std::uint64_t cap = 0;
    std::int32_t limit = 0;
    // The returned function keeps a pointer to this stub, so the stub must outlive it. The reply
    // is read at call time.
    Transport get() {
        return [this](const std::string& u, std::uint64_t c, std::int32_t l) {
            ++calls;
            url = u, cap = c, limit = l;
            return reply;
        };
    }
};

TEST(VersionCheck, CodesFromTheAnswer) {
    // Code 2 means a newer version than the running 0.8, 1 a valid file with the same or an older
    // one, and 0 no usable answer. A status other than 0 gives 0 even when the body is good.
    struct Case {
        std::int32_t status;
        std::string body;
        std::int32_t code;
    } cases[] = {
        {0, "{\"version\":\"0.9\",\"resumen\":\"Mejoras\"}", 2},
        {0, "{\"version\":\"0.8\"}", 1},
        {0, "{\"version\":\"0.7.9\"}", 1},
        {0, "{\"version\":\"nueva\"}", 0},
        {0, "", 0},
        {2, "{\"version\":\"0.9\"}", 0},
        {3, "{\"version\":\"0.9\"}", 0},
        {4, "{\"version\":\"0.9\"}", 0},
        {1, "{\"version\":\"0.9\"}", 0},
    };
    for (const Case& c : cases) {
        StubTransport stub;
        stub.reply = {c.status, c.body};
        // An empty address makes the check use the default one, as the expected url shows.
        const UpdateInfo info = checkVersion(stub.get(), "0.8", "");
        EXPECT_EQ(info.code, c.code) << c.status << " " << c.body;
        EXPECT_EQ(stub.calls, 1);
        EXPECT_EQ(stub.url, "https://fendro.es/version.json");
        // The same 8192 is the largest body that parseVersionJson accepts.
        EXPECT_EQ(stub.cap, 8192u);
        EXPECT_EQ(stub.limit, 5000);
        if (c.code == 0) {
            EXPECT_EQ(info.version + info.resumen + info.url + info.fecha, "");
        } else {
            EXPECT_FALSE(info.version.empty());
            EXPECT_EQ(info.url, "https://fendro.es/#novedades");
        }
    }
}

TEST(VersionCheck, NothingAskedWithoutTransportOrRunningVersion) {
    StubTransport stub;
    stub.reply = {0, "{\"version\":\"0.9\"}"};
    EXPECT_EQ(checkVersion(Transport{}, "0.8", "").code, 0);
    // "0.8-beta" is not a valid version, so there would be nothing to compare an answer with; the
    // call count shows this is decided before asking.
    EXPECT_EQ(checkVersion(stub.get(), "0.8-beta", "").code, 0);
    EXPECT_EQ(stub.calls, 0);
}

TEST(VersionCheck, NewsLinkStaysOnTheFilesHost) {
    StubTransport stub;
    stub.reply = {0, "{\"version\":\"0.9\",\"url\":\"https://127.0.0.1/n\"}"};
    UpdateInfo info = checkVersion(stub.get(), "0.8", "https://127.0.0.1:8443/version.json");
    EXPECT_EQ(stub.url, "https://127.0.0.1:8443/version.json");
    EXPECT_EQ(info.code, 2);
    EXPECT_EQ(info.url, "https://127.0.0.1/n");
    stub.reply = {0, "{\"version\":\"0.9\",\"url\":\"https://fendro.es/n\"}"};
    info = checkVersion(stub.get(), "0.8", "https://127.0.0.1:8443/version.json");
    EXPECT_EQ(info.url, "https://127.0.0.1/#novedades");
    EXPECT_EQ(versionFileUrl("127.0.0.1:8443"), "https://127.0.0.1:8443/version.json");
}

TEST(VersionCheck, RunsOnlyWhenDue) {
    const std::int64_t now = 1700000000;
    StubTransport stub;
    stub.reply = {0, "{\"version\":\"0.9\"}"};
    UpdateInfo out;
    // Leftovers of an earlier check: a call that is not due must clear them, so that the caller
    // cannot take them for a new result.
    out.code = 2;
    out.version = "old";
    EXPECT_FALSE(runCheckIfDue(true, now - 3600, now, stub.get(), "0.8", out));
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.version, "");
    // A last check at 0 would be due, so only the switch stops this one.
    EXPECT_FALSE(runCheckIfDue(false, 0, now, stub.get(), "0.8", out));
    EXPECT_EQ(stub.calls, 0);
    EXPECT_TRUE(runCheckIfDue(true, now - 86400, now, stub.get(), "0.8", out));
    EXPECT_EQ(stub.calls, 1);
    EXPECT_EQ(out.code, 2);
    EXPECT_EQ(out.version, "0.9");
}

}  // namespace
}  // namespace updapp
