#pragma once

// Running the real program in window tests: a private copy of it in a
// scratch folder (so its log and preferences stay there), started with the
// test's environment plus a few variables, found on the X display, closed as
// a window manager closes a window, and screenshots of the display.

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"

extern char** environ;

// The output of a command run through the shell (test commands only).
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

class RunningProgram {
public:
    // Copies the program into the folder and starts the copy with the extra
    // variables ("NAME=value") added to the environment.
    RunningProgram(const ScratchDir& dir, const std::vector<std::string>& extraEnv) {
        exe_ = dir.file("fendro");
        std::filesystem::copy_file(FENDRO_BINARY, exe_, std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        char* argv[] = {exe_.data(), nullptr};
        if (posix_spawn(&pid_, exe_.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
    }
    ~RunningProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits up to the time given for the process to end; its exit code, or
    // -1 when it is still running or died of a signal.
    int waitExit(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                std::fprintf(stderr, "the program died of signal %d\n", WTERMSIG(status));
                printLogTail();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::fprintf(stderr, "the program was still running after %.0f s\n", seconds);
        printLogTail();
        return -1;
    }

    // The end of the program's log, printed when a test is about to fail
    // on the program's account.
    void printLogTail() const {
        std::string log = std::filesystem::path(exe_).parent_path() / "Fendro.log";
        std::string tail = commandOutput("tail -n 40 '" + log + "' 2>&1");
        std::fprintf(stderr, "--- Fendro.log ---\n%s--- end ---\n", tail.c_str());
    }

private:
    std::string exe_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The id of the first window whose title ends with "Fendro" on the
// display ("Fendro" before the first frame, then "Sin título  —  Fendro"
// and the like), 0 when none appears within the time given.
inline unsigned long findFendroWindow(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::string out = commandOutput("xdotool search --name 'Fendro$' 2>/dev/null");
        if (!out.empty()) return std::stoul(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Asks the window to close the way a window manager does when its close
// button is pressed: a WM_DELETE_WINDOW message. (xdotool's windowclose
// destroys the window instead, which no program survives.) libX11 is loaded
// at run time so the tests need no link option.
inline bool sendWindowClose(unsigned long window) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(lib, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    bool ok = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* d = openDisplay(nullptr)) {
            XEvent ev;
            std::memset(&ev, 0, sizeof ev);
            ev.xclient.type = ClientMessage;
            ev.xclient.window = window;
            ev.xclient.message_type = internAtom(d, "WM_PROTOCOLS", False);
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = long(internAtom(d, "WM_DELETE_WINDOW", False));
            ev.xclient.data.l[1] = CurrentTime;
            ok = sendEvent(d, window, False, NoEventMask, &ev) != 0;
            flush(d);
            closeDisplay(d);
        }
    }
    dlclose(lib);
    return ok;
}

struct Rgb {
    int r = -1, g = -1, b = -1;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Screenshot of the whole display into the file; false when import failed.
inline bool screenshot(const std::string& path) {
    std::string cmd = "import -window root '" + path + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0 && std::filesystem::exists(path);
}

// The colour of one pixel of an image file, {-1, -1, -1} when it cannot be
// read. Channels are asked for as numbers: ImageMagick names some colours
// ("black") and writes uniform images as grey.
inline Rgb pixelAt(const std::string& path, int x, int y) {
    std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    std::string format;
    for (const char* ch : {".r", ".g", ".b"}) format += std::string(format.empty() ? "" : ",") + "%[fx:int(255*" + p + ch + "+0.5)]";
    std::string out = commandOutput("/usr/bin/convert '" + path + "' -format '" + format + "' info: 2>&1");
    Rgb c;
    if (std::sscanf(out.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b) != 3) {
        std::fprintf(stderr, "convert: %s\n", out.c_str());
        return {};
    }
    return c;
}

// Waits until the file holds the text.
inline bool waitForText(const std::string& path, const std::string& text, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (readWhole(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
