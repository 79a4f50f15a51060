#pragma once

// A stand-in for the product's web site on 127.0.0.1: a test certificate
// authority (made with openssl and trusted by the HTTPS requests through
// setHttpsTestAuthority), a server certificate it signed and the loopback
// server of tests/data/update/version_server.py, answering as the test
// writes into its folder. A second server shows a self-signed certificate
// that nothing trusts.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "fresh_folder.h"
#include "platform/https.h"
#include "test_paths.h"

class LoopbackSite {
public:
    LoopbackSite() {
        const std::string d = folder_.path();
        ok_ = run("cd '" + d + "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=FendroTestCA "
                  "-keyout ca.key -out ca.pem && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext && "
                  "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 -keyout srv.key -out srv.csr && "
                  "openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                  "-extfile san.ext -out srv.pem && "
                  "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 "
                  "-addext subjectAltName=IP:127.0.0.1 -keyout rogue.key -out rogue.pem");
        answer("200", "{\"version\":\"0.1\"}");
        if (ok_) port_ = start(d + "srv.pem", d + "srv.key", pid_);
        if (ok_) roguePort_ = start(d + "rogue.pem", d + "rogue.key", roguePid_);
        ok_ = ok_ && port_ > 0 && roguePort_ > 0;
        setHttpsTestAuthority(d + "ca.pem");
    }
    ~LoopbackSite() {
        for (pid_t p : {pid_, roguePid_})
            if (p > 0) {
                ::kill(p, SIGKILL);
                ::waitpid(p, nullptr, 0);
            }
        setHttpsTestAuthority("");
    }
    LoopbackSite(const LoopbackSite&) = delete;
    LoopbackSite& operator=(const LoopbackSite&) = delete;

    bool ok() const { return ok_; }
    // "127.0.0.1:port" of the trusted server, and of the untrusted one.
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string rogueServer() const { return "127.0.0.1:" + std::to_string(roguePort_); }
    // How the next requests are answered: "200", "404", "delay S" or
    // "stall", with the body.
    void answer(const std::string& how, const std::string& body) const {
        std::ofstream(folder_.file("answer.tmp"), std::ios::binary) << how << "\n" << body;
        std::rename(folder_.file("answer.tmp").c_str(), folder_.file("answer").c_str());
    }
    // The paths requested so far, each followed by a line feed.
    std::string requests() const {
        std::ifstream in(folder_.file("requests"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static bool run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }
    int start(const std::string& cert, const std::string& key, pid_t& pid) {
        int fds[2];
        if (::pipe(fds) != 0) return 0;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            const std::string script = std::string(testDataDir()) + "/update/version_server.py";
            const std::string folder = folder_.path();
            ::execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), folder.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server prints its port once it listens.
        std::string line;
        char c = 0;
        while (line.size() < 16 && ::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        return std::atoi(line.c_str());
    }

    FreshFolder folder_;
    bool ok_ = false;
    int port_ = 0, roguePort_ = 0;
    pid_t pid_ = 0, roguePid_ = 0;
};
