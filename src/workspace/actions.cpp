/*
 * Keeps the registered commands in one list and looks up, checks and runs them by id. findAction
 * searches that list first, then builds an action for a tool id from the tool registry. runAction
 * starts from the same lookup but sends tool ids straight to activateToolInSpace and other ids
 * through actionAvailable.
 */
#include "workspace/actions.h"

#include <map>

#include "ui/ui_prefs.h"
#include "workspace/spaces.h"

namespace {

std::vector<Action>& registry() {
    static std::vector<Action> actions;
    return actions;
}

constexpr std::string_view kToolPrefix = "herramienta:";

bool isToolId(std::string_view id) { return id.substr(0, kToolPrefix.size()) == kToolPrefix; }

// The actions made for tools, kept so that the pointers findAction hands
// out stay valid; rebuilt from the registry entry each time it is asked.
std::map<std::string, Action, std::less<>>& toolActions() {
    static std::map<std::string, Action, std::less<>> actions;
    return actions;
}

}  // namespace

void registerAction(Action action) {
    // Comes first because the action is moved from below and its strings are still needed here.
    setCommandActionRow(ActionDef{action.id, action.label, action.defaultChords});
    for (Action& a : registry())
        if (a.id == action.id) {
            // Replacing in place keeps the action's position in the registration order.
            a = std::move(action);
            return;
        }
    // This may reallocate the list, so a pointer findAction gave for a registered action must not
    // be kept across it.
    registry().push_back(std::move(action));
}

const Action* findAction(std::string_view id) {
    for (const Action& a : registry())
        if (a.id == id) return &a;
    if (!isToolId(id)) return nullptr;
    const std::string name(id.substr(kToolPrefix.size()));
    const int index = findToolIndex(name);
    if (index < 0) return nullptr;
    const ToolEntry& entry = toolRegistry()[size_t(index)];
    Action& made = toolActions()[std::string(id)];
    made.id = std::string(id);
    made.label = entry.name;
    made.menuLabel.clear();
    made.spaces = entry.spaces;
    // The name is captured by value because the local string is gone by the time the action runs.
    made.run = [name] { activateToolInSpace(name); };
    return &made;
}

const std::vector<Action>& registeredActions() { return registry(); }

void clearActions() {
    registry().clear();
    toolActions().clear();
    resetCommandActionRows();
}

bool actionAvailable(const Action* action) {
    if (!action || !action->run) return false;
    if (!(action->spaces & (sheetsActive() ? kToolInSheets : kToolInModel))) return false;
    if (action->needsNoTool && activeTool()) return false;
    // The action's own condition is asked last, only after the space and tool checks have passed.
    return !action->enabled || action->enabled();
}

bool runAction(std::string_view id) {
    const Action* action = findAction(id);
    if (!action) return false;
    // A tool started in the other space says where it works.
    if (isToolId(id)) {
        // Skips actionAvailable, which would refuse a tool that belongs to the other space.
        activateToolInSpace(std::string(id.substr(kToolPrefix.size())));
        return true;
    }
    if (!actionAvailable(action)) return false;
    // Copied first: the action may register actions again.
    const std::function<void()> run = action->run;
    run();
    return true;
}

std::string actionShortcutText(std::string_view id) {
    // The list is searched first so that an unknown id gives an empty text.
    for (const ActionDef& a : actionList())
        if (a.id == id) return shortcutListText(id, actionList(), uiPrefs().shortcutOverrides, " / ");
    return {};
}

std::string labelWithShortcut(const std::string& label, std::string_view id) {
    std::string keys = actionShortcutText(id);
    return keys.empty() ? label : label + "  (" + keys + ")";
}
