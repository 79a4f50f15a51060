#pragma once

// The one window of the program with its OpenGL 3.3 context, the frame
// (begin, end, event polling or waiting), the clock and the mouse cursor.
// Main thread only, except wakeUp().

#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/types.h"

namespace gfx {

struct WindowConfig {
    std::string title = "Fendro";  // UTF-8
    int width = 1280, height = 760;
    bool resizable = true;
    bool vsync = true;
    bool msaa4x = true;
    bool visible = true;
    // The first frame goes straight into the window without multisampling
    // and multisampling starts with the second: the first frame then waits
    // for neither the multisampled buffers (some 31 MiB at 1280 × 760) nor
    // the driver's making of their resolve.
    bool firstFramePlain = false;
};

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Opens the window with a 3.3 core context (without forward compatibility,
// so line widths above 1 work) and installs the OpenGL back end. With
// msaa4x the frames are drawn into a 4x multisampled framebuffer and
// resolved into the window as each is presented; falls back to no
// multisampling when 4x is refused. On failure returns false with one
// Spanish sentence in msg; nothing stays open.
bool openWindow(const WindowConfig& cfg, std::string& msg);
// Called with a step's name as the opening of the window and each frame's
// end pass their steps ("sistema de ventanas", "ventana y contexto OpenGL",
// "sombreadores", "dibujo", "presentación"), for the program's start-up
// trace; null (the default) calls nothing. The steps of the window system
// and the driver are most of a start's time and are not otherwise seen.
void setStepHook(void (*hook)(const char* step));
// Closes the window and releases the context; the layer is headless again.
void closeWindow();
bool windowIsOpen();
// True once the user asked to close the window (its close button). Keys never
// close it.
bool windowShouldClose();
void setWindowShouldClose(bool close);

// The context's GL_VERSION text ("4.5 (Core Profile) Mesa 22.3.6" …), empty
// without a window; and its major and minor numbers (0, 0 without one).
std::string glVersionText();
void glVersionNumbers(int& major, int& minor);

void setWindowTitle(const std::string& utf8);
// Icons in preferred order (any formats; converted to RGBA).
void setWindowIcons(const std::vector<Image>& icons);
void setWindowMinimumSize(int width, int height);
void setWindowSize(int width, int height);
void setWindowPosition(int x, int y);
void maximizeWindow();
// Size of the monitor showing the window (its centre), else of the primary
// monitor; 0 x 0 when there is none.
Size monitorSize();
// The window's content scale (1.0 on a normal screen, 2.0 on a doubled one).
Vec2 contentScale();
Size windowSize();       // screen coordinates (mouse, scissor, 2D drawing)
Size framebufferSize();  // pixels
bool windowFocused();
// Whether the pointer is over the window's content area (true without a
// window).
bool pointerInWindow();

// Frame: beginFrame sets the 2D defaults over the window (render.h);
// endFrame flushes, presents the frame, then polls the events, or waits
// for one first when event waiting is on.
void beginFrame();
void endFrame();
void setEventWaiting(bool on);
// How many times an endFrame has begun to wait for events since the program
// started, and whether one is waiting now. Any thread: tests tell a loop at
// rest from a busy one by these rather than by the clock.
long eventWaitsBegun();
bool waitingForEvents();
// While waiting, wake after this many seconds even without an event (for
// work due at a time, such as the autosave); 0 or less waits for an event
// however long it takes.
void setEventWaitLimit(double seconds);
// Frames per second that endFrame keeps to when it does not wait (0 = no
// limit).
void setFrameRateLimit(int fps);
// Seconds since the window opened; 0 without a window.
double timeSeconds();
// Duration of the last frame in seconds.
double frameSeconds();
// Wakes an endFrame that waits for events. Safe from any thread while the
// window is open; does nothing otherwise.
void wakeUp();

// Mouse cursor shapes, numbered as the program's cursor requests are.
enum class Cursor : int {
    Default = 0, Arrow = 1, IBeam = 2, Crosshair = 3, PointingHand = 4,
    ResizeEW = 5, ResizeNS = 6, ResizeNWSE = 7, ResizeNESW = 8, ResizeAll = 9, NotAllowed = 10
};
void setCursor(Cursor shape);

// The image of the resize-all cursor (a four-way arrow), made here because
// the window library has no such standard cursor.
Image resizeAllCursorImage();

}  // namespace gfx
