/*
 * Drives the map frame by frame with no real window. A test fills the global frame input, draws
 * once, then checks either the calls the recorder kept or the window's own state. Registry,
 * aliases, preferences, hooks and input are all globals that outlive a test object, so SetUp fills
 * them and TearDown must undo whatever a test could have changed. The map has to be opened by the
 * test itself, since SetUp leaves it closed.
 */
#pragma once

// The state a tool map window test needs: the log in a fresh folder, the UI
// fonts at scale 1 on the recording back end (so texts have their real
// widths), a small tool registry with its alias tables, and everything put
// back when the test ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fresh_folder.h"
#include "gfx/recorder.h"
#include "help/help_window.h"
#include "help/tool_map_export.h"
#include "help/tool_map_window.h"
#include "platform/dialogs.h"
#include "platform/log.h"
#include "ui/key_chords.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/tool_registry.h"

class ToolMapWindowTest : public ::testing::Test {
protected:
    static constexpr gfx::Size kWindow{1280, 760};

    void SetUp() override {
        rec = &gfx::useRecordingBackend();
        setUiScale(1);
        setLogFilePath(folder.file("Fendro.log"));
        loadDefaultFonts();
        buildTheme(false);
        toolRegistry().clear();
        // Group 9 holds variants: "Arco 3 puntos" goes under "Arco", while "Caja centro" has no
        // "Caja" here and is reported as a problem, as is "Suelta", whose group 12 has no section.
        // The map therefore counts 8 of these ten tools, and 48 with the forty below.
        const struct {
            const char* name;
            int group, icon, spaces;
        } tools[] = {{"Línea", 0, 1, 3},         {"Polilínea", 0, 2, 3},   {"Arco", 0, 3, 3},
                     {"Arco 3 puntos", 9, 4, 3}, {"Arco continuar", 9, 5, 3}, {"Línea longitud-ángulo", 9, 6, 3},
                     {"Mover", 4, 7, 1},         {"Texto", 6, 8, 2},        {"Caja centro", 9, 9, 1},
                     {"Suelta", 12, 10, 3}};
        for (const auto& t : tools) pushToolEntry({t.name, std::string("Descripción de ") + t.name, t.icon, t.group, {}, t.spaces});
        // Enough tools to make the list taller than its area, which the scrolling tests need.
        for (int i = 1; i <= 40; ++i)
            pushToolEntry({"Herramienta " + std::to_string(i), "Otra más", 10 + i, 5, {}, 3});
        sortToolRegistry();
        std::vector<ToolListing> listing;
        for (const ToolEntry& e : toolRegistry()) listing.push_back({e.name, e.group});
        rebuildAliases("", listing);
        // A user alias appears with an asterisk, so the map lists "L, LI*" for this tool.
        uiPrefs().userAliases.push_back({"LI", "Línea"});
        frameInput() = FrameInput{};
        uiDropFieldEdits();
    }
    void TearDown() override {
        closeMapa();
        closeGlossary();
        helpWindowState() = HelpWindowState{};
        toolMapWindowState() = ToolMapWindowState{};
        toolMapWindowHooks() = ToolMapWindowHooks{};
        toolMapExportHooks() = ToolMapExportHooks{};
        toolMapExportChoices() = ToolMapExportChoices{};
        setFileDialogHook({});
        uiDropFieldEdits();
        frameInput() = FrameInput{};
        toolRegistry().clear();
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
        aliasTable().clear();
        variantToolNames().clear();
        actionList().clear();
        setStatus("");
        releaseUiFonts();
        gfx::resetRecording();
        setLogFilePath("");
    }

    // One frame's input with the pointer at (x, y), as the frame loop sets it
    // while an overlay window is open (input layer 2).
    FrameInput& frame(float x, float y, bool press = false, std::vector<int> keys = {}) {
        // This is the global input itself, so a test can read clickTaken or the tooltip from it
        // after drawing.
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.reactLayer = 2;
        in.mouseX = x;
        in.mouseY = y;
        in.leftPressed = press;
        in.leftDown = press;
        in.keys = std::move(keys);
        return in;
    }
    void draw(float wheel = 0, bool ctrl = false) {
        // Only the latest draw stays recorded, so drewText never matches text from an earlier
        // frame.
        rec->clearCalls();
        drawMapa(kWindow, wheel, ctrl);
    }
    void idle(float wheel = 0, bool ctrl = false) {
        // This point lies inside the map's box, where the wheel scrolls the list.
        frame(600, 400);
        draw(wheel, ctrl);
    }
    void click(gfx::Rect r) {
        frame(r.x + r.width / 2, r.y + r.height / 2, true);
        draw();
    }
    bool drewText(const std::string& text) const {
        for (const gfx::RecordedCall& c : rec->find("drawText"))
            if (c.text == text) return true;
        return false;
    }
    // Clicks the search field and types the text into it.
    void typeSearch(const std::string& text) {
        // The click is skipped when the field already has the focus; the text is then replaced
        // whole, not appended, and the idle frame lets the map filter by it.
        if (textEdit().id != kMapSearchField) click(toolMapWindowGeometry(kWindow).searchField);
        textEdit().text = text;
        idle();
    }
    std::vector<std::string> shownTools() const {
        std::vector<std::string> out;
        // Reads the rows laid out by the last draw, in order.
        for (const ToolMapRow& row : toolMapWindowState().rows)
            for (const ToolMapCell& c : row.cells) out.push_back(c.tool->name);
        return out;
    }
    std::string log() const {
        std::ifstream in(folder.file("Fendro.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    FreshFolder folder;
    gfx::Recorder* rec = nullptr;
};
