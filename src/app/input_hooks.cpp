#include "app/input_hooks.h"

#include "gfx/input.h"
#include "gfx/window.h"

namespace {

gfx::MouseButtonCallback gPreviousMouse = nullptr;
gfx::KeyCallback gPreviousKey = nullptr;

}  // namespace

PendingInput& pendingInput() {
    static PendingInput pending;
    return pending;
}

void onMouseButtonEvent(int button, int action, int mods) {
    if (button >= 0 && button <= 2) {
        PendingInput& p = pendingInput();
        if (action == gfx::kPress)
            ++p.presses[size_t(button)];
        else
            ++p.releases[size_t(button)];
    }
    if (gPreviousMouse) gPreviousMouse(button, action, mods);
}

void onKeyEvent(int key, int scancode, int action, int mods) {
    if (action != gfx::kRelease) pendingInput().keys.push_back(QueuedKey{key, mods});
    if (gPreviousKey) gPreviousKey(key, scancode, action, mods);
}

void installInputHooks() {
    if (!gfx::windowIsOpen()) return;
    // Installing twice must not chain a hook to itself.
    gfx::MouseButtonCallback mouse = gfx::setMouseButtonCallback(onMouseButtonEvent);
    if (mouse != onMouseButtonEvent) gPreviousMouse = mouse;
    gfx::KeyCallback key = gfx::setKeyCallback(onKeyEvent);
    if (key != onKeyEvent) gPreviousKey = key;
}
