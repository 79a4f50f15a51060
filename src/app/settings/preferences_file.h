#pragma once

// Writing "Fendro.cfg": the whole file at once, from the shell's switches,
// the theme and accent colour, the UI font, the update-check settings, the
// view layout and the menus' record (aliases, shortcuts, toolbars,
// backgrounds), replaced atomically. Also the small settings commands of
// the menus, each of which saves at once. Main thread only.

#include <string>

#include "model/color.h"
#include "update/update_settings.h"
#include "workspace/shell_settings.h"

struct UiPrefs;

// The file's text: "tema" and "resalte" always, every other key only when
// it differs from its default, in the file's key order. A font path holding
// a line break cannot be stored on one line: then no font lines are written
// (the next start uses the embedded faces), and line breaks in the font's
// display name become blanks.
std::string preferencesText(const ShellSettings& settings, Color3 accent, const UpdateSettings& updates,
                            const UiPrefs& prefs);

// Writes the current preferences to the preferences file through an atomic
// replacement; false when it could not be written (the old file stays).
// Callers report nothing. (Declared for the other folders in
// shell_services.h.)
bool saveConfig();

// Settings commands of the menus; each flips its switch and saves.
void toggleGizmo();
void toggleSideButtons();
void toggleLineWeights();
void toggleLayerTransparency();
void toggleGrips();
// Also shows whether the automatic check is now on or off.
void toggleUpdateNotices();
// The answer of the reset dialog: button 1 ("Restablecer") empties the
// user's aliases, removed aliases and shortcuts, saves and says so.
void resetAliasesAndShortcuts(int button);
