#include "app/project/project_actions.h"

#include "app/project/project_commands.h"
#include "app/project/quit_check.h"
#include "workspace/actions.h"

void registerProjectActions() {
    auto ctrl = [](char c) { return makeChord(c, kModCtrl); };
    const std::int32_t both = kToolInModel | kToolInSheets;
    // id, label, menu label, default chords, spaces, waits for no tool, condition, run.
    const Action rows[] = {
        {"nuevo", "Proyecto nuevo", "", {ctrl('N')}, both, false, {}, newProjectCmd},
        {"abrir", "Abrir", "Abrir…", {ctrl('O')}, both, false, {}, openDoc},
        {"guardar", "Guardar", "", {ctrl('S')}, both, false, {}, saveProjectCmd},
        {"guardar_como", "Guardar como", "Guardar como…", {makeChord('S', kModCtrl | kModShift)}, both, false, {},
         saveProjectAsCmd},
        // Quitting from the keyboard, as desktop programs on this system do;
        // it goes through the same check as closing the window.
        {"salir", "Salir", "", {ctrl('Q')}, both, false, {}, tryQuit},
    };
    for (const Action& a : rows) registerAction(a);
}
