#pragma once

// The switch between the model space and the sheets, with what the shell
// does around the exchange of the two documents (workspace/spaces.h): the
// running tool, the popup menu and field edits are dropped, the views and
// the layout follow the space, the first entry fits the views. Main thread
// only.

#include <functional>

// The step of the switch that goes up to the right panel: an in-place
// rename of a layer is abandoned without committing it. Set at start-up;
// empty (skipped) until then.
struct SpaceSwitchHooks {
    std::function<void()> abandonLayerRename;
};
SpaceSwitchHooks& spaceSwitchHooks();

// Makes the sheets (true) or the model space (false) the active space.
// - Asking for the space already active changes nothing, except that asking
//   for the model while a viewport window is worked through ends that work
//   (the ordinary model views come back, the perspective pane active).
// - Asking for the model while a template is designed is refused with
//   "Estás diseñando una plantilla: guárdala o cancélala antes de ir al
//   espacio 3D." and changes nothing.
// - Otherwise the running tool is cancelled, the popup menu, a layer rename
//   and a panel field edit are dropped, and the spaces exchange roles whole
//   (moved, never copied; no undo step, no modified flag changes). The
//   sheets open in the sheet view, unmaximised; the model in its stored view
//   (the perspective pane for a stored index above 3). The first entry into
//   a space after start-up or after new documents fits its views. Entering
//   the sheets warns when old generated views no longer match the model,
//   re-attaches the dimensions anchored through windows, and after the work
//   through a window says "De vuelta en la lámina.".
void switchSpace(bool toSheets);
// switchSpace(false) and switchSpace(true): the actions of the menu entries
// "Espacio 3D (modelo)" and "Espacio 2D (lámina)".
void goToModelSpace();
void goToSheetSpace();
// The command word "espacio": ends the work through a window (back to the
// sheets) while there is one, else switches to the other space.
void toggleSpace();

// The actions of "Sección…" and "Corte…": from the sheets they first go to
// the model space, then a new section or cut tool becomes the active tool.
void startSectionTool();
void startCutTool();

