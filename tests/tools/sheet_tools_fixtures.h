#pragma once

// The fixture of the sheet tools' tests: the tool framework's fixture with a
// sheets document in the stored space, the hooks of the space switch, the
// viewport dialog and the defaults menu recorded instead of connected, the
// defaults at their initial values and their file in the test's folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/document.h"
#include "sheets/defaults_file.h"
#include "tool_fixtures.h"
#include "app/sheets/defaults_file_menu.h"
#include "tools/paper/viewport_window_edit.h"
#include "tools/paper/viewport_window_tool.h"
#include "view/window_layout.h"
#include "workspace/spaces.h"
#include "app/commands/space_switch.h"

class SheetToolsTest : public ToolFrameworkTest {
protected:
    void SetUp() override {
        ToolFrameworkTest::SetUp();
        Document sheets;
        sheets.holdsSheets = true;
        resetSpaces(std::move(sheets));
        storedSpace().activeView = 4;
        viewUpdateSignature() = 0;
        viewSelection() = ViewSelection{};
        spaceSwitchHooks() = SpaceSwitchHooks{};
        spaceSwitchHooks().zoomExtents = [this](bool all) { zooms.push_back(all); };
        defaultsMenuHooks() = DefaultsMenuHooks{};
        defaultsMenuHooks().openPopup = [this](float x, float y, std::vector<PrefsItem> items) {
            popupX = x;
            popupY = y;
            popup = std::move(items);
        };
        viewportDialogHook() = [this](const ViewportDialog& d, ViewportDialogAnswer answer) {
            dialog = d;
            dialogAnswer = std::move(answer);
        };
        viewportChoices() = ViewportChoices{};
        setDefaultsPath(dir.file("predeterminados.cfg"));
        defaults() = Defaults{};
    }
    void TearDown() override {
        spaceSwitchHooks() = SpaceSwitchHooks{};
        defaultsMenuHooks() = DefaultsMenuHooks{};
        viewportDialogHook() = nullptr;
        viewportChoices() = ViewportChoices{};
        setDefaultsPath("");
        defaults() = Defaults{};
        viewSelection() = ViewSelection{};
        ToolFrameworkTest::TearDown();
    }
    std::vector<bool> zooms;
    std::vector<PrefsItem> popup;
    float popupX = -1, popupY = -1;
    ViewportDialog dialog;
    ViewportDialogAnswer dialogAnswer;
};

// The box of the sheet tests' models: 1000 × 500 × 300 mm at the origin.
inline Object sheetTestBox(Vec3 lo = {0, 0, 0}, Vec3 hi = {1000, 500, 300}) {
    Object o;
    o.isMesh = true;
    o.name = "Caja";
    for (int i = 0; i < 8; ++i)
        o.mesh.edit().vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    o.mesh.edit().triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return o;
}

// The sheets space showing the test box in one viewport window of 100 × 80
// (plan view, scale and target as a new window takes them).
class SheetWithViewportTest : public SheetToolsTest {
protected:
    void SetUp() override {
        SheetToolsTest::SetUp();
        modelDocument().add(sheetTestBox());
        switchSpace(true);
        windowId = addViewportWindow(newVpData(0), 100, 80, Vec3{20, 202, 0});
    }
    const VpData& record() const { return activeDocument().find(windowId)->extras->vp; }
    int32_t windowId = 0;
};
