#include "gfx/window.h"

#include <cmath>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "gfx/backend.h"
#include "gfx/gl_backend.h"
#include "gfx/input.h"
#include "gfx/pointer_presence.h"
#include "gfx/recorder.h"
#include "gfx/render.h"

namespace gfx {
namespace {

// The waits for events begun, and whether one is under way (any thread).
std::atomic<long> gWaitsBegun{0};
std::atomic<bool> gWaiting{false};

struct WindowState {
    GLFWwindow* window = nullptr;
    std::unique_ptr<Backend> backend;
    std::string glVersion;
    bool waiting = false;
    double waitLimit = 0;
    int targetFps = 0;
    double openTime = 0, frameStart = 0, lastFrame = 0;
    GLFWcursor* cursors[11] = {};
    Cursor cursor = Cursor::Default;
    // The window and framebuffer sizes as the window system last reported
    // them (through the size callbacks) or as last asked for: reading them
    // costs no round trip to the display server, which at start-up would
    // wait for all the server has still to do.
    Size windowPx, framebufferPx;
    // Samples a pixel the frames are drawn with, and whether the first frame
    // waits for multisampling (it is drawn plain while this is true).
    int sceneSamples = 0;
    bool plainFrame = false;
};

WindowState& ws() {
    static WindowState s;
    return s;
}

void (*gStepHook)(const char*) = nullptr;

void noteStep(const char* step) {
    if (gStepHook) gStepHook(step);
}

// Whether another thread may post to the window system. Set and cleared
// under the wake-up mutex, so a post never overlaps the closing of the
// window: a wake-up either finishes before the close begins or sees the
// window closed. The mutex is never destroyed, because a background thread
// may still post while the program ends.
bool windowOpen = false;
std::mutex& wakeMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

void keyCallback(GLFWwindow*, int key, int scancode, int action, int mods) {
    detail::dispatchKey(key, scancode, action, mods);
}
void buttonCallback(GLFWwindow*, int button, int action, int mods) { detail::dispatchMouseButton(button, action, mods); }
void charCallback(GLFWwindow*, unsigned int cp) { detail::onChar(cp); }
void cursorCallback(GLFWwindow*, double x, double y) { detail::onCursor(x, y); }
void cursorEnterCallback(GLFWwindow*, int entered) { detail::onCursorEnter(entered == GLFW_TRUE); }
void scrollCallback(GLFWwindow*, double dx, double dy) { detail::onScroll(dx, dy); }
void sizeCallback(GLFWwindow*, int w, int h) { ws().windowPx = {w, h}; }
void framebufferCallback(GLFWwindow*, int w, int h) { ws().framebufferPx = {w, h}; }

void updateSizes() {
    WindowState& s = ws();
    detail::setWindowSize(s.windowPx.width, s.windowPx.height, s.framebufferPx.width, s.framebufferPx.height);
    detail::glBackendFramebufferSize(*s.backend, s.framebufferPx.width, s.framebufferPx.height);
}

GLFWwindow* createWindow(const WindowConfig& cfg) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // Without forward compatibility Mesa keeps wide lines (glLineWidth > 1).
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_FALSE);
    // Multisampling is the back end's own framebuffer's (window.h): the
    // window itself has a single sample, so that its making and its first
    // presentation stay light.
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, cfg.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, cfg.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
    return glfwCreateWindow(std::max(cfg.width, 1), std::max(cfg.height, 1), cfg.title.c_str(), nullptr, nullptr);
}

// Standard cursors of GLFW 3.3; the others fall back to the arrow, except
// resize-all, which is drawn here.
int standardShape(Cursor c) {
    switch (c) {
        case Cursor::IBeam: return GLFW_IBEAM_CURSOR;
        case Cursor::Crosshair: return GLFW_CROSSHAIR_CURSOR;
        case Cursor::PointingHand: return GLFW_HAND_CURSOR;
        case Cursor::ResizeEW: return GLFW_HRESIZE_CURSOR;
        case Cursor::ResizeNS: return GLFW_VRESIZE_CURSOR;
        default: return GLFW_ARROW_CURSOR;
    }
}

// The GL driver libraries are unloaded by glfwTerminate, after which the few
// blocks they never free show up as leaks of an unknown module in sanitizer
// builds. Keeping them loaded until exit lets those blocks stay reachable.
void pinDriverLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libGLX_mesa") ||
                         std::strstr(name, "libglapi") || std::strstr(name, "libLLVM") ||
                         std::strstr(name, "libGLX.so") || std::strstr(name, "libGLdispatch")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

Image resizeAllCursorImage() {
    // 21 x 21, hot spot at the centre: a black four-way arrow with a white rim.
    Image img = makeImage(21, 21, kBlank);
    const Vec2 c{10.5f, 10.5f};
    for (int pass = 0; pass < 2; ++pass) {
        Color col = pass == 0 ? kWhite : kBlack;
        float grow = pass == 0 ? 1.0f : 0.0f;
        strokeImageLine(img, {c.x, 3.5f - grow}, {c.x, 17.5f + grow}, 1.0f + 2 * grow, col);
        strokeImageLine(img, {3.5f - grow, c.y}, {17.5f + grow, c.y}, 1.0f + 2 * grow, col);
        float h = 4.0f + grow, w = 4.0f + grow;
        fillImageTriangle(img, {c.x, 0.5f - grow / 2}, {c.x - w, h}, {c.x + w, h}, col);
        fillImageTriangle(img, {c.x, 20.5f + grow / 2}, {c.x - w, 21 - h}, {c.x + w, 21 - h}, col);
        fillImageTriangle(img, {0.5f - grow / 2, c.y}, {h, c.y - w}, {h, c.y + w}, col);
        fillImageTriangle(img, {20.5f + grow / 2, c.y}, {21 - h, c.y - w}, {21 - h, c.y + w}, col);
    }
    return img;
}

void setStepHook(void (*hook)(const char* step)) { gStepHook = hook; }

bool openWindow(const WindowConfig& cfg, std::string& msg) {
    WindowState& s = ws();
    if (s.window) {
        msg = "La ventana ya está abierta.";
        return false;
    }
    if (!glfwInit()) {
        msg = "No se ha podido iniciar el sistema de ventanas (¿hay pantalla?).";
        return false;
    }
    noteStep("sistema de ventanas");
    GLFWwindow* win = createWindow(cfg);
    if (!win) {
        glfwTerminate();
        msg = "No se ha podido abrir una ventana con OpenGL 3.3.";
        return false;
    }
    glfwMakeContextCurrent(win);
    noteStep("ventana y contexto OpenGL");
    pinDriverLibraries();
    std::string err;
    std::unique_ptr<Backend> be = detail::makeGlBackend(err);
    if (!be) {
        glfwDestroyWindow(win);
        glfwTerminate();
        msg = "No se ha podido preparar OpenGL: " + err;
        return false;
    }
    noteStep("sombreadores");
    s.window = win;
    s.backend = std::move(be);
    s.sceneSamples = cfg.msaa4x ? 4 : 0;
    s.plainFrame = cfg.firstFramePlain;
    detail::glBackendSceneSamples(*s.backend, s.plainFrame ? 0 : s.sceneSamples);
    const GLubyte* ver = glGetString(GL_VERSION);
    s.glVersion = ver ? reinterpret_cast<const char*>(ver) : "";
    glfwSwapInterval(cfg.vsync ? 1 : 0);
    glfwSetKeyCallback(win, keyCallback);
    glfwSetMouseButtonCallback(win, buttonCallback);
    glfwSetCharCallback(win, charCallback);
    glfwSetCursorPosCallback(win, cursorCallback);
    glfwSetCursorEnterCallback(win, cursorEnterCallback);
    glfwSetScrollCallback(win, scrollCallback);
    detail::resetInput();
    double mx = 0, my = 0;
    glfwGetCursorPos(win, &mx, &my);
    detail::onCursor(mx, my);
    detail::newInputFrame();
    glfwSetWindowSizeCallback(win, sizeCallback);
    glfwSetFramebufferSizeCallback(win, framebufferCallback);
    int w = 0, h = 0;
    glfwGetWindowSize(win, &w, &h);
    s.windowPx = {w, h};
    glfwGetFramebufferSize(win, &s.framebufferPx.width, &s.framebufferPx.height);
    detail::installBackend(s.backend.get(), w, h);
    updateSizes();
    detail::reset2D();
    s.openTime = glfwGetTime();
    s.frameStart = s.openTime;
    s.lastFrame = 0;
    s.cursor = Cursor::Default;
    {
        std::lock_guard<std::mutex> lock(wakeMutex());
        windowOpen = true;
    }
    return true;
}

void closeWindow() {
    WindowState& s = ws();
    if (!s.window) return;
    {
        std::lock_guard<std::mutex> lock(wakeMutex());
        windowOpen = false;
    }
    detail::installBackend(nullptr, 0, 0);
    s.backend.reset();
    for (GLFWcursor*& c : s.cursors)
        if (c) {
            glfwDestroyCursor(c);
            c = nullptr;
        }
    glfwDestroyWindow(s.window);
    s.window = nullptr;
    s.windowPx = s.framebufferPx = Size{};
    glfwTerminate();
    s.glVersion.clear();
    detail::resetInput();
}

bool windowIsOpen() { return ws().window != nullptr; }

bool windowShouldClose() { return ws().window && glfwWindowShouldClose(ws().window); }

void setWindowShouldClose(bool close) {
    if (ws().window) glfwSetWindowShouldClose(ws().window, close ? GLFW_TRUE : GLFW_FALSE);
}

std::string glVersionText() { return ws().glVersion; }

void glVersionNumbers(int& major, int& minor) {
    major = minor = 0;
    if (!ws().window) return;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
}

void setWindowTitle(const std::string& utf8) {
    // Recorded, so headless tests can count how often the title is set.
    detail::Note note("setWindowTitle", {}, utf8);
    if (ws().window) glfwSetWindowTitle(ws().window, utf8.c_str());
}

void setWindowIcons(const std::vector<Image>& icons) {
    if (!ws().window) return;
    std::vector<Image> rgba;
    std::vector<GLFWimage> list;
    for (const Image& img : icons) {
        if (img.empty()) continue;
        rgba.push_back(convertImage(img, PixelFormat::Rgba8));
    }
    for (Image& img : rgba) list.push_back({img.width, img.height, img.data.data()});
    glfwSetWindowIcon(ws().window, int(list.size()), list.empty() ? nullptr : list.data());
}

void setWindowMinimumSize(int width, int height) {
    if (ws().window) glfwSetWindowSizeLimits(ws().window, std::max(width, 1), std::max(height, 1), GLFW_DONT_CARE,
                                             GLFW_DONT_CARE);
}

void setWindowSize(int width, int height) {
    if (!ws().window) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    glfwSetWindowSize(ws().window, width, height);
    // Taken as granted until the window system says otherwise (a window
    // manager may give another size; its answer comes through the callbacks).
    // The framebuffer follows the window in the same proportion.
    WindowState& s = ws();
    if (s.windowPx.width > 0 && s.windowPx.height > 0) {
        s.framebufferPx = {int(std::lround(double(s.framebufferPx.width) * width / s.windowPx.width)),
                           int(std::lround(double(s.framebufferPx.height) * height / s.windowPx.height))};
    } else {
        s.framebufferPx = {width, height};
    }
    s.windowPx = {width, height};
    updateSizes();
}

void setWindowPosition(int x, int y) {
    if (ws().window) glfwSetWindowPos(ws().window, x, y);
}

void maximizeWindow() {
    if (ws().window) glfwMaximizeWindow(ws().window);
}

Size monitorSize() {
    if (!ws().window) return {};
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (!monitors || count <= 0) return {};
    int wx = 0, wy = 0, ww = 0, wh = 0;
    glfwGetWindowPos(ws().window, &wx, &wy);
    glfwGetWindowSize(ws().window, &ww, &wh);
    int cx = wx + ww / 2, cy = wy + wh / 2;
    GLFWmonitor* chosen = glfwGetPrimaryMonitor();
    for (int i = 0; i < count; ++i) {
        int mx = 0, my = 0;
        glfwGetMonitorPos(monitors[i], &mx, &my);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (mode && cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height) {
            chosen = monitors[i];
            break;
        }
    }
    const GLFWvidmode* mode = chosen ? glfwGetVideoMode(chosen) : nullptr;
    return mode ? Size{mode->width, mode->height} : Size{};
}

Vec2 contentScale() {
    if (!ws().window) return {1, 1};
    float x = 1, y = 1;
    glfwGetWindowContentScale(ws().window, &x, &y);
    return {x, y};
}

Size windowSize() { return ws().window ? ws().windowPx : Size{}; }

Size framebufferSize() { return ws().window ? ws().framebufferPx : Size{}; }

bool windowFocused() { return ws().window && glfwGetWindowAttrib(ws().window, GLFW_FOCUSED) == GLFW_TRUE; }

bool pointerInWindow() {
    // Without a window (headless) the pointer counts as inside.
    return !ws().window || glfwGetWindowAttrib(ws().window, GLFW_HOVERED) == GLFW_TRUE;
}

void beginFrame() {
    WindowState& s = ws();
    if (!s.window) return;
    updateSizes();
    detail::glBackendBeginSceneFrame(*s.backend);
    detail::reset2D();
}

void endFrame() {
    WindowState& s = ws();
    if (!s.window) return;
    flush();
    noteStep("dibujo");
    detail::glBackendResolveSceneFrame(*s.backend);
    glfwSwapBuffers(s.window);
    noteStep("presentación");
    if (s.plainFrame) {
        // The first frame is shown: the next ones are multisampled.
        s.plainFrame = false;
        detail::glBackendSceneSamples(*s.backend, s.sceneSamples);
    }
    if (!s.waiting && s.targetFps > 0) {
        double budget = 1.0 / s.targetFps, spent = glfwGetTime() - s.frameStart;
        if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
    }
    detail::newInputFrame();
    if (s.waiting) {
        gWaitsBegun.fetch_add(1);
        gWaiting.store(true);
        if (s.waitLimit > 0)
            glfwWaitEventsTimeout(s.waitLimit);
        else
            glfwWaitEvents();
        gWaiting.store(false);
    } else {
        glfwPollEvents();
    }
    double now = glfwGetTime();
    s.lastFrame = now - s.frameStart;
    s.frameStart = now;
    updateSizes();
}

void setEventWaiting(bool on) { ws().waiting = on; }
long eventWaitsBegun() { return gWaitsBegun.load(); }
bool waitingForEvents() { return gWaiting.load(); }
void setEventWaitLimit(double seconds) { ws().waitLimit = std::isfinite(seconds) ? seconds : 0; }
void setFrameRateLimit(int fps) { ws().targetFps = std::max(fps, 0); }

double timeSeconds() { return ws().window ? glfwGetTime() - ws().openTime : 0.0; }
double frameSeconds() { return ws().lastFrame; }

void wakeUp() {
    std::lock_guard<std::mutex> lock(wakeMutex());
    if (windowOpen) glfwPostEmptyEvent();
}

void setCursor(Cursor shape) {
    WindowState& s = ws();
    if (!s.window) return;
    int i = std::clamp(int(shape), 0, 10);
    if (shape == Cursor::Default) {
        glfwSetCursor(s.window, nullptr);
        s.cursor = shape;
        return;
    }
    if (!s.cursors[i]) {
        if (shape == Cursor::ResizeAll) {
            Image img = resizeAllCursorImage();
            GLFWimage gi{img.width, img.height, img.data.data()};
            s.cursors[i] = glfwCreateCursor(&gi, img.width / 2, img.height / 2);
        } else {
            s.cursors[i] = glfwCreateStandardCursor(standardShape(shape));
        }
    }
    glfwSetCursor(s.window, s.cursors[i]);
    s.cursor = shape;
}

}  // namespace gfx
