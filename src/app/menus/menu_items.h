#pragma once

// The item lists of the five menus of the menu bar ("Archivo", "Edición",
// "Ver", "Predeterminados", "Ayuda"), built anew each time a menu opens so
// that the enabled and ticked states reflect that moment: the space, the
// selection, the undo history, the settings. A row of a registered command
// names its action id (workspace/actions.h) and takes its label, shortcut
// text and enabled state from the registry, and runs it by id; a row whose
// action is not registered is shown disabled, never a row that silently
// does nothing. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"

// The exports of projected views (plan, elevation, profile, the three).
struct ViewExportHooks {
    std::function<void()> threeViews, planView, elevationView, profileView;
};

// What the menus depend on, gathered at the moment a menu opens (tests
// build it by hand).
struct MenuState {
    bool designingTemplate = false;
    bool sheets = false;              // the sheets space is active
    int selectionCount = 0;
    bool canUndo = false, canRedo = false;
    bool groupOpen = false;
    int sheetCount = 1;               // sheets of the sheets document
    bool hasGeneratedViews = false;   // the sheets hold a generated view or a placed window
    int saveForm = 0;                 // 1 single project file, 0 folder
    bool anyViewMaximised = false;
    int activeViewMode = 0;
    bool customWorkPlane = false;
    bool clipPlane = false;
    bool categoriesHidden = false;
    bool gizmo = true, sideButtonsOnTop = true, lineWeights = true, layerTransparency = true, grips = true;
    bool gridSnap = true, ortho = false, objectSnaps = true;
    bool custom3dBackground = false, customSheetBackground = false;
    bool updateNotices = true;
    // The shortcut text of an action id ("" none).
    std::function<std::string(const std::string&)> shortcutOf;
};

// The state of the program now.
MenuState currentMenuState();

// The items of menu 0 … 4 for that state; an index out of range gives an
// empty list.
std::vector<MenuItem> buildMenuItems(int menu, const MenuState& state);
// buildMenuItems(menu, currentMenuState()).
std::vector<MenuItem> menuItems(int menu);
