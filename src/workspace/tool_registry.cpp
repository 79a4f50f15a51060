/*
 * Owns the single running tool and routes user input to it. Starting a tool, whether by index or
 * by handing one over, passes through cancelTool first, so the old tool and its command text,
 * preview and angle lock are gone before the new one's start runs. A tool ends itself only by
 * setting finished; it is deleted later, when dropFinishedTool looks at that flag. All of this
 * except the ended hook lives in one state object that the free functions share.
 */
#include "workspace/tool_registry.h"

#include <algorithm>

#include "platform/log.h"
#include "ui/tool_aliases.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

struct ToolState {
    std::vector<ToolEntry> registry;
    std::unique_ptr<Tool> active;
    // Survives cancelTool, which is what lets an empty Enter repeat a tool that has already ended.
    int lastIndex = -1;
    AngleLock lock;
    std::string commandText;
    // While this is empty, runToolByName falls back to defaultTypedInput.
    std::function<void(const std::string&)> typedInput;
};

ToolState& state() {
    // Built on the first call, so the registry exists whichever code registers an entry first.
    static ToolState s;
    return s;
}

// Until the typed-input parser exists: raw text to the tools that want it,
// any other line to the tool's own commands.
void defaultTypedInput(const std::string& line) {
    Tool* tool = activeTool();
    if (!tool) return;
    if (tool->wantsRawText()) {
        tool->onText(line);
        return;
    }
    if (!tool->onTextCommand(line)) setStatus("No entiendo «" + line + "».");
}

}  // namespace

std::vector<ToolEntry>& toolRegistry() { return state().registry; }

void pushToolEntry(ToolEntry entry) { state().registry.push_back(std::move(entry)); }

void sortToolRegistry() {
    // Stability matters: groups 2, 1, 2 become 1, 2, 2 with the two 2s still in registration
    // order. Sorting moves entries, so an index taken earlier may name another tool afterwards.
    std::stable_sort(state().registry.begin(), state().registry.end(),
                     [](const ToolEntry& a, const ToolEntry& b) { return a.group < b.group; });
}

int findToolIndex(const std::string& name) {
    const std::vector<ToolEntry>& r = state().registry;
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return int(i);
    return -1;
}

Tool* activeTool() { return state().active.get(); }
void tellToolSelectionChanged() {
    if (Tool* tool = activeTool()) tool->onSelectionChanged();
}
int lastToolIndex() { return state().lastIndex; }
AngleLock& angleLock() { return state().lock; }
std::string& commandText() { return state().commandText; }

std::function<void()>& toolEndedHook() {
    static std::function<void()> hook;
    return hook;
}

// Runs in full even when no tool is active, so the ended hook also fires when a tool is started
// from idle.
void cancelTool() {
    ToolState& s = state();
    // Cleared before the tool is deleted, so a destructor that reaches the
    // shell never finds itself active.
    std::unique_ptr<Tool> gone = std::move(s.active);
    gone.reset();
    s.commandText.clear();
    clearToolPreview(toolPreview());
    // The alignment tracking forgets the points of the tool that ended.
    if (toolEndedHook()) toolEndedHook()();
    s.lock = {};
}

bool dropFinishedTool() {
    Tool* tool = activeTool();
    if (!tool || !tool->finished) return false;
    cancelTool();
    return true;
}

void activateTool(int index) {
    ToolState& s = state();
    // A bad index returns before cancelTool, so the running tool carries on untouched.
    if (index < 0 || size_t(index) >= s.registry.size()) return;
    cancelTool();
    setStatus("");
    const ToolEntry& entry = s.registry[size_t(index)];
    // By now the previous tool is already gone; without a factory nothing replaces it and
    // lastIndex keeps its old value.
    if (!entry.factory) return;
    s.active = entry.factory();
    if (!s.active) return;
    s.active->name += entry.name;
    s.lastIndex = index;
    appendLog("Herramienta: " + entry.name);
    s.active->start();
    dropFinishedTool();
}

// Takes ownership. A null tool just leaves none active, and one that finishes inside start stays
// active until dropFinishedTool is called.
void setActiveTool(std::unique_ptr<Tool> tool) {
    cancelTool();
    setStatus("");
    state().active = std::move(tool);
    if (Tool* t = activeTool()) t->start();
}

void sendPointToTool(const Vec3& point, const Plane& plane) {
    // Released even when no tool is running, and before onPoint, so a lock set during that call
    // survives it.
    state().lock = {};
    if (Tool* tool = activeTool()) tool->onPoint(point, plane);
}

void activateToolInSpace(const std::string& name) {
    int index = findToolIndex(name);
    if (index < 0) return;
    const ToolEntry& entry = state().registry[size_t(index)];
    if (sheetsActive()) {
        // A bit test, so an entry with spaces = 3 passes in both spaces, while the default 1 gives
        // 1 & 2 = 0 and is refused here.
        if (entry.spaces & kToolInSheets) {
            activateTool(index);
            dropFinishedTool();
        } else {
            setStatus(entry.name + " solo está en el espacio 3D." +
                      (name == "Hélice" ? " En las láminas, usa Espiral." : ""));
        }
    } else if (entry.spaces & kToolInModel) {
        activateTool(index);
        dropFinishedTool();
    } else {
        setStatus(entry.name + " solo está en el espacio 2D.");
    }
}

void runToolByName() {
    ToolState& s = state();
    if (activeTool()) {
        if (!s.commandText.empty()) {
            // The line is taken out and the field emptied before the handler runs, so text the
            // handler puts there is not wiped afterwards.
            std::string line = std::move(s.commandText);
            s.commandText.clear();
            if (s.typedInput)
                s.typedInput(line);
            else
                defaultTypedInput(line);
        } else {
            activeTool()->onEnter();
        }
    } else if (!s.commandText.empty()) {
        std::string typed = std::move(s.commandText);
        s.commandText.clear();
        std::string name = resolveToolName(typed);
        if (name.empty() || findToolIndex(name) < 0)
            setStatus("No hay ninguna herramienta llamada «" + typed +
                      "». Los alias están en Ver → Alias y atajos de teclado.");
        else
            activateToolInSpace(name);
    } else if (s.lastIndex >= 0) {
        activateTool(s.lastIndex);
    }
    // Any branch above may have let the tool finish, for example in onEnter, so the check comes
    // once at the end.
    dropFinishedTool();
}

void setTypedInputHandler(std::function<void(const std::string&)> handler) { state().typedInput = std::move(handler); }
