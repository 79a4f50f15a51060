/*
 * Hands callers one shared string, created empty on the first call.
 */
#include "view/layout_notes.h"

std::string& panelLayoutNotes() {
    static std::string notes;
    return notes;
}
