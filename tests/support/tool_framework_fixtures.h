#pragma once

// Small tools for testing the tool framework, and a fixture that gives each
// test an empty registry, fresh spaces, its own log and preferences file,
// and no running tool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "ui/tool_aliases.h"
#include "ui/ui_prefs.h"
#include "workspace/actions.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

// What happened to the test tools, in order ("start A", "point A", "delete A").
inline std::vector<std::string>& toolEvents() {
    static std::vector<std::string> events;
    return events;
}

// Takes points and keeps them; leaves every other operation at its default.
class PointTool : public Tool {
public:
    explicit PointTool(std::string tag = "P", bool finishAtStart = false) : tag_(std::move(tag)), finishAtStart_(finishAtStart) {}
    ~PointTool() override { toolEvents().push_back("delete " + tag_); }
    void start() override {
        toolEvents().push_back("start " + tag_);
        if (finishAtStart_) finished = true;
    }
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return "Punto"; }
    void onPoint(const Vec3& p, const Plane&) override {
        toolEvents().push_back("point " + tag_);
        points.push_back(p);
        if (hasBase) finished = true;
        base = p;
        hasBase = true;
    }
    bool basePoint(Vec3& out) override {
        if (hasBase) out = base;
        return hasBase;
    }
    void drawPreview(const Vec3& cursor, const Plane&, ToolPreview& out) override {
        if (hasBase) pushPreviewObject(out, {base, cursor}, PreviewLine::Open);
    }
    std::vector<Vec3> points;
    Vec3 base;
    bool hasBase = false;

private:
    std::string tag_;
    bool finishAtStart_;
};

// Only what every tool must define.
class MinimalTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::TypedInput; }
    std::string prompt() override { return "Nada que hacer"; }
};

// Needs two objects; counts how often it was applied.
class PairTool : public SelTool {
public:
    PairTool() {
        minCount = 2;
        selectionPrompt = "Selecciona dos fendros";
    }
    void apply() override { ++applied; }
    std::string promptAfter() override { return "Aplicado"; }
    int applied = 0;
};

inline ToolEntry testEntry(const std::string& name, int group, int spaces, bool finishAtStart = false) {
    return ToolEntry{name, "", 0, group,
                     [name, finishAtStart] { return std::make_unique<PointTool>(name, finishAtStart); }, spaces};
}

class ToolFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPreferencesPath(dir.file("Fendro.cfg"));
        cancelTool();
        toolRegistry().clear();
        resetSpaces(Document{});
        setStatus("");
        toolEvents().clear();
        // A test before that quit leaves no request to quit behind.
        forgetQuitRequest();
    }
    void TearDown() override {
        cancelTool();
        toolRegistry().clear();
        resetSpaces(Document{});
        setPreferencesPath("");
        aliasTable().clear();
        actionList().clear();
        clearActions();
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
    }
    // Registers the tools and builds the alias tables from them.
    void registerTools(std::vector<ToolEntry> entries) {
        for (ToolEntry& e : entries) pushToolEntry(std::move(e));
        sortToolRegistry();
        std::vector<ToolListing> listing;
        for (const ToolEntry& e : toolRegistry()) listing.push_back({e.name, e.group});
        rebuildAliases("", listing);
    }
    ScratchDir dir;
    LogToScratch log{dir};
};

// A curve object (two points on the current layer).
inline Object testCurve() {
    Object o;
    o.points = {{0, 0, 0}, {10, 0, 0}};
    return o;
}
