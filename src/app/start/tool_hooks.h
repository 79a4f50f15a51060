#pragma once

// Points the tools' dialog and menu hooks at the shell's modal dialog, popup
// menu and view export. Start-up calls it once, after the tool sets are
// registered; until then the tools' dialogs and menus do nothing, which is
// what their tests rely on to answer them without a window.
void connectToolHooks();
