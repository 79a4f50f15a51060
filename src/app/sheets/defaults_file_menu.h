#pragma once

// The menu "Predeterminados" and its popups: the templates' commands, the own
// scales, the scale-bar style and labels of new windows, the weight and line
// type of new layers, the text height of new sheets and the save form. Every
// choice changes the defaults record (sheets/defaults_file.h) and writes the
// file at once. Also the start-up step that reads the defaults, and the
// defaults that new documents take. Main thread only.
//
// The shell's popup menus and the template commands are built elsewhere;
// until they are connected through defaultsMenuHooks() the items are built
// but no popup opens and the template items do nothing.

#include <functional>
#include <string>
#include <vector>

struct Document;

// One item of the menu or of a popup: what the shell's menu item holds.
struct PrefsItem {
    std::string label;
    std::function<void()> action;  // empty for a separator
    bool separator = false;
    bool ticked = false;
    bool enabled = true;
};

struct DefaultsMenuHooks {
    // Opens the shell's popup menu at a window point (pixels), no item hovered.
    std::function<void(float x, float y, std::vector<PrefsItem> items)> openPopup;
    // The sheet templates: read the folder again, how many there are, and the
    // three template commands.
    std::function<void()> loadTemplates;
    std::function<int()> templateCount;
    std::function<void()> newTemplateDialog;
    std::function<void()> editTemplateMenu;
    std::function<void()> deleteTemplateMenu;
    // True while a template is being designed.
    std::function<bool()> designingTemplate;
};
DefaultsMenuHooks& defaultsMenuHooks();

// The items of "Predeterminados", built anew each time the menu opens (the
// templates folder is read again first).
std::vector<PrefsItem> prefsMenu();

// The four popups of the menu; each opens at (250, 28) × the UI scale.
std::vector<PrefsItem> scaleBarStyleItems();
std::vector<PrefsItem> windowLabelItems();
std::vector<PrefsItem> layerStyleItems();
std::vector<PrefsItem> textHeightItems();
// Opens a popup at the menu's place through the hook.
void openDefaultsPopup(std::vector<PrefsItem> items);

// Start-up: loads the sheet templates, then reads the defaults file once and
// gives the two documents of the start (the model and the sheets) the
// defaults of new documents.
void loadTemplatesAndDefaults();

// What new documents take from the defaults: the first layer's weight and
// line type, and for a sheets document its text height.
void applyDocumentDefaults(Document& doc);
