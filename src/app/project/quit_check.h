#pragma once

// The quit request: the window's close button, the menu's quit action and
// the answers of its own questions call it. Main thread only.

// Asks first about a sheet template being designed ("Plantilla sin
// terminar"), then about unsaved changes ("Cambios sin guardar"); when
// nothing is left to ask, deletes this instance's recovery files (unless the
// recovery offer was put off or the slot is not ours) and sets
// quitRequested. "Cancelar" keeps the program and the recovery files.
void tryQuit();
