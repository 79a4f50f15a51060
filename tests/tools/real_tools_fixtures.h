#pragma once

// A fixture for driving the tools the way the shell does: the registry
// filled by the real registration functions, fresh spaces, the log in a
// folder of the test's own, and helpers that start a tool by name and hand
// it points and typed numbers through the Tool interface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/input/typed_input.h"
#include "fresh_folder.h"
#include "model/document.h"
#include "platform/log.h"
#include "tools/tool_sets.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogFilePath(folder.file("Fendro.log"));
        cancelTool();
        toolRegistry().clear();
        registerToolSets();
        Document sheets;
        sheets.holdsSheets = true;
        resetSpaces(sheets);
        setStatus("");
    }
    void TearDown() override {
        cancelTool();
        toolRegistry().clear();
        resetSpaces(Document{});
        setStatus("");
        setLogFilePath("");
    }

    // Makes the sheets the active space.
    static void enterSheets() {
        if (!sheetsActive()) exchangeSpaces();
    }

    // Starts the registered tool of that name; fails the test when there is
    // none or it could not be created.
    static Tool* start(const std::string& name) {
        int index = findToolIndex(name);
        EXPECT_GE(index, 0) << name;
        activateTool(index);
        Tool* tool = activeTool();
        EXPECT_NE(tool, nullptr) << name;
        return tool;
    }

    // A click (or typed coordinates) on the world XY plane, or on the plane
    // given.
    static void point(Vec3 p, const Plane& plane = Plane{}) { sendPointToTool(p, plane); }

    // A lone number typed on the command line, read by the shell's own
    // reading of typed input (a length in the work unit when the tool says
    // so). Returns whether the tool took it: false when the shell answered
    // that no number, or no such text, is expected here.
    static bool number(double value) {
        if (!activeTool()) return false;
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        setStatus("");
        parseTypedLine(text);
        return statusText() != "Aquí no se espera un número suelto." && statusText().rfind("No entiendo", 0) != 0;
    }

    // The command line's Enter with the text typed.
    static void typeLine(const std::string& text) {
        commandText() = text;
        runToolByName();
    }

    // Starts a tool that acts on the selection at once: it is done and
    // dropped before it becomes the active tool.
    static void runOnce(const std::string& name) {
        activateTool(findToolIndex(name));
        EXPECT_EQ(activeTool(), nullptr) << name;
    }

    // The labels of the active tool's option buttons, in order.
    static std::vector<std::string> optionLabels() {
        std::vector<ToolOpt> opts;
        if (activeTool()) activeTool()->options(opts);
        std::vector<std::string> labels;
        for (const ToolOpt& o : opts) labels.push_back(o.label);
        return labels;
    }
    // Presses the active tool's option button whose label begins with the
    // text; fails the test when there is none.
    static void pressOption(const std::string& label) {
        std::vector<ToolOpt> opts;
        if (activeTool()) activeTool()->options(opts);
        for (ToolOpt& o : opts)
            if (o.label.rfind(label, 0) == 0) return o.action();
        ADD_FAILURE() << "no option " << label;
    }

    // The undo checkpoints of the active space.
    static size_t undoSteps() { return activeSpace().undoStack.size(); }

    static const Document& doc() { return activeDocument(); }
    static std::shared_ptr<const Object> lastObject() {
        return doc().objects.empty() ? nullptr : doc().objects.back();
    }

    FreshFolder folder;
};

inline void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
