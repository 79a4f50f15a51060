#pragma once

// Connects the shell's parts that reach each other through hooks: the view
// area and the dispatcher to the dialogs, menus, selection commands, view
// commands and bars. Each part keeps its hooks so that its tests run alone;
// the program connects them once at start.

// Fills the view-input and dispatcher hooks. Start-up calls it once, after
// the tools are registered.
void connectShellHooks();

// Empties every hook connectShellHooks fills, and only those: the hooks are
// kept for the whole run, so a test that connects them empties them again
// before the next test, which may lay the window out or dispatch without them.
void disconnectShellHooks();
