#pragma once

// Registers the actions of the shell's commands (workspace/actions.h): undo
// and redo, the selection's edits (delete, group, ungroup, hide, isolate,
// show all, draw order, select all), zoom extents, the space switch, the
// imports, the sheets as wholes (new, duplicate, delete), the help windows,
// the tool map's export and the update check and About box.
void registerCommandActions();
