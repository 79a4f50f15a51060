/*
 * Queues mouse buttons, keys and typed characters as they arrive, then hands them out in portions
 * of one frame each. The three event functions append to the single pendingInput() and pass the
 * event on to the callback they replaced. The two take functions cut a portion from the front of
 * the caller's queue and leave the rest in order. Events arrive from the window library only once
 * installInputHooks has run with a window open.
 */
#include "app/input_hooks.h"

#include <cstddef>

#include "gfx/input.h"
#include "gfx/window.h"

namespace {

gfx::MouseButtonCallback gPreviousMouse = nullptr;
gfx::KeyCallback gPreviousKey = nullptr;
gfx::CharCallback gPreviousChar = nullptr;

// Keys that act on the text typed before them, so the typing after them
// belongs to a later frame.
bool actingKey(const TypedEvent& e) {
    if (e.codepoint != 0) return false;
    // Shift is left out of the mask, so Shift with a letter does not end the frame's typing.
    if (e.mods & (gfx::kModControl | gfx::kModAlt | gfx::kModSuper)) return true;
    switch (e.key) {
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

}  // namespace

PendingInput& pendingInput() {
    static PendingInput pending;
    return pending;
}

void onMouseButtonEvent(int button, int action, int mods) {
    PendingInput& p = pendingInput();
    // Other buttons, and events beyond the limit, are not queued but still reach the previous
    // callback.
    if (button >= 0 && button <= 2 && p.buttons.size() < kMaxPendingButtons) {
        gfx::Vec2 at = gfx::mousePosition();
        p.buttons.push_back(ButtonEvent{button, action == gfx::kPress, at.x, at.y});
    }
    if (gPreviousMouse) gPreviousMouse(button, action, mods);
}

void onKeyEvent(int key, int scancode, int action, int mods) {
    PendingInput& p = pendingInput();
    if (action != gfx::kRelease && p.typed.size() < kMaxPendingTyped) p.typed.push_back(TypedEvent{key, mods, 0});
    if (gPreviousKey) gPreviousKey(key, scancode, action, mods);
}

void onCharEvent(std::uint32_t codepoint) {
    PendingInput& p = pendingInput();
    // A codepoint of 0 marks a key event in this queue, so a zero character must not enter it.
    if (codepoint != 0 && codepoint <= 0x10FFFF && p.typed.size() < kMaxPendingTyped)
        p.typed.push_back(TypedEvent{0, 0, codepoint});
    if (gPreviousChar) gPreviousChar(codepoint);
}

FrameButtons takeFrameButtons(std::vector<ButtonEvent>& queue, float radius) {
    FrameButtons out;
    size_t taken = 0;
    for (; taken < queue.size(); ++taken) {
        const ButtonEvent& e = queue[taken];
        if (e.press && out.hasPress) {
            const float dx = e.x - out.pressX, dy = e.y - out.pressY;
            // With radius 4 and a first press at (10,10), a press at (12,10) gives 4 <= 16 and
            // joins it; one at (20,10) gives 100 > 16 and stays queued. The first press skips this
            // test, so a non-empty queue shrinks on each call.
            if (dx * dx + dy * dy > radius * radius) break;
        }
        if (e.press && !out.hasPress) {
            out.hasPress = true;
            out.pressX = e.x;
            out.pressY = e.y;
        }
        ++(e.press ? out.presses : out.releases)[size_t(e.button)];
    }
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(taken));
    return out;
}

FrameTyping takeFrameTyping(std::vector<TypedEvent>& queue) {
    FrameTyping out;
    size_t taken = 0;
    while (taken < queue.size()) {
        const TypedEvent& e = queue[taken++];
        if (e.codepoint != 0) {
            out.chars.push_back(e.codepoint);
            continue;
        }
        out.keys.push_back(QueuedKey{e.key, e.mods});
        if (actingKey(e)) break;
    }
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(taken));
    return out;
}

void installInputHooks() {
    if (!gfx::windowIsOpen()) return;
    // Installing twice must not chain a hook to itself.
    gfx::MouseButtonCallback mouse = gfx::setMouseButtonCallback(onMouseButtonEvent);
    if (mouse != onMouseButtonEvent) gPreviousMouse = mouse;
    gfx::KeyCallback key = gfx::setKeyCallback(onKeyEvent);
    if (key != onKeyEvent) gPreviousKey = key;
    gfx::CharCallback chr = gfx::setCharCallback(onCharEvent);
    if (chr != onCharEvent) gPreviousChar = chr;
}
