#pragma once

// The top bar under the menu bar: the switch between the 3D and 2D spaces,
// the file buttons, undo and redo, zoom extents and the line-weight switch,
// then the buttons of the space (view maximising and display modes in 3D;
// a quick PDF and the sheet templates in 2D); at the right end the theme,
// font and highlight-colour buttons. Drawn once per frame; keeps no state
// of its own. Main thread only.
//
// The file, undo, redo and zoom buttons run registered actions by id
// (workspace/actions.h): their tooltips show the action's shortcut in
// force, and a button whose action is not registered or may not run now is
// drawn disabled. The other buttons call the commands, menus and popup of
// the rooms below the bar directly.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bars/status_bar.h"
#include "app/commands/space_switch.h"
#include "gfx/types.h"

struct Document;

// Draws the bar in its rectangle of windowLayout() and runs what is clicked.
void drawTopBar();

// An icon button of [32] × [32] at the running x on the button row, its
// tooltip below it; x advances by [32] + [2]. True when clicked.
bool topBarButton(float& x, int icon, std::string_view tooltip, bool active, bool enabled = true);
// The buttons drawn in the last frame as lines of the layout file for the
// window checks: "botón <name>" and the rectangle, the name being the
// tooltip up to a colon or a parenthesis ("botón Nuevo", "botón Zoom
// extensión", "botón Tipo de letra").
const std::string& topBarLayoutText();

// The button of a registered action: its tooltip the label with the
// action's shortcut, enabled while `allowed` holds and the action may run;
// a click runs it by id. True when clicked.
bool topBarActionButton(float& x, int icon, const std::string& label, const char* actionId, bool allowed = true);

// A gap with a thin vertical line in it: x advances by [6] + [8].
void topBarDivider(float& x);

// The rectangles of the two segments of the space switch ("3D", "2D") for
// the current layout.
gfx::Rect spaceSwitchSegment(int space);

// The quick PDF: the sheets as "<project name>.pdf" beside the project
// (in the folder holding a single project file, in a project folder), with
// no question before an existing file is replaced. True when written:
// "Junto al proyecto — " and the summary in the status line; on failure
// "No se ha podido escribir el PDF (¿está abierto en otro programa?)." and
// an existing PDF stays as it was.
bool quickPdf();

// The theme after this one in the order claro → oscuro → cianotipo →
// cianotipo monocromo → claro.
int nextThemeNumber(int themeNumber);
