/*
 * Keeps one settings record, built on first use, and a quit flag that stays set, and labels view
 * kinds, with an empty text for unlisted ones.
 */
#include "app/shell_settings.h"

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
void requestQuit() { gQuitRequested = true; }
