#pragma once

// Shared by the tests of typed input, the command line, the dispatcher and
// the view area: a tool that records what reaches it, and a fixture that
// gives each test fresh spaces, views, gestures, hooks, the help window
// and tool map closed and an empty command line on top of the tool
// framework's fixture.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/input/dispatcher.h"
#include "app/input/typed_input.h"
#include "app/input/view_input.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "tool_framework_fixtures.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_settings.h"

// A tool whose answers the test sets, recording points, numbers and texts.
class RecordingTool : public Tool {
public:
    PickMode pickMode() override { return mode; }
    std::string prompt() override { return promptText; }
    void onPoint(const Vec3& p, const Plane&) override { points.push_back(p); }
    bool onNumber(double v) override {
        numbers.push_back(v);
        return takesNumbers;
    }
    bool numberIsLength() override { return lengths; }
    bool basePoint(Vec3& out) override {
        if (base) out = *base;
        return base.has_value();
    }
    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (!axis) return false;
        origin = axis->first;
        direction = axis->second;
        return true;
    }
    bool wantsRawText() override { return raw; }
    void onText(const std::string& line) override { texts.push_back(line); }
    bool capturesMouse() override { return capture; }
    void onMouse(const View&, int viewIndex) override { mouseViews.push_back(viewIndex); }
    bool wantsBoxDrag() override { return boxes; }
    void onBox(const View&, const gfx::Rect& box, bool crossing, int mode) override {
        boxRects.push_back(box);
        boxCrossing.push_back(crossing);
        boxModes.push_back(mode);
    }

    PickMode mode = PickMode::Points;
    std::string promptText = "Punto";
    bool takesNumbers = false, lengths = true, raw = false, boxes = false, capture = false;
    std::optional<Vec3> base;
    std::optional<std::pair<Vec3, Vec3>> axis;
    std::vector<Vec3> points;
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::vector<gfx::Rect> boxRects;
    std::vector<bool> boxCrossing;
    std::vector<int> boxModes;
    std::vector<int> mouseViews;  // the view index of each onMouse, -1 over none
};

class InputTest : public ToolFrameworkTest {
protected:
    void SetUp() override {
        ToolFrameworkTest::SetUp();
        resetShellInput();
    }
    void TearDown() override {
        resetShellInput();
        setTypedInputHandler({});
        ToolFrameworkTest::TearDown();
    }
    static void resetShellInput() {
        cancelTool();
        setStatus("");
        commandText().clear();
        angleLock() = {};
        resetViewInput();
        dispatcherHooks() = {};
        closeGlossary();
        closeMapa();
        viewInputHooks() = {};
        viewSelection() = {};
        shellSettings().viewLayout = {};
        windowLayout() = {};
        viewRecords() = {};
        giveViewRecordsRoles({0, 1, 2});
        frameInput() = {};
        installTypedInput();
    }
    // Starts a recording tool and returns it (owned by the shell).
    RecordingTool& startRecordingTool() {
        auto tool = std::make_unique<RecordingTool>();
        RecordingTool& ref = *tool;
        setActiveTool(std::move(tool));
        return ref;
    }
};

inline void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}
