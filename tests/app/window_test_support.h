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
#include <cstdlib>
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

// A screenshot read into memory once, for tests that look at many pixels.
struct ScreenImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path) {
        std::string size = commandOutput("/usr/bin/identify -format '%w %h' '" + path + "' 2>/dev/null");
        if (std::sscanf(size.c_str(), "%d %d", &width, &height) != 2 || width <= 0 || height <= 0) return false;
        std::string raw = path + ".rgb";
        std::string cmd = "/usr/bin/convert '" + path + "' -depth 8 'rgb:" + raw + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return false;
        std::string data = readWhole(raw);
        if (data.size() != size_t(width) * size_t(height) * 3) return false;
        rgb.assign(data.begin(), data.end());
        return true;
    }
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of the row from x0 to x1 (exclusive) whose channels are all
    // below the limit: ink of dark lines.
    int darkInRow(int y, int x0, int x1, int limit = 110) const {
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            Rgb c = at(x, y);
            if (c.r >= 0 && c.r < limit && c.g < limit && c.b < limit) ++n;
        }
        return n;
    }
    int darkInBox(int x0, int y0, int x1, int y1, int limit = 110) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += darkInRow(y, x0, x1, limit);
        return n;
    }
    // Pixels of the box that differ from the other image by more than a
    // little in some channel.
    int differing(const ScreenImage& other, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb a = at(x, y), b = other.at(x, y);
                if (std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24) ++n;
            }
        return n;
    }
};

// Takes screenshots (into the file) until the image satisfies the test or
// the time runs out; true when it did. The image holds the last screenshot.
template <class Test>
bool waitForScreen(const std::string& path, ScreenImage& image, double seconds, Test test) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (screenshot(path) && image.load(path) && test(image)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// Waits for the program's first frames in the 1280 × 760 window centred on
// the 1600 × 1000 test screen: the command line's panel is no longer the
// black of an undrawn window. The screenshot is left in the file.
inline bool waitForFirstFrames(const std::string& shot, double seconds = 60) {
    ScreenImage image;
    return waitForScreen(shot, image, seconds, [](const ScreenImage& i) {
        Rgb c = i.at(1400, 835);
        return c.r > 0 || c.g > 0 || c.b > 0;
    });
}

// Clicks at the spot, the pointer resting there a moment first, until the
// screen satisfies the test (a few tries, some seconds each): under a
// loaded machine a press and its release may fall in one slow frame, and a
// person whose click did not take would click again.
template <class Test>
bool clickUntil(int x, int y, const std::string& shot, Test test, int attempts = 3) {
    ScreenImage image;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string at = std::to_string(x) + " " + std::to_string(y);
        if (std::system(("xdotool mousemove " + at + " 2>/dev/null").c_str()) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        if (std::system("xdotool click 1 2>/dev/null") != 0) return false;
        if (waitForScreen(shot, image, 10, test)) return true;
    }
    return false;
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
