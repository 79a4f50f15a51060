// The hooks the shell connects at start: the top bar's tooltips carry the
// shortcuts in force, the help menu and the notice strip reach the update
// notice.

#include <string>

#include "app/bars/top_bar.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/dialogs/update_notice.h"
#include "app/menus/menu_items.h"
#include "app/start/shell_actions.h"
#include "app/start/shell_hooks.h"
#include "help/help_window.h"
#include "model/layer_palette.h"
#include "ui/key_chords.h"
#include "ui/ui_prefs.h"
#include "update/update_settings.h"
#include "view/view_frame.h"
#include "workspace/actions.h"

namespace {

struct ShellHooksTest : ::testing::Test {
    void SetUp() override {
        connectShellHooks();
        registerShellActions();
        actionList() = actionTable({});
    }
    void TearDown() override {
        disconnectShellHooks();
        closeGlossary();
        actionList().clear();
        clearActions();
    }
};

TEST_F(ShellHooksTest, TopBarTooltipsShowTheShortcutInForce) {
    const auto label = [](const std::string& text, const std::string& id) { return labelWithShortcut(text, id); };
    EXPECT_EQ(label("Nuevo", "nuevo"), "Nuevo  (Ctrl+N)");
    // A command without a shortcut, and an unknown one, keep the bare label.
    EXPECT_EQ(label("Zoom extensión: encuadra todo el modelo", "zoom_extension"),
              "Zoom extensión: encuadra todo el modelo");
    EXPECT_EQ(label("Algo", "no_existe"), "Algo");
}

TEST_F(ShellHooksTest, TheHelpMenuAndTheNoticeStripReachTheUpdateNotice) {
    resetModal();
    resetUpdateOffer();
    updateSettings() = UpdateSettings{};
    ASSERT_TRUE(runAction("acerca_de"));
    EXPECT_EQ(modal().title, "Fendro 0.8");
    resetModal();

    // An offer found by an automatic check reaches the layout's strip until
    // that version is dismissed (the strip's text and buttons: the status
    // bar's tests).
    ASSERT_TRUE(updateNoticeHook());
    EXPECT_FALSE(updateNoticeHook()());
    updapp::UpdateResult found;
    found.info.code = 2;
    found.info.version = "0.9";
    found.info.resumen = "Cotas";
    showUpdateResult(found);
    EXPECT_TRUE(updateNoticeHook()());
    EXPECT_FALSE(modalOpen());
    updateSettings().dismissedVersion = "0.9";
    EXPECT_FALSE(updateNoticeHook()());
    ASSERT_NE(findAction("buscar_actualizaciones"), nullptr);
    resetUpdateOffer();
    updateSettings() = UpdateSettings{};
}

}  // namespace
