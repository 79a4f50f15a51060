// The one road from a key, a menu row and a button to a command: every
// registered action is reached by its chord, by its menu row and, where it
// has one, by its top-bar button, and each of them runs that same action
// once, in the spaces the action works in and in neither other.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "action_fixtures.h"
#include "app/input/dispatcher.h"
#include "app/menus/menu_items.h"
#include "bars_fixtures.h"
#include "ui/key_chords.h"
#include "ui/ui_prefs.h"

namespace {

// The top-bar buttons of actions, by the name the layout file gives them.
const std::map<std::string, std::string> kButtons = {
    {"nuevo", "Nuevo"},       {"abrir", "Abrir…"},     {"guardar", "Guardar"},
    {"deshacer", "Deshacer"}, {"rehacer", "Rehacer"}, {"zoom_extension", "Zoom extensión"},
};

class ActionTable : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        dispatcherHooks() = {};
        // Every registered action counts its runs instead of running.
        const std::vector<Action> actions = registeredActions();
        for (const Action& a : actions) {
            Action counted = a;
            counted.run = [this, id = a.id] { ++runs[id]; };
            registerAction(counted);
        }
        actionList() = actionTable({});
        // The actions without a default chord get one, as a user would in
        // the keys editor: Ctrl or Ctrl+Mayús with a digit.
        std::vector<KeyChord> spare;
        for (int mods : {kModCtrl, kModCtrl | kModShift})
            for (char digit = '0'; digit <= '9'; ++digit) spare.push_back(makeChord(digit, mods));
        size_t next = 0;
        for (const Action& a : registeredActions())
            if (actionChords(a.id, actionList(), uiPrefs().shortcutOverrides).empty()) {
                ASSERT_LT(next, spare.size());
                ASSERT_EQ(assignShortcut(a.id, spare[next++], actionList(), uiPrefs().shortcutOverrides), "")
                    << a.id;
            }
    }
    void TearDown() override {
        if (sheetsActive()) exchangeSpaces();
        dispatcherHooks() = {};
        BarsTest::TearDown();
    }

    // The state under which every menu row of an action is offered.
    static MenuState fullState() {
        MenuState s;
        s.sheets = sheetsActive();
        s.selectionCount = 2;
        s.canUndo = s.canRedo = true;
        s.sheetCount = 2;
        s.hasGeneratedViews = true;
        s.shortcutOf = [](const std::string& id) { return actionShortcutText(id); };
        return s;
    }
    void pressChord(KeyChord chord) {
        FrameInput& in = frameInput();
        in = FrameInput{};
        runCommandKeys({QueuedKey{chordKey(chord), chordMods(chord)}}, in);
    }
    // Clicks the top-bar button of that name; false when it is not drawn.
    bool clickButton(const std::string& name) {
        frame(0, 0);
        drawTopBar();
        std::istringstream lines(topBarLayoutText());
        std::string line;
        while (std::getline(lines, line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || line.substr(0, tab) != "botón " + name) continue;
            gfx::Rect r;
            std::istringstream(line.substr(tab + 1)) >> r.x >> r.y >> r.width >> r.height;
            frameAt(r, true);
            drawTopBar();
            return true;
        }
        return false;
    }

    std::map<std::string, int> runs;
};

TEST_F(ActionTable, EveryActionIsReachedByItsChordItsMenuRowAndItsButtonInItsSpaces) {
    ASSERT_GE(registeredActions().size(), 19u);
    // The undo and redo buttons are offered with steps on both stacks.
    for (int space = 0; space < 2; ++space) {
        if (sheetsActive() != (space == 1)) exchangeSpaces();
        layout();
        activeSpace().undoStack.assign(1, Document{});
        activeSpace().redoStack.assign(1, Document{});
        const bool sheets = space == 1;
        const MenuState state = fullState();
        std::vector<MenuItem> rows;
        for (int menu = 0; menu < 5; ++menu)
            for (MenuItem& m : buildMenuItems(menu, state)) rows.push_back(std::move(m));
        for (const Action& a : registeredActions()) {
            SCOPED_TRACE(a.id + (sheets ? " in the sheets" : " in the model"));
            const bool works = a.spaces & (sheets ? kToolInSheets : kToolInModel);
            runs.clear();
            const std::vector<KeyChord> chords = actionChords(a.id, actionList(), uiPrefs().shortcutOverrides);
            ASSERT_FALSE(chords.empty());
            pressChord(chords.front());
            EXPECT_EQ(runs[a.id], works ? 1 : 0) << "chord " << chordText(chords.front());

            int found = 0;
            for (const MenuItem& m : rows) {
                if (m.actionId != a.id) continue;
                ++found;
                EXPECT_EQ(m.enabled, works) << "menu row " << m.label;
                EXPECT_EQ(m.shortcut, actionShortcutText(a.id)) << "menu row " << m.label;
                if (m.enabled) m.action();
            }
            EXPECT_GE(found, 1) << "no menu row";
            EXPECT_EQ(runs[a.id], works ? 1 + found : 0) << "menu rows";

            const auto button = kButtons.find(a.id);
            if (button != kButtons.end()) {
                ASSERT_TRUE(clickButton(button->second));
                EXPECT_EQ(runs[a.id], works ? 2 + found : 0) << "button " << button->second;
            }
            // Nothing else ran.
            int all = 0;
            for (const auto& [id, count] : runs) all += count;
            EXPECT_EQ(all, runs[a.id]);
        }
    }
}

// The ids of a keys file saved before the commands were registered keep
// their rows: the same labels and default chords, in the same order.
TEST_F(ActionTable, TheKeysFilesIdsKeepTheirMeaning) {
    clearActions();
    const std::vector<ActionDef> before = commandActionRows();
    ASSERT_EQ(before.size(), 19u);
    registerShellActions();
    const std::vector<ActionDef>& after = commandActionRows();
    ASSERT_GE(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].label, before[i].label) << before[i].id;
        EXPECT_EQ(after[i].defaultChords, before[i].defaultChords) << before[i].id;
        EXPECT_NE(findAction(before[i].id), nullptr) << before[i].id;
    }
    // A chord saved for "guardar" still saves.
    int saves = 0;
    ASSERT_TRUE(replaceActionRun("guardar", [&] { ++saves; }));
    UiPrefs prefs = uiPrefs();
    int alt = 0;
    actionList() = actionTable({});
    ASSERT_EQ(readUiPrefs("atajo=guardar|F7\n", prefs, actionList(), barNames(), alt), 0);
    uiPrefs().shortcutOverrides = prefs.shortcutOverrides;
    pressChord(makeChord(296, 0));
    EXPECT_EQ(saves, 1);
}

}  // namespace
