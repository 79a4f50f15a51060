// The hooks the shell connects at start: the tool map reaches the help
// window, the top bar's tooltips carry the shortcuts in force.

#include <string>

#include "app/bars/top_bar.h"
#include "app/start/shell_hooks.h"
#include "help/glossary.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "ui/key_chords.h"
#include "ui/ui_prefs.h"

namespace {

struct ShellHooksTest : ::testing::Test {
    void SetUp() override {
        connectShellHooks();
        actionList() = actionTable({});
    }
    void TearDown() override {
        closeGlossary();
        actionList().clear();
    }
};

TEST_F(ShellHooksTest, ToolMapCellOpensTheHelpAtThatTool) {
    ASSERT_TRUE(toolMapWindowHooks().openHelpAt);
    toolMapWindowHooks().openHelpAt("Línea");
    EXPECT_TRUE(isGlossaryOpen());
    EXPECT_EQ(helpWindowState().search, "Línea");
}

TEST_F(ShellHooksTest, ToolMapSearchFoldsAccentsAndCaseAsTheHelpDoes) {
    ASSERT_NE(toolMapWindowHooks().fold, nullptr);
    // The map's own fallback folds ASCII letters only; the help's folding
    // also takes the accents off, so "Línea" and "LINEA" meet.
    EXPECT_EQ(toolMapWindowHooks().fold("Línea"), toolMapWindowHooks().fold("LINEA"));
    EXPECT_EQ(toolMapWindowHooks().fold("Extrusión"), foldForSearch("Extrusión"));
}

TEST_F(ShellHooksTest, TopBarTooltipsShowTheShortcutInForce) {
    const auto& label = topBarHooks().labelWithShortcut;
    ASSERT_TRUE(label);
    EXPECT_EQ(label("Nuevo", "nuevo"), "Nuevo  (Ctrl+N)");
    // A command without a shortcut, and an unknown one, keep the bare label.
    EXPECT_EQ(label("Zoom extensión: encuadra todo el modelo", "zoom_extension"),
              "Zoom extensión: encuadra todo el modelo");
    EXPECT_EQ(label("Algo", "no_existe"), "Algo");
}

}  // namespace
