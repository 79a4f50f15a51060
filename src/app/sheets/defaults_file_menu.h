#pragma once

// The menu "Predeterminados" and its popups: the templates' commands, the own
// scales, the scale-bar style and labels of new windows, the weight and line
// type of new layers, the text height of new sheets and the save form. Every
// choice changes the defaults record (sheets/defaults_file.h) and writes the
// file at once. Also the start-up step that reads the defaults, and the
// defaults that new documents take. Main thread only.
// The items are the shell's popup menu entries (app/dialogs/popup_menu.h);
// the template items run the template commands of this room.

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"

struct Document;

// The items of "Predeterminados", built anew each time the menu opens (the
// templates folder is read again first).
std::vector<MenuItem> prefsMenu();

// The four popups of the menu; each opens at (250, 28) × the UI scale.
std::vector<MenuItem> scaleBarStyleItems();
std::vector<MenuItem> windowLabelItems();
std::vector<MenuItem> layerStyleItems();
std::vector<MenuItem> textHeightItems();
// Opens the popup menu at the menu's place with those items.
void openDefaultsPopup(std::vector<MenuItem> items);

// Start-up: loads the sheet templates, then reads the defaults file once and
// gives the two documents of the start (the model and the sheets) the
// defaults of new documents.
void loadTemplatesAndDefaults();

// What new documents take from the defaults: the first layer's weight and
// line type, and for a sheets document its text height.
void applyDocumentDefaults(Document& doc);
