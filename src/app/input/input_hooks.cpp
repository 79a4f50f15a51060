/*
 * Queues button, key and character events as the window library reports them, and passes them on
 * to the callbacks that were in place before. takeFrameEvents then cuts one frame's share from the
 * front of the queue it is given, stopping where a click and typing meet or after an acting key.
 * Arrival order is what these cuts rest on, so events are appended at the back and erased from the
 * front.
 */
#include "app/input/input_hooks.h"

#include <cstddef>

#include "gfx/input.h"
#include "gfx/window.h"

namespace {

gfx::MouseButtonCallback gPreviousMouse = nullptr;
gfx::KeyCallback gPreviousKey = nullptr;
gfx::CharCallback gPreviousChar = nullptr;

// Keys that act on the text typed before them, so the typing after them
// belongs to a later frame.
bool actingKey(const InputEvent& e) {
    // Shift is not in the mask, so a shifted letter leaves the frame's typing open.
    if (e.mods & (gfx::kModControl | gfx::kModAlt | gfx::kModSuper)) return true;
    switch (e.code) {
        case gfx::kKeyEnter:
        case gfx::kKeyKpEnter:
        case gfx::kKeyEscape:
        case gfx::kKeyBackspace:
        case gfx::kKeyDelete:
        case gfx::kKeyTab:
            return true;
        default:
            return false;
    }
}

void queue(const InputEvent& e) {
    PendingInput& p = pendingInput();
    if (p.events.size() < kMaxPendingEvents) p.events.push_back(e);
}

}  // namespace

InputEvent buttonEvent(int button, bool press, float x, float y) {
    return InputEvent{InputEvent::Kind::Button, button, 0, press, x, y};
}
InputEvent keyEvent(int key, int mods) { return InputEvent{InputEvent::Kind::Key, key, mods, false, 0, 0}; }
InputEvent charEvent(std::uint32_t codepoint) {
    return InputEvent{InputEvent::Kind::Char, std::int32_t(codepoint), 0, false, 0, 0};
}

PendingInput& pendingInput() {
    static PendingInput pending;
    return pending;
}

void onMouseButtonEvent(int button, int action, int mods) {
    if (button >= 0 && button <= 2) {
        gfx::Vec2 at = gfx::mousePosition();
        queue(buttonEvent(button, action == gfx::kPress, at.x, at.y));
    }
    if (gPreviousMouse) gPreviousMouse(button, action, mods);
}

void onKeyEvent(int key, int scancode, int action, int mods) {
    if (action != gfx::kRelease) queue(keyEvent(key, mods));
    if (gPreviousKey) gPreviousKey(key, scancode, action, mods);
}

void onCharEvent(std::uint32_t codepoint) {
    // Zero and values past the last Unicode code point are not queued, but still reach the earlier
    // callback.
    if (codepoint != 0 && codepoint <= 0x10FFFF) queue(charEvent(codepoint));
    if (gPreviousChar) gPreviousChar(codepoint);
}

FrameEvents takeFrameEvents(std::vector<InputEvent>& queue, float radius) {
    FrameEvents out;
    bool typed = false;
    size_t taken = 0;
    for (; taken < queue.size(); ++taken) {
        const InputEvent& e = queue[taken];
        if (e.kind == InputEvent::Kind::Button) {
            if (e.press) {
                // A click after typing, or a second click elsewhere, is the
                // next frame's.
                if (typed) break;
                if (out.hasPress) {
                    const float dx = e.x - out.pressX, dy = e.y - out.pressY;
                    // Compares squares: with radius 5, a second press 3 across and 4 down gives 25
                    // and is taken, while 4 and 4 gives 32 and waits.
                    if (dx * dx + dy * dy > radius * radius) break;
                } else {
                    out.hasPress = true;
                    out.pressX = e.x;
                    out.pressY = e.y;
                }
            }
            // The button number is the index here, so it must be 0 to 2; onMouseButtonEvent queues
            // no others.
            ++(e.press ? out.presses : out.releases)[size_t(e.code)];
            continue;
        }
        // Typing after a click is the next frame's.
        if (out.hasPress) break;
        typed = true;
        if (e.kind == InputEvent::Kind::Char) {
            out.chars.push_back(std::uint32_t(e.code));
            continue;
        }
        out.keys.push_back(QueuedKey{e.code, e.mods});
        if (actingKey(e)) {
            // Counts the acting key as taken, since the break skips the loop's increment;
            // otherwise the next frame would get it again.
            ++taken;
            break;
        }
    }
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(taken));
    return out;
}

void installInputHooks() {
    if (!gfx::windowIsOpen()) return;
    // Installing twice must not chain a hook to itself.
    gfx::MouseButtonCallback mouse = gfx::setMouseButtonCallback(onMouseButtonEvent);
    // Getting our own hook back means it was already in place, so the callback saved earlier is
    // kept.
    if (mouse != onMouseButtonEvent) gPreviousMouse = mouse;
    gfx::KeyCallback key = gfx::setKeyCallback(onKeyEvent);
    if (key != onKeyEvent) gPreviousKey = key;
    gfx::CharCallback chr = gfx::setCharCallback(onCharEvent);
    if (chr != onCharEvent) gPreviousChar = chr;
}
