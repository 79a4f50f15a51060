#pragma once

// The fixture of the sheet tools' tests: the tool framework's fixture with a
// sheets document in the stored space, the viewport dialog recorded instead
// of connected, the popup menu closed, the defaults at their initial values
// and their file in the test's folder.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"

#include "model/document.h"
#include "sheets/defaults_file.h"
#include "tool_framework_fixtures.h"
#include "app/sheets/defaults_file_menu.h"
#include "tools/paper/viewport_window_edit.h"
#include "tools/paper/viewport_window_tool.h"
#include "view/window_layout.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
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
        popupMenu() = PopupMenu{};
        viewportDialogHook() = [this](const ViewportDialog& d, ViewportDialogAnswer answer) {
            dialog = d;
            dialogAnswer = std::move(answer);
        };
        viewportChoices() = ViewportChoices{};
        setDefaultsPath(dir.file("predeterminados.cfg"));
        defaults() = Defaults{};
    }
    void TearDown() override {
        popupMenu() = PopupMenu{};
        templateDesignState().active = false;
        viewportDialogHook() = nullptr;
        viewportChoices() = ViewportChoices{};
        setDefaultsPath("");
        defaults() = Defaults{};
        viewSelection() = ViewSelection{};
        ToolFrameworkTest::TearDown();
    }
    // Runs the step with every view given a pane of 640 × 480 and aimed far
    // away, and says whether the step fitted the shown view to the document
    // (its target came back from there). For steps that keep the panes.
    static bool fitsTheShownView(const std::function<void()>& step) {
        const Vec3 away{1e7, 1e7, 0};
        for (View& v : viewRecords()) {
            v.pane = {0, 0, 640, 480};
            v.target = away;
        }
        step();
        const View& shown = viewRecords()[sheetsActive() ? size_t(kSheetView) : size_t(viewSelection().activeView)];
        return std::fabs(shown.target.x - away.x) > 1;
    }
    // The windows of the current sheet in drawing order.
    static std::vector<std::shared_ptr<const Object>> windows() {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& o : activeDocument().objects)
            if (o->annot == AnnotViewport) out.push_back(o);
        return out;
    }
    // A window's frame on the paper: its lower left corner and its size.
    static void expectFrame(const Object& w, double x, double y, double width, double height) {
        EXPECT_NEAR(w.bounds.min.x, x, 1e-9) << w.extras->vp->name;
        EXPECT_NEAR(w.bounds.min.y, y, 1e-9) << w.extras->vp->name;
        EXPECT_NEAR(w.bounds.max.x - w.bounds.min.x, width, 1e-9) << w.extras->vp->name;
        EXPECT_NEAR(w.bounds.max.y - w.bounds.min.y, height, 1e-9) << w.extras->vp->name;
    }
    // The popup menu's entries and its place, as the last opening left them.
    const std::vector<MenuItem>& popup = popupMenu().items;
    const float& popupX = popupMenu().position.x;
    const float& popupY = popupMenu().position.y;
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
