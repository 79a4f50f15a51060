/*
 * Keeps the one hook set and forwards status text through it.
 */
#include "view/viewport_hooks.h"

ViewportHooks& viewportHooks() {
    static ViewportHooks hooks;
    return hooks;
}

void viewportStatus(const std::string& text) {
    const ViewportHooks& h = viewportHooks();
    if (h.status) h.status(text);
}
