#include "workspace/shell_settings.h"

#include "gfx/window.h"

const char* paneKindLabel(int kind) {
    switch (kind) {
        case 0: return "Superior";
        case 1: return "Frontal";
        case 2: return "Derecha";
        case 5: return "Trasera";
        case 6: return "Izquierda";
        default: return "";
    }
}

ShellSettings& shellSettings() {
    static ShellSettings settings;
    return settings;
}

namespace {
bool gQuitRequested = false;
}

bool quitRequested() { return gQuitRequested; }
// The frame that asked to quit ends by waiting for events when the loop was
// idle; an empty event wakes it at once, so the loop ends without waiting
// for the next key or mouse move.
void requestQuit() {
    gQuitRequested = true;
    gfx::wakeUp();
}

void forgetQuitRequest() { gQuitRequested = false; }
