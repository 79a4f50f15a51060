#include "platform/https.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "test_support.h"
#include "test_paths.h"

extern char** environ;

namespace {

int run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// Set in the environment of a fresh copy of this program (runFreshCopy).
const char* const kFreshProcessVariable = "FENDRO_TEST_FRESH_PROCESS";

// Runs one test of this program in a fresh process of its own (its own
// process group, so that the servers it starts go with it), waiting at most
// the seconds given. Returns its exit code, or -1 when it died, could not
// start or ran out of time; output gets what it printed.
int runFreshCopy(const std::string& test, int seconds, std::string& output) {
    TempDir dir;
    const std::string log = dir.file("output");
    const std::string filter = "--gtest_filter=" + test;
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, const_cast<char*>(filter.c_str()), nullptr};
    std::vector<std::string> env = {std::string(kFreshProcessVariable) + "=1"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&files, 1, 2);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, exe, &files, &attributes, argv, envp.data());
    ::posix_spawn_file_actions_destroy(&files);
    ::posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        output = "the fresh copy did not start";
        return -1;
    }
    int status = 0;
    bool ended = false;
    for (int i = 0; i < seconds * 50 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    output = slurp(log);
    if (!ended) {
        output += "\n(the fresh copy ran out of its " + std::to_string(seconds) + " s)";
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A test certificate authority and a loopback server certificate it signed
// (for 127.0.0.1), plus a second authority the client never trusts.
class HttpsServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        const std::string d = dir_->path();
        ASSERT_EQ(run("cd '" + d + "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=FendroTestCA "
                      "-keyout ca.key -out ca.pem"), 0);
        ASSERT_EQ(run("cd '" + d + "' && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext && "
                      "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout srv.key -out srv.csr && "
                      "openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                      "-extfile san.ext -out srv.pem"), 0);
        ASSERT_EQ(run("cd '" + d + "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                      "-addext subjectAltName=IP:127.0.0.1 -keyout rogue.key -out rogue.pem"), 0);
        good_ = start(d + "/srv.pem", d + "/srv.key", goodPid_);
        rogue_ = start(d + "/rogue.pem", d + "/rogue.key", roguePid_);
        setHttpsTestAuthority(d + "/ca.pem");
    }
    static void TearDownTestSuite() {
        for (pid_t p : {goodPid_, roguePid_})
            if (p > 0) {
                ::kill(p, SIGKILL);
                ::waitpid(p, nullptr, 0);
            }
        setHttpsTestAuthority("");
        delete dir_;
    }
    static int start(const std::string& cert, const std::string& key, pid_t& pid) {
        int fds[2];
        if (::pipe(fds) != 0) return 0;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            const std::string script = std::string(testDataDir()) + "/platform/https_server.py";
            ::execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server prints its port once it listens; read the whole line.
        std::string line;
        char c = 0;
        while (line.size() < 16 && ::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        return std::atoi(line.c_str());
    }
    static std::string url(int port, const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(port) + path;
    }

    static TempDir* dir_;
    static int good_, rogue_;
    static pid_t goodPid_, roguePid_;
};
TempDir* HttpsServer::dir_ = nullptr;
int HttpsServer::good_ = 0;
int HttpsServer::rogue_ = 0;
pid_t HttpsServer::goodPid_ = 0;
pid_t HttpsServer::roguePid_ = 0;

TEST(HttpsAddress, Splitting) {
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"https://example.org", true, "example.org", 443, "/"},
        {"https://example.org:8443/v?x=1#frag", true, "example.org", 8443, "/v?x=1"},
        {"https://example.org?q", true, "example.org", 443, "/?q"},
        {"https://h/a b", true, "h", 443, "/a%20b"},
        {"http://example.org", false, "", 0, ""},
        {"HTTPS://example.org", false, "", 0, ""},
        {"https:/", false, "", 0, ""},
        {"https://", false, "", 0, ""},
        {"https://h:0/", false, "", 0, ""},
        {"https://h:70000/", false, "", 0, ""},
        {"https://user@evil.org/", false, "", 0, ""},
        {"https://:443/", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        HttpsAddress parts;
        ASSERT_EQ(parseHttpsAddress(c.address, parts), c.ok) << c.address;
        if (!c.ok) continue;
        EXPECT_EQ(parts.host, c.host) << c.address;
        EXPECT_EQ(parts.port, c.port) << c.address;
        EXPECT_EQ(parts.path, c.path) << c.address;
    }
    HttpsAddress p;
    ASSERT_TRUE(parseHttpsAddress("https://example.org:8443/x#y", p));
    EXPECT_EQ(httpsRequestUrl(p), "https://example.org:8443/x");
}

TEST(HttpsGet, RefusedAddressesMakeNoConnection) {
    for (const char* a : {"http://127.0.0.1/", "HTTPS://127.0.0.1/", "https:/", "https://h:0/", "https://h:70000/"}) {
        std::string body = "old";
        EXPECT_EQ(httpsGet(a, 100, 1000, body), HttpsFailed) << a;
        EXPECT_TRUE(body.empty());
    }
}

TEST_F(HttpsServer, BodyCapStatusAndFragment) {
    ASSERT_GT(good_, 0);
    std::string body;
    EXPECT_EQ(httpsGet(url(good_, "/size/8192"), 8192, 30000, body), HttpsOk);
    EXPECT_EQ(body.size(), 8192u);
    EXPECT_EQ(httpsGet(url(good_, "/size/8193"), 8192, 30000, body), HttpsTooLarge);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(httpsGet(url(good_, "/missing"), 8192, 30000, body), HttpsBadStatus);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(httpsGet(url(good_, "/echo?a=1#secret"), 8192, 30000, body), HttpsOk);
    EXPECT_EQ(body, "/echo?a=1");
}

TEST_F(HttpsServer, ChunkedBodyAndRedirects) {
    ASSERT_GT(good_, 0);
    std::string body;
    // A chunked answer announces no length: the cap holds all the same.
    EXPECT_EQ(httpsGet(url(good_, "/chunked/8192"), 8192, 30000, body), HttpsOk);
    EXPECT_EQ(body, std::string(8192, 'a'));
    EXPECT_EQ(httpsGet(url(good_, "/chunked/8193"), 8192, 30000, body), HttpsTooLarge);
    EXPECT_TRUE(body.empty());
    // A redirect to https is followed; one to plain http never is.
    EXPECT_EQ(httpsGet(url(good_, "/to-https"), 8192, 30000, body), HttpsOk);
    EXPECT_EQ(body, "/echo-moved");
    EXPECT_EQ(httpsGet(url(good_, "/to-http"), 8192, 30000, body), HttpsFailed);
    EXPECT_TRUE(body.empty());
}

// The library's one-time set-up must hold when the first two requests of a
// process start together. Earlier tests of this program have made requests
// already, so the requests run in a fresh copy of the test program, which
// starts its own servers and makes these two requests first.
TEST_F(HttpsServer, FirstRequestsFromTwoThreadsAtOnce) {
    ASSERT_GT(good_, 0);
    if (std::getenv(kFreshProcessVariable)) {
        std::string a, b;
        int ra = -1, rb = -1;
        std::thread first([&] { ra = httpsGet(url(good_, "/size/100"), 8192, 30000, a); });
        std::thread second([&] { rb = httpsGet(url(good_, "/echo/two"), 8192, 30000, b); });
        first.join();
        second.join();
        EXPECT_EQ(ra, HttpsOk);
        EXPECT_EQ(a, std::string(100, 'a'));
        EXPECT_EQ(rb, HttpsOk);
        EXPECT_EQ(b, "/echo/two");
        return;
    }
    std::string output;
    const int status = runFreshCopy("HttpsServer.FirstRequestsFromTwoThreadsAtOnce", 120, output);
    EXPECT_EQ(status, 0) << output;
    // The copy really ran the test (a filter that matched nothing passes too).
    EXPECT_NE(output.find("[       OK ] HttpsServer.FirstRequestsFromTwoThreadsAtOnce"), std::string::npos) << output;
}

// libcurl and the libraries it brings are loaded with the first request,
// not with the program. Earlier tests of this program may have made requests
// already, so the check runs in a fresh copy of the test program.
TEST(HttpsGet, LibcurlIsLoadedWithTheFirstRequest) {
    auto libcurlMapped = [] { return slurp("/proc/self/maps").find("libcurl") != std::string::npos; };
    if (std::getenv(kFreshProcessVariable)) {
        EXPECT_FALSE(libcurlMapped());
        // Nothing listens on port 1 of the loopback: the request fails, with
        // the library loaded.
        std::string body;
        EXPECT_EQ(httpsGet("https://127.0.0.1:1/", 64, 10000, body), HttpsFailed);
        EXPECT_TRUE(libcurlMapped());
        return;
    }
    std::string output;
    const int status = runFreshCopy("HttpsGet.LibcurlIsLoadedWithTheFirstRequest", 60, output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[       OK ] HttpsGet.LibcurlIsLoadedWithTheFirstRequest"), std::string::npos) << output;
}

TEST_F(HttpsServer, StalledServerTimesOut) {
    ASSERT_GT(good_, 0);
    std::string body;
    EXPECT_EQ(httpsGet(url(good_, "/stall"), 8192, 700, body), HttpsTimedOut);
    EXPECT_TRUE(body.empty());
}

TEST_F(HttpsServer, UntrustedCertificateGivesNoBody) {
    ASSERT_GT(rogue_, 0);
    std::string body;
    EXPECT_EQ(httpsGet(url(rogue_, "/size/10"), 8192, 30000, body), HttpsFailed);
    EXPECT_TRUE(body.empty());
}

TEST(OpenUrl, OnlyHttpsAndOneArgument) {
    TempDir dir;
    const std::string script = dir.file("opener.sh");
    const std::string out = dir.file("args");
    const std::string calls = dir.file("calls");
    // Every start is counted; the arguments of the last one are kept.
    spit(script, "#!/bin/sh\necho x >> '" + calls + "'\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + ".tmp' && mv '" +
                     out + ".tmp' '" + out + "'\n");
    ::chmod(script.c_str(), 0755);
    setUrlOpenerForTests(script);
    EXPECT_FALSE(openUrl("http://x"));
    EXPECT_FALSE(openUrl("https://x/\nrm"));
    const std::string address = "https://example.org/a;b&c$(touch pwned)|d 'e'";
    ASSERT_TRUE(openUrl(address));
    std::string got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        got = slurp(out);
    }
    setUrlOpenerForTests("");
    EXPECT_EQ(got, "1\n" + address + "\n");
    EXPECT_EQ(slurp(calls), "x\n");  // the refused addresses started nothing
}

}  // namespace
