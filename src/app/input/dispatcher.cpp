#include "app/input/dispatcher.h"

#include <algorithm>
#include <string_view>

#include "app/input/frame_input.h"
#include "app/input/typed_input.h"
#include "gfx/input.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "model/document.h"
#include "platform/utf8.h"
#include "ui/key_chords.h"
#include "ui/tool_aliases.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/actions.h"
#include "workspace/tool_registry.h"

namespace {

// Bytes the command line keeps: a tool name, alias or typed value; the text
// of a tool that wants raw text.
constexpr size_t kCommandTextLimit = 40;
constexpr size_t kRawTextLimit = 200;

bool hook(const std::function<bool()>& f) { return f && f(); }
void call(const std::function<void()>& f) {
    if (f) f();
}

bool hasKey(const std::vector<QueuedKey>& keys, int code) {
    return std::any_of(keys.begin(), keys.end(), [code](const QueuedKey& k) { return k.key == code; });
}
bool hasEnter(const std::vector<QueuedKey>& keys, bool withShift) {
    return std::any_of(keys.begin(), keys.end(), [withShift](const QueuedKey& k) {
        return (k.key == gfx::kKeyEnter || k.key == gfx::kKeyKpEnter) && (!withShift || (k.mods & gfx::kModShift));
    });
}

// The characters a tool name or alias may hold while it is typed, as they
// are kept (capitals); 0 for a character that is dropped.
std::uint32_t toolNameChar(std::uint32_t c, bool first) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= '0' && c <= '9') return first ? 0 : c;
    if (c >= 192 && c <= 254 && c != 215 && c != 247) return c >= 224 ? c - 32 : c;
    return 0;
}

bool typedValueChar(std::uint32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c > 191) return true;
    for (char k : std::string(".,-@<:+*/()_"))
        if (c == std::uint32_t(k)) return true;
    return false;
}

// A number typed with no tool active goes nowhere: the command line takes
// only tool names. Set when such a character was dropped, so that the Enter
// that follows explains instead of starting the last tool again; cleared by
// anything else typed, by Escape and by a running tool.
bool& numberWithoutTool() {
    static bool dropped = false;
    return dropped;
}

constexpr const char* kNumberWithoutTool =
    "Sin herramienta activa un número no va a ninguna parte: elige antes una herramienta (por ejemplo L e Intro) "
    "y escribe luego la medida.";

bool startsNumber(std::uint32_t c) {
    return (c >= '0' && c <= '9') || (c < 0x80 && std::string_view(".,-+@<").find(char(c)) != std::string_view::npos);
}

// The characters of the frame go to the command line.
void typeIntoCommandLine(const std::vector<std::uint32_t>& chars) {
    std::string& text = commandText();
    Tool* tool = activeTool();
    bool raw = tool && tool->wantsRawText();
    if (tool) numberWithoutTool() = false;
    for (std::uint32_t c : chars) {
        if (raw) {
            if (text.size() < kRawTextLimit) appendUtf8(text, c);
            continue;
        }
        if (c == ' ' || text.size() >= kCommandTextLimit) continue;
        if (!tool) {
            if (std::uint32_t kept = toolNameChar(c, text.empty())) {
                appendUtf8(text, kept);
                numberWithoutTool() = false;
            } else if (text.empty() && startsNumber(c)) {
                numberWithoutTool() = true;
                setStatus(kNumberWithoutTool);
            }
        } else if (typedValueChar(c)) {
            appendUtf8(text, c);
        }
    }
}

// Enter after a number typed with no tool: the number is gone and the last
// tool is not started again; the status says what to do. True when it was
// that Enter.
bool enterAfterNumberWithoutTool() {
    if (!numberWithoutTool()) return false;
    numberWithoutTool() = false;
    if (activeTool() || !commandText().empty()) return false;
    setStatus(kNumberWithoutTool);
    return true;
}

// A blank typed on the command line: the next word of a longer tool name
// ("Ventana de vista"), else what Enter does (start the tool typed, send the
// typed value to the running tool).
void spaceStep() {
    std::string& text = commandText();
    if (!activeTool() && !text.empty() && startsLongerToolName(text)) {
        if (text.back() != ' ') text += ' ';
        return;
    }
    if (enterAfterNumberWithoutTool()) return;
    runToolByName();
    dropFinishedTool();
}

void matchChords(const std::vector<QueuedKey>& keys) {
    const std::vector<ActionDef>& actions = actionList();
    const std::vector<ShortcutOverride>& overrides = uiPrefs().shortcutOverrides;
    for (const QueuedKey& k : keys) {
        KeyChord pressed = makeChord(k.key, k.mods);
        std::string match;
        for (const ActionDef& a : actions) {
            std::vector<KeyChord> chords = actionChords(a.id, actions, overrides);
            if (std::find(chords.begin(), chords.end(), pressed) != chords.end()) {
                match = a.id;
                break;
            }
        }
        // Copied out first: the action may rebuild the list.
        if (!match.empty()) runAction(match);
    }
}

}  // namespace

DispatcherHooks& dispatcherHooks() {
    static DispatcherHooks hooks;
    return hooks;
}

void deleteLastChar(std::string& text) {
    while (!text.empty()) {
        unsigned char removed = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (removed < 0x80 || removed > 0xBF) break;
    }
}

void escapeStep() {
    DispatcherHooks& h = dispatcherHooks();
    if (hook(h.popupOpen)) {
        call(h.closePopup);
        return;
    }
    if (activeTool()) {
        if (angleLock().on) {
            angleLock() = {};
            setStatus("Bloqueo de ángulo quitado.");
        } else {
            cancelTool();
            setStatus("Cancelado.");
        }
        return;
    }
    if (!commandText().empty()) {
        commandText().clear();
        return;
    }
    Document& doc = activeDocument();
    if (!doc.selection.empty()) {
        setStatus("");
        doc.selection.clear();
        tellToolSelectionChanged();
        return;
    }
    if (h.closeOpenGroup && h.closeOpenGroup()) {
        setStatus("Grupo cerrado.");
        return;
    }
    if (hook(h.workingInViewport)) {
        call(h.leaveViewport);
        return;
    }
    setStatus("");
}

void runCommandKeys(const std::vector<QueuedKey>& keys, FrameInput& in) {
    installTypedInput();
    DispatcherHooks& h = dispatcherHooks();
    const bool backspace = hasKey(keys, gfx::kKeyBackspace);
    auto drain = [&in] { in.chars.clear(); };

    if (hook(h.modalOpen)) {
        drain();
        return;
    }
    if (hook(h.isCapturingShortcut)) {
        drain();
        for (const QueuedKey& k : keys) {
            if (!hook(h.isCapturingShortcut)) break;
            if (h.captureShortcut) h.captureShortcut(makeChord(k.key, k.mods));
        }
        return;
    }
    if (!textEdit().id.empty()) {
        uiFieldKeys(in);
        return;
    }
    // The overlay windows (the tool map, the help, the keys editor): the
    // one open takes the typed characters, and Escape closes it.
    if (isMapaOpen() || isGlossaryOpen() || hook(h.keysEditorOpen)) {
        drain();
        if (hasKey(keys, gfx::kKeyEscape)) {
            if (isMapaOpen())
                closeMapa();
            else if (isGlossaryOpen())
                closeGlossary();
            else
                call(h.closeKeysEditor);
        }
        return;
    }
    if (!numberEdit().id.empty()) {
        uiFieldKeys(in);
        return;
    }
    if (h.layerRenameKeys && h.layerRenameKeys(keys, in.chars)) {
        drain();
        return;
    }

    // The command line. The characters are taken in the order typed: a blank
    // (the space key's own character) acts where it was typed, so the
    // letters typed after it in the same frame come after it.
    std::vector<std::uint32_t> chars = std::move(in.chars);
    drain();
    bool blankTyped = false;
    std::vector<std::uint32_t> run;
    for (std::uint32_t c : chars) {
        Tool* current = activeTool();
        if (c != ' ' || (current && current->wantsRawText())) {
            run.push_back(c);
            continue;
        }
        typeIntoCommandLine(run);
        run.clear();
        blankTyped = true;
        spaceStep();
    }
    typeIntoCommandLine(run);
    std::string& text = commandText();
    if (backspace && !text.empty()) deleteLastChar(text);
    if (hasKey(keys, gfx::kKeyEscape) && !hook(h.toolbarDragging)) {
        numberWithoutTool() = false;
        escapeStep();
    }

    Tool* tool = activeTool();
    const bool raw = tool && tool->wantsRawText();
    if (raw && hasEnter(keys, true)) {
        text += '\n';
        return;
    }
    if (hasEnter(keys, false)) {
        if (!enterAfterNumberWithoutTool()) {
            runToolByName();
            dropFinishedTool();
        }
    } else if (!blankTyped && !raw && hasKey(keys, gfx::kKeySpace)) {
        // A space key that typed no blank (held with a modifier).
        spaceStep();
    }
    if (activeTool() && activeTool()->wantsRawText()) return;
    matchChords(keys);
}

void runCommand() { runCommandKeys(keyQueue(), frameInput()); }
