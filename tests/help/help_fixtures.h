#pragma once

// The state a help test needs: the log in a fresh folder, the UI fonts at
// scale 1 on the recording back end (so texts have their real widths), the
// alias and action tables built as if every tool of the catalogue were
// registered, and everything put back when the test ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/shell_services.h"
#include "fresh_folder.h"
#include "gfx/recorder.h"
#include "help/glossary.h"
#include "help/help_layout.h"
#include "platform/log.h"
#include "ui/key_chords.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::useRecordingBackend();
        setUiScale(1);
        setLogFilePath(folder.file("Fendro.log"));
        loadDefaultFonts();
        std::vector<ToolListing> tools;
        for (const GlossaryEntry& e : glossaryEntries()) tools.push_back({e.name, 0});
        rebuildAliases("", tools);
    }
    void TearDown() override {
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
        aliasTable().clear();
        variantToolNames().clear();
        actionList().clear();
        setUiScale(1);
        releaseUiFonts();
        gfx::resetRecording();
        setLogFilePath("");
    }

    // The rows of a column that show a heading, a rule or a tool, as
    // "kind:text" ("H:Curvas", "R:", "T:Línea"), in order.
    static std::vector<std::string> outline(const HelpColumn& column) {
        std::vector<std::string> out;
        for (const HelpItem& item : column.items) {
            if (item.kind == HelpItemKind::Heading) out.push_back("H:" + item.text);
            if (item.kind == HelpItemKind::Rule) out.push_back("R:");
            if (item.kind == HelpItemKind::ToolHeading) out.push_back("T:" + item.text);
        }
        return out;
    }
    // The first row of that kind, or null.
    static const HelpItem* firstOf(const HelpColumn& column, HelpItemKind kind) {
        for (const HelpItem& item : column.items)
            if (item.kind == kind) return &item;
        return nullptr;
    }

    FreshFolder folder;
};
