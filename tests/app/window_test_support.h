#pragma once

// Running the real program in window tests: a private copy of it in a
// scratch folder (so its log and preferences stay there), started with the
// test's environment plus a few variables, found on the X display, closed as
// a window manager closes a window, screenshots of the display, and where
// the program says its panes, bars and buttons are (the layout file).

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_test_support.h"
#include "test_paths.h"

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

// --- driving the program ----------------------------------------------------
//
// Every xdotool call is bounded: one that hangs (a --sync waiting for a
// window that never comes, a stuck display) is stopped after
// kXdotoolSeconds and counts as failed, naming what it waited for. (timeout
// stays in the test's process group, so that a test run from a terminal is
// not stopped for touching it.)

constexpr int kXdotoolSeconds = 20;

// Runs xdotool with the arguments; true when it succeeded in time.
inline bool xdotool(const std::string& args) {
    const std::string cmd =
        "timeout --foreground " + std::to_string(kXdotoolSeconds) + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The same as a step of the test: a call that failed or ran out of time
// fails the test and says which it was.
inline void run(const std::string& args) {
    if (!xdotool(args)) ADD_FAILURE() << "xdotool " << args << " failed or did not end within " << kXdotoolSeconds << " s";
}

inline void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A click of the left button at a spot of the screen as a hand makes it: the
// pointer rests there a moment first (the views take a click where the last
// frame saw the pointer); with holdMs the button stays down that long, so
// that a widget sees the press and the release in frames of their own.
// False when xdotool failed.
inline bool click(int x, int y, int holdMs = 0) {
    if (!xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y))) return false;
    pause(600);
    if (holdMs <= 0) return xdotool("click 1");
    if (!xdotool("mousedown 1")) return false;
    pause(holdMs);
    return xdotool("mouseup 1");
}

// The number of pixels in which a rectangle of the screen (x, y, width,
// height in screen pixels) differs between two screenshots; -1 when they
// cannot be compared. The crops go into the folder given.
inline long regionDifference(const std::string& a, const std::string& b, int x, int y, int w, int h,
                             const std::string& folder) {
    const std::string geometry = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                 std::to_string(y);
    const std::string ca = folder + "/region_a.png", cb = folder + "/region_b.png";
    for (auto [from, to] : {std::pair{a, ca}, std::pair{b, cb}}) {
        const std::string cmd = "timeout 60 /usr/bin/convert '" + from + "' -crop " + geometry + " +repage '" + to + "'";
        if (std::system(cmd.c_str()) != 0) return -1;
    }
    const std::string out = commandOutput("timeout 60 /usr/bin/compare -metric AE '" + ca + "' '" + cb + "' null: 2>&1");
    try {
        return std::stol(out);
    } catch (...) {
        return -1;
    }
}

class RunningProgram {
public:
    // Copies the program into the folder and starts the copy with the extra
    // variables ("NAME=value") added to the environment and the arguments
    // given (a file to open).
    RunningProgram(const ScratchDir& dir, const std::vector<std::string>& extraEnv,
                   const std::vector<std::string>& args = {}) {
        exe_ = dir.file("fendro");
        std::filesystem::copy_file(programPath(), exe_, std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings = args;
        std::vector<char*> argv{exe_.data()};
        for (std::string& a : argStrings) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, exe_.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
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
        std::string out = commandOutput("timeout --foreground " + std::to_string(kXdotoolSeconds) + " xdotool search --name 'Fendro$' 2>/dev/null");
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

// Gives each keysym named (X's names: "aacute", "ntilde", "questiondown"
// ...) a key of the display's keyboard of its own, on keys that carry
// nothing, its capital (as X names it) on the same key with Shift; a keysym
// some key already carries is left where it is. xdotool types a letter the
// keyboard lacks by putting it on a spare key for the moment of the press
// and taking it off again at once, and a program that reads its events a
// little later (a frame being drawn) looks the key up in the keyboard as it
// is by then and finds no letter: the letter is lost. With keys of their
// own the letters are pressed as on a keyboard that has them (a Spanish one
// has ñ and ¿). Changes only the display of the check (each window check
// has an Xvfb of its own). False when a keysym is unknown or no free key is
// left.
inline bool keysForLetters(const std::vector<std::string>& keysyms) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto keycodes = reinterpret_cast<int (*)(Display*, int*, int*)>(dlsym(lib, "XDisplayKeycodes"));
    auto getMapping =
        reinterpret_cast<KeySym* (*)(Display*, KeyCode, int, int*)>(dlsym(lib, "XGetKeyboardMapping"));
    auto changeMapping =
        reinterpret_cast<int (*)(Display*, int, int, KeySym*, int)>(dlsym(lib, "XChangeKeyboardMapping"));
    auto named = reinterpret_cast<KeySym (*)(const char*)>(dlsym(lib, "XStringToKeysym"));
    auto cases = reinterpret_cast<void (*)(KeySym, KeySym*, KeySym*)>(dlsym(lib, "XConvertCase"));
    auto xfree = reinterpret_cast<int (*)(void*)>(dlsym(lib, "XFree"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib, "XSync"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    bool ok = false;
    Display* d = nullptr;
    if (openDisplay && keycodes && getMapping && changeMapping && named && cases && xfree && sync && closeDisplay &&
        (d = openDisplay(nullptr))) {
        int low = 0, high = 0, perKey = 0;
        keycodes(d, &low, &high);
        if (KeySym* map = getMapping(d, KeyCode(low), high - low + 1, &perKey)) {
            auto carried = [&](KeySym k) {
                return std::any_of(map, map + (high - low + 1) * perKey, [k](KeySym m) { return m == k; });
            };
            auto bare = [&](int code) {
                return std::all_of(map + (code - low) * perKey, map + (code - low + 1) * perKey,
                                   [](KeySym m) { return m == NoSymbol; });
            };
            ok = true;
            int code = high;
            for (const std::string& name : keysyms) {
                KeySym keysym = named(name.c_str());
                if (keysym == NoSymbol) {
                    ok = false;
                    break;
                }
                if (carried(keysym)) continue;
                while (code >= low && !bare(code)) --code;
                if (code < low) {
                    ok = false;
                    break;
                }
                KeySym pair[2];
                cases(keysym, &pair[0], &pair[1]);
                if (pair[0] != keysym) pair[0] = pair[1] = keysym;  // a sign with no capital
                changeMapping(d, code, 2, pair, 1);
                --code;
            }
            xfree(map);
        }
        sync(d, False);
        closeDisplay(d);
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
        if (!xdotool("mousemove " + at)) return false;
        pause(600);
        if (!xdotool("click 1")) return false;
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

// Clicks at the spot, the pointer resting there a moment first, until the
// file holds the text (a few tries, some seconds each), as clickUntil does
// for the screen.
inline bool clickUntilText(int x, int y, const std::string& path, const std::string& text, int attempts = 3) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string at = std::to_string(x) + " " + std::to_string(y);
        if (!xdotool("mousemove " + at)) return false;
        pause(600);
        if (!xdotool("click 1")) return false;
        if (waitForText(path, text, 10)) return true;
    }
    return false;
}

// --- where things are -------------------------------------------------------
//
// Started with layoutFileEnv(dir), the program writes its window's
// rectangles into dir/layout.txt whenever they change: one line per item,
// "name<TAB>value". Rectangles are "x y width height" in window pixels
// ("vista 0" the top-left model pane, "zona 0" the left toolbar zone,
// "herramienta Línea" a toolbar button, "barra Medir" a bar's title or
// grip, "título Ver" a menu-bar title, "entrada Salir" an entry of the open
// menu, "botón 2D" a segment of the space switch, "ayuda caja", "ayuda
// buscar" and "ayuda índice Sólidos" the help window's box, search field and
// index chips); a few states are words or numbers ("espacio", "selección",
// "fendros", "menú de", "barra arrastrada", "atajos", "captura de atajo",
// "mensaje de atajos", "ayuda", "ayuda filtro", "ayuda campo", "ayuda
// encabezado", "ayuda desplazamiento"). The checks click where the program
// says things are.

// The 1280 × 760 window sits centred on the 1600 × 1000 test screen.
constexpr int kWindowLeft = 160, kWindowTop = 120;

inline std::string layoutFileEnv(const ScratchDir& dir) { return "FENDRO_TEST_LAYOUT=" + dir.file("layout.txt"); }

// The environment of a window check: the window not maximised, at scale 1
// (1280 × 760, centred), writing its layout into the test's folder, then
// the extra variables.
inline std::vector<std::string> windowTestEnv(const ScratchDir& dir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env{"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1", layoutFileEnv(dir)};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A stand-in for the desktop's zenity: dir/bin/zenity runs the shell
// script's body, so the program's file dialogs and questions are answered
// by the test. Returns the "PATH=…" variable that puts it first; empty when
// the script could not be written.
inline std::string standInZenity(const ScratchDir& dir, const std::string& body) {
    const std::string bin = dir.file("bin"), fake = dir.file("bin/zenity");
    std::error_code ec;
    std::filesystem::create_directories(bin, ec);
    writeWhole(fake, "#!/bin/sh\n" + body);
    if (ec || ::chmod(fake.c_str(), 0755) != 0) return {};
    const char* path = std::getenv("PATH");
    return "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin");
}

// A rectangle of the window, with its spots on the screen.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    int screenX(int dx = 0) const { return kWindowLeft + x + dx; }
    int screenY(int dy = 0) const { return kWindowTop + y + dy; }
    int centreX() const { return kWindowLeft + x + width / 2; }
    int centreY() const { return kWindowTop + y + height / 2; }
};

class ProgramLayout {
public:
    // Reads the file; false when it is missing or empty.
    bool load(const std::string& path) {
        lines_.clear();
        std::istringstream in(readWhole(path));
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) lines_[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return !lines_.empty();
    }
    bool has(const std::string& name) const { return lines_.count(name) > 0; }
    std::string text(const std::string& name) const {
        auto it = lines_.find(name);
        return it == lines_.end() ? std::string() : it->second;
    }
    // The rectangle of the item; empty when the file has none.
    WindowRect rect(const std::string& name) const {
        WindowRect r;
        if (std::sscanf(text(name).c_str(), "%d %d %d %d", &r.x, &r.y, &r.width, &r.height) != 4) return {};
        return r;
    }
    // The names of the items that begin with the prefix, in file order of names.
    std::vector<std::string> namesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& [name, value] : lines_)
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, std::string> lines_;
};

// Reads the program's layout file until it satisfies the test or the time
// runs out; true when it did. The layout holds the last reading.
template <class Test>
bool waitForLayout(const ScratchDir& dir, ProgramLayout& layout, double seconds, Test test) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (layout.load(dir.file("layout.txt")) && test(layout)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
// The first layout the program writes.
inline bool waitForLayout(const ScratchDir& dir, ProgramLayout& layout, double seconds = 60) {
    return waitForLayout(dir, layout, seconds, [](const ProgramLayout&) { return true; });
}

// Finds the started program's window, waits for its first frames and then
// for a layout in which `ready` holds (the layout keeps that reading). The
// window's id; 0 when the window, the frames or such a layout did not come
// within a minute each.
template <class Test>
unsigned long waitForProgramReady(const ScratchDir& dir, ProgramLayout& layout, Test ready) {
    const unsigned long window = findFendroWindow(60);
    if (window == 0 || !waitForFirstFrames(dir.file("shot.png")) || !waitForLayout(dir, layout, 60, ready)) return 0;
    return window;
}

// waitForProgramReady until the layout names the item (a view, a button),
// then gives the window the keyboard. The window's id; 0 as there.
inline unsigned long waitForProgramFocused(const ScratchDir& dir, ProgramLayout& layout, const std::string& item) {
    const unsigned long window =
        waitForProgramReady(dir, layout, [&item](const ProgramLayout& l) { return l.has(item); });
    if (window != 0) run("windowfocus --sync " + std::to_string(window));
    return window;
}

// A stand-in zenity (see standInZenity) that says yes to every question and
// answers every file dialog with the text of the answer file, which the
// test writes before each dialog. The "PATH=…" variable; empty on failure.
inline std::string answeringZenity(const ScratchDir& dir, const std::string& answer) {
    return standInZenity(dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\ncat '" + answer + "'\n");
}

// A screenshot into the file once the frames settled with the pointer
// resting at the spot (by default the test screen's far corner, outside the
// window, where it draws no cursor marks or highlights); the check fails
// when it could not be taken.
inline ScreenImage settledScreen(const std::string& shot, int x = 1590, int y = 990) {
    run("mousemove " + std::to_string(x) + " " + std::to_string(y));
    pause(1500);
    ScreenImage s;
    EXPECT_TRUE(screenshot(shot) && s.load(shot)) << "no screenshot";
    return s;
}

// Types the text on the command line as a hand does and ends it with Enter
// (a leading minus, as in "-45,0", is text, not an option of xdotool).
inline void typeLine(const std::string& text) {
    run("type --delay 80 -- '" + text + "'");
    pause(300);
    run("key Return");
}

// Starts a tool by its alias on the command line; true when the log (the
// file given) names it as "Herramienta: <name>" within 30 s.
inline bool startTool(const std::string& log, const std::string& alias, const std::string& name) {
    typeLine(alias);
    return waitForText(log, "Herramienta: " + name, 30);
}

// With push and pull started ("P"), a click at x, y and the distance typed,
// tried up to three times until the log reads "Cara desplazada <mm> mm"
// followed by `how` (" (con una booleana)" when the face needs a boolean)
// and "."; then Escape. False when no try moved the face.
inline bool pushFaceAt(const std::string& log, int x, int y, const std::string& mm, const std::string& how = "") {
    if (!startTool(log, "P", "Empujar y tirar")) return false;
    bool pushed = false;
    for (int attempt = 0; attempt < 3 && !pushed; ++attempt) {
        if (!click(x, y)) return false;
        pause(1500);
        typeLine(mm);
        pushed = waitForText(log, "Cara desplazada " + mm + " mm" + how + ".", 15);
    }
    run("key Escape");
    return pushed;
}

// A rectangle from 0,0 to the corner (1000,600 unless given) made by
// typing ("rec" and its two corners), as the only object: the layout then counts one. Checks each
// step (call it through ASSERT_NO_FATAL_FAILURE).
inline void typeRectangle(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                          const std::string& corner = "1000,600") {
    ASSERT_TRUE(startTool(log, "rec", "Rectángulo")) << readWhole(log);
    typeLine("0,0");
    pause(500);
    typeLine(corner);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
}

// The one outline drawn, selected with Ctrl+A and extruded: "ext" and the
// height typed; the layout then counts two objects. Checks each step (call
// it through ASSERT_NO_FATAL_FAILURE).
inline void extrudeTheOutline(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                              const std::string& height) {
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selección") == "1"; }));
    ASSERT_TRUE(startTool(log, "ext", "Extruir")) << readWhole(log);
    pause(500);
    typeLine(height);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "2"; }))
        << readWhole(log);
}

// A box from 0,0,0 to the corner and height (1000 × 600 × 400 unless
// given) made by typing, as the only objects: the rectangle of
// typeRectangle extruded; the layout then counts two objects. Checks each
// step (call it through ASSERT_NO_FATAL_FAILURE).
inline void typeBox(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                    const std::string& corner = "1000,600", const std::string& height = "400") {
    ASSERT_NO_FATAL_FAILURE(typeRectangle(dir, layout, log, corner));
    ASSERT_NO_FATAL_FAILURE(extrudeTheOutline(dir, layout, log, height));
}

// A cylinder drawn with "Cilindro" ("CIL") typed: its base centre, radius
// and height, then waits until the layout counts `count` objects and ends
// the tool with Escape. Checks each step (call it through
// ASSERT_NO_FATAL_FAILURE).
inline void typeCylinder(const ScratchDir& dir, ProgramLayout& layout, const std::string& log, const std::string& base,
                         const std::string& radius, const std::string& height, const std::string& count) {
    ASSERT_TRUE(startTool(log, "CIL", "Cilindro")) << readWhole(log);
    for (const std::string& step : {base, radius, height}) {
        pause(400);
        typeLine(step);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.text("fendros") == count; }))
        << readWhole(log);
    run("key Escape");
}

// A box drawn with "Caja" ("CA") from the origin, typed with the pointer on
// the plan (view 0): its opposite corner ("200,100") and height ("80"), then
// waits until the model holds it. Checks each step (call it through
// ASSERT_NO_FATAL_FAILURE).
inline void typeBoxFromTheOrigin(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                                 const std::string& corner, const std::string& height) {
    const WindowRect plan = layout.rect("vista 0");
    ASSERT_TRUE(click(plan.centreX(), plan.centreY()));
    pause(500);
    ASSERT_TRUE(startTool(log, "CA", "Caja")) << readWhole(log);
    for (const std::string& text : {std::string("0,0,0"), corner, height}) {
        typeLine(text);
        pause(500);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
}

// Waits until the layout file shows the menu of that menu-bar title open
// ("" for no menu open). Between readings the mouse moves by a pixel and
// back at (mx, my), as a hand's would: the program draws after input events.
inline bool waitForMenu(const ScratchDir& dir, ProgramLayout& layout, const std::string& title, int mx, int my) {
    for (int attempt = 0; attempt < 150; ++attempt) {
        if (layout.load(dir.file("layout.txt")) &&
            (title.empty() ? !layout.has("menú") : layout.text("menú de") == title))
            return true;
        xdotool("mousemove " + std::to_string(mx + attempt % 2) + " " + std::to_string(my));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Clicks the middle of a menu-bar title until its menu shows open (or, with
// `closes`, until no menu is open); the layout then holds its entries.
inline bool clickMenuTitle(const ScratchDir& dir, ProgramLayout& layout, const std::string& title,
                           bool closes = false) {
    const WindowRect r = layout.rect("título " + title);
    if (r.empty()) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string at = std::to_string(r.centreX()) + " " + std::to_string(r.centreY());
        if (!xdotool("mousemove " + at + " click 1")) return false;
        if (waitForMenu(dir, layout, closes ? "" : title, r.centreX(), r.centreY())) return true;
    }
    return false;
}

// Opens the title's menu and clicks the entry (its label as the menu shows
// it), the pointer resting on it a moment first. False when the menu did
// not open or has no such entry in sight.
inline bool chooseMenuEntry(const ScratchDir& dir, ProgramLayout& layout, const std::string& title,
                            const std::string& entry) {
    if (!clickMenuTitle(dir, layout, title)) return false;
    const WindowRect r = layout.rect("entrada " + entry);
    if (r.empty()) return false;
    const std::string at = std::to_string(r.screenX(40)) + " " + std::to_string(r.centreY());
    if (!xdotool("mousemove " + at)) return false;
    pause(600);
    return xdotool("click 1");
}

// The L bracket typed with the pointer on the plan: "PL" through
// 0,0 80,0 80,10 10,10 10,60 0,60 and closed on its first corner, then
// extruded 40; the foot runs along x, the upright along y. Checks each step
// (call it through ASSERT_NO_FATAL_FAILURE).
inline void typeTheLBracket(const ScratchDir& dir, ProgramLayout& layout, const std::string& log) {
    const WindowRect plan = layout.rect("vista 0");
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(300);
    ASSERT_TRUE(startTool(log, "PL", "Polil\u00ednea")) << readWhole(log);
    for (const char* corner : {"0,0", "80,0", "80,10", "10,10", "10,60", "0,60", "0,0"}) {
        pause(300);
        typeLine(corner);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
    run("key Escape");
    ASSERT_NO_FATAL_FAILURE(extrudeTheOutline(dir, layout, log, "40"));
    run("key Escape");
    run("key Escape");
}

// On the L bracket: "RA" on the inner upright edge, clicked at (x, y) on
// the screen, radius 5; then "TAL" with the pointer on the plan, centre
// 60,5 on the foot, diameter 8, through. Checks each step (call it through
// ASSERT_NO_FATAL_FAILURE).
inline void roundTheInnerEdgeAndDrillTheFoot(ProgramLayout& layout, const std::string& log, int x, int y) {
    ASSERT_TRUE(startTool(log, "RA", "Redondear aristas")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(x, y));
    pause(1000);
    EXPECT_EQ(readWhole(log).find("No hay ninguna arista viva bajo el cursor."), std::string::npos) << readWhole(log);
    typeLine("5");
    ASSERT_TRUE(waitForText(log, "Redondeo de radio 5 mm en 1 arista.", 60)) << readWhole(log);
    run("key Escape");
    pause(500);

    const WindowRect plan = layout.rect("vista 0");
    run("mousemove " + std::to_string(plan.screenX(20)) + " " + std::to_string(plan.screenY(20)));
    pause(500);
    ASSERT_TRUE(startTool(log, "TAL", "Taladro")) << readWhole(log);
    typeLine("60,5");
    pause(800);
    typeLine("8");
    pause(800);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Taladro de 8 mm, pasante.", 60)) << readWhole(log);
    run("key Escape");
}

// "Vistas: alzado, planta y perfil…" from the Archivo menu with the dialog's
// option `option` clicked (e.g. "Escala: 1:2"), accepted; waits for the
// program to say `said` and for the sheet and its three windows. Checks
// each step (call it through ASSERT_NO_FATAL_FAILURE).
inline void placeTheThreeViews(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                               const std::string& option, const std::string& said = "Alzado, planta y perfil a ") {
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"));
    const std::string name = "di\u00e1logo opci\u00f3n " + option;
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) {
        return l.has(name) && l.has("di\u00e1logo bot\u00f3n Aceptar");
    }));
    const WindowRect chosen = layout.rect(name);
    ASSERT_TRUE(click(chosen.centreX(), chosen.centreY()));
    pause(500);
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, said)) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "l\u00e1minas" && l.namesStartingWith("ventana de l\u00e1mina ").size() == 3;
    }));
}

// The three views with hidden lines dashed.
inline void placeTheThreeViewsDashed(const ScratchDir& dir, ProgramLayout& layout, const std::string& log) {
    placeTheThreeViews(dir, layout, log, "L\u00edneas ocultas: A trazos");
}

// "Archivo → Exportar DXF de la lámina…", R2000, "Exportar", the file dialog
// answering beforehand; waits for "DXF R2000 exportado: <name>". Checks each
// step (call it through ASSERT_NO_FATAL_FAILURE).
inline void exportTheSheetAsR2000Dxf(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                                     const std::string& name) {
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar DXF de la l\u00e1mina\u2026"))
            << readWhole(dir.file("layout.txt"));
        asked = waitForLayout(dir, layout, 10, [](const ProgramLayout& l) {
            return l.has("di\u00e1logo opci\u00f3n Versi\u00f3n: R2000 (grosores y presentaciones)") &&
                   l.has("di\u00e1logo bot\u00f3n Exportar");
        });
    }
    ASSERT_TRUE(asked) << readWhole(dir.file("layout.txt"));
    const WindowRect r2000 = layout.rect("di\u00e1logo opci\u00f3n Versi\u00f3n: R2000 (grosores y presentaciones)");
    ASSERT_TRUE(click(r2000.centreX(), r2000.centreY()));
    pause(300);
    const WindowRect exportButton = layout.rect("di\u00e1logo bot\u00f3n Exportar");
    ASSERT_TRUE(clickUntilText(exportButton.centreX(), exportButton.centreY(), log, "DXF R2000 exportado: " + name))
        << readWhole(log);
}

// Where the points of a view land on the screen after "Ver → Zoom
// extensión": the view centres the part's box, which spans u0…u1 across and
// v0…v1 up in the view's plane, and fits it with a quarter to spare.
struct FittedView {
    double originX = 0, originY = 0, perMm = 0;
    int x(double u) const { return int(std::lround(originX + u * perMm)); }
    int y(double v) const { return int(std::lround(originY - v * perMm)); }
};

inline FittedView fittedView(const WindowRect& pane, double u0, double u1, double v0, double v1) {
    FittedView m;
    m.perMm = std::min(pane.height / ((v1 - v0) * 1.25), pane.width / ((u1 - u0) * 1.25));
    m.originX = pane.screenX() + pane.width / 2.0 - (u0 + u1) / 2 * m.perMm;
    m.originY = pane.screenY() + pane.height / 2.0 + (v0 + v1) / 2 * m.perMm;
    return m;
}

// From the sheets: the 3D model zoomed to everything, the face at a spot of
// a view ("vista 0" the plan, "vista 2" the right view; the view's middle
// unless `spot` gives the point from the view's rectangle) pushed or pulled
// by mm with "P" (`how` as pushFaceAt reads it), then back on the sheets and
// F5 until the log says the views were updated. Checks each step (call it
// through ASSERT_NO_FATAL_FAILURE).
inline void pushFaceInViewAndUpdate(
    const ScratchDir& dir, ProgramLayout& layout, const std::string& log, const std::string& view,
    const std::string& mm, const std::function<std::pair<int, int>(const WindowRect&)>& spot = {},
    const std::string& how = "") {
    run("key Escape");
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&view](const ProgramLayout& l) { return l.has(view); }));
    const WindowRect face = layout.rect(view);
    const auto [x, y] = spot ? spot(face) : std::pair{face.centreX(), face.centreY()};
    ASSERT_TRUE(pushFaceAt(log, x, y, mm, how)) << readWhole(log);
    const WindowRect paper = layout.rect("bot\u00f3n 2D");
    ASSERT_TRUE(clickUntilText(paper.centreX(), paper.centreY(), dir.file("layout.txt"), "espacio\tl\u00e1minas"));
    pause(500);
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
}
