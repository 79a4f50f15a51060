/*
 * Draws a window listing the actions and tools, and edits their aliases and shortcuts directly in
 * uiPrefs(), saving the configuration after a change. Each frame rebuilds the rows from the
 * current search, draws those that fit and handles their clicks while drawing. Aliases are typed
 * into text fields, whose callbacks apply them. A shortcut takes two steps: a click stores the
 * action's id in keysEditorState(), and a later key press, handed to captureShortcut, is assigned
 * to it. That state also carries the scroll position and the message line that reports outcomes.
 */
#include "app/dialogs/keys_editor.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/settings/preferences_file.h"
#include "gfx/input.h"
#include "gfx/shapes.h"
#include "gfx/window.h"
#include "ui/icon_button.h"
#include "ui/key_chords.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"

namespace {

// The window reacts on the layer of the modal windows; under an open
// dialog it reacts on none.
constexpr std::int32_t kEditorLayer = 2;
constexpr std::int32_t kNoLayer = -1;
constexpr int kRemoveIcon = 47;
constexpr std::int32_t kKeyEscape = 256;
// Left and right Shift, Ctrl, Alt and Super.
constexpr std::int32_t kFirstModifierKey = 340, kLastModifierKey = 347;
// Shared by the ids of all the text fields here, so that closing the window can recognise an edit
// as its own.
const std::string kFieldPrefix = "ke-";
const std::string kAliasFieldPrefix = "ke-a-";
// Does not begin with the alias prefix, so restoring the aliases leaves a search being typed
// alone.
const std::string kSearchField = "ke-filtro";

float px(float base) { return float(uiPx(base)); }

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The second text must already be folded; callers fold the search once and reuse it for every row.
bool containsFolded(const std::string& text, const std::string& folded) {
    return foldToBaseCapitals(text, false).find(folded) != std::string::npos;
}

void inform(const std::string& message, bool isError = false) {
    KeysEditorState& s = keysEditorState();
    s.message = message;
    // Written with every message, so a plain one clears the error colour of the one before.
    s.messageIsError = isError;
}

const ActionDef* findAction(const std::string& id) {
    for (const ActionDef& a : actionList())
        if (a.id == id) return &a;
    return nullptr;
}

// The text field being edited commits its text and loses the focus, as a
// press elsewhere would make it do.
void commitFieldEdit() {
    TextFieldEdit edit = textEdit();
    if (edit.id.empty()) return;
    // Cleared before the callback runs, so that the callback finds no field in edit. The copy
    // above keeps the text and the callback alive.
    textEdit() = TextFieldEdit{};
    if (edit.commit) edit.commit(edit.text);
}

void restoreShortcuts() {
    KeysEditorState& s = keysEditorState();
    uiPrefs().shortcutOverrides.clear();
    // Otherwise the next key pressed would still be assigned, right after the defaults came back.
    s.captureActionId.clear();
    saveConfig();
    inform("Atajos predeterminados restaurados (los de siempre).");
}

void restoreAliases() {
    // Both lists have to go: one holds the user's own aliases, the other the official ones that
    // were taken away.
    uiPrefs().userAliases.clear();
    uiPrefs().removedAliases.clear();
    // An alias field keeping the focus would show its old text.
    if (startsWith(textEdit().id, kAliasFieldPrefix)) textEdit() = TextFieldEdit{};
    saveConfig();
    inform("Alias oficiales restaurados; los propios se han quitado.");
}

// The geometry of the window in a window of the given size.
struct EditorLayout {
    float x = 0, y = 0, width = 0, height = 0;
    float tableX = 0, tableWidth = 0, aliasColumn = 0, shortcutColumn = 0;
    float headerTop = 0, lineY = 0, rowsTop = 0, rowHeight = 0;
    // At least one even in a tiny window, so the scroll arithmetic has a row to work with.
    int visibleRows = 1;
};

// With px at 1, a window of 1280 × 800 gives a panel of 900 × 660 at (190, 70), a table 852 wide
// from x 214 and a first row at y 190.
EditorLayout layoutEditor(gfx::Size win) {
    EditorLayout l;
    l.width = std::min(float(win.width) - px(40), px(900));
    l.height = std::min(float(win.height) - px(40), px(660));
    // Rounded down so that the panel starts on a whole pixel when the window and panel sizes
    // differ by an odd number.
    l.x = std::floor((float(win.width) - l.width) / 2);
    l.y = std::floor((float(win.height) - l.height) / 2);
    l.tableX = l.x + px(24);
    l.tableWidth = l.width - px(48);
    l.aliasColumn = l.tableX + 0.36f * l.tableWidth;
    l.shortcutColumn = l.tableX + 0.68f * l.tableWidth;
    l.headerTop = l.y + px(68) + px(26);
    l.lineY = l.headerTop + px(20);
    l.rowsTop = l.lineY + px(6);
    l.rowHeight = px(32);
    // The 96 at the bottom are kept for the message and the buttons. In the example above, 444
    // remain for rows of 32, so 13 whole rows fit.
    l.visibleRows = std::max(1, int((l.y + l.height - px(96) - l.rowsTop) / l.rowHeight));
    return l;
}

// One row of the table at its top; shortcut and alias edits happen here.
void drawRow(const EditorLayout& l, const KeysRow& row, float top, bool shaded) {
    KeysEditorState& s = keysEditorState();
    const Theme& t = theme();
    const gfx::Font& font = uiFont();
    // A heading has no cells, so it leaves before any field or click is handled.
    if (row.isHeader) {
        uiText(row.label, l.tableX, top + px(10), t.accent, uiFontBold());
        return;
    }
    if (shaded) uiRoundRect({l.tableX - px(6), top, l.tableWidth + px(12), l.rowHeight}, px(5), mixColor(t.panel, t.border, 0.25f));
    const float textY = top + (l.rowHeight - float(font.baseSize)) / 2;
    uiText(uiFitText(row.label, l.aliasColumn - px(12) - (l.tableX + px(4)), font), l.tableX + px(4), textY, t.text, font);

    // The alias cell: a field for a tool, a dash for a fixed action.
    if (row.isTool) {
        // Copied because the callback outlives the row: the edit keeps it across frames, while the
        // rows are rebuilt in each.
        const std::string name = row.key;
        uiTextField({l.aliasColumn, top + px(3), l.shortcutColumn - px(14) - l.aliasColumn, px(26)},
                    kAliasFieldPrefix + name, aliasesText(name), "sin alias", [name](const std::string& typed) {
                        AliasChange change = setToolAliases(name, typed);
                        // The change and the message are independent: a refusal can bring a
                        // message with nothing to save.
                        if (change.changed) saveConfig();
                        if (!change.message.empty()) inform(change.message, change.isError);
                    });
    } else {
        uiText("—", l.aliasColumn + px(8), textY, t.textFaint, font);
    }

    // The shortcut cell: a click starts or ends the capture of its action.
    const std::string id = row.isTool ? toolActionId(row.key) : row.key;
    // Tools take part through their action id, so one stored id is enough to say which row of
    // either section is waiting for a key.
    const bool captured = s.captureActionId == id;
    // Stops 40 before the table's right edge, leaving room for the remove button, which starts at
    // 32 from it.
    const gfx::Rect cell{l.shortcutColumn, top + px(3), l.tableX + l.tableWidth - px(40) - l.shortcutColumn, px(26)};
    // Noted for visible rows only, as the others are not drawn.
    s.layoutNotes += layoutRectLine("atajo celda " + id, cell);
    const bool hover = uiHover(cell);
    uiRoundRect(cell, px(5), captured ? t.accentTint : hover ? t.hover : t.panel);
    uiRoundRectOutline(cell, px(5), captured ? t.accent : t.border);
    const std::string chords = shortcutListText(id, actionList(), uiPrefs().shortcutOverrides);
    const gfx::Rect textBox{cell.x + px(8), cell.y, cell.width - px(12), cell.height};
    if (captured)
        uiTextFit("Pulsa la combinación…  (Esc: cancelar)", textBox, t.accent, font);
    else if (chords.empty())
        uiTextFit("—", textBox, t.textFaint, font);
    else
        uiTextFit(chords, textBox, t.text, font);
    FrameInput& in = frameInput();
    if (hover && in.leftPressed && !in.clickTaken) {
        in.clickTaken = true;
        // A field left in edit would compete with the capture for the keys. It goes before the
        // message below, which would otherwise be replaced by that of the alias.
        commitFieldEdit();
        if (captured) {
            // A second click on the same cell only stops waiting; the shortcut and the message
            // stay.
            s.captureActionId.clear();
        } else {
            // Overwrites the id of another row that was waiting, so one capture runs at a time.
            s.captureActionId = id;
            inform("Pulsa la combinación para «" + row.label +
                   "» (con Ctrl o Ctrl+Mayús, o una tecla F). Esc: cancelar.");
        }
    }

    // Without a shortcut there is nothing to remove, so the button is not offered.
    if (chords.empty()) return;
    if (iconButton({l.tableX + l.tableWidth - px(32), top + px(2), px(28), px(28)}, kRemoveIcon, false,
                   "Quitar el atajo", true, false, false, px(18))) {
        clearShortcut(id, uiPrefs().shortcutOverrides);
        saveConfig();
        inform(row.label + ": sin atajo.");
    }
}

}  // namespace

KeysEditorState& keysEditorState() {
    static KeysEditorState state;
    return state;
}

std::vector<KeysRow> keysEditorRows(const std::string& search) {
    const std::string folded = foldToBaseCapitals(search, false);
    const UiPrefs& prefs = uiPrefs();
    std::vector<KeysRow> rows;
    // Removes a heading that got no rows. When a search matches tools only, \"Acciones\" goes;
    // when nothing matches, both go and the list is empty, which the drawing uses to show its
    // sentence.
    auto closeSection = [&rows] {
        if (!rows.empty() && rows.back().isHeader) rows.pop_back();
    };
    rows.push_back({{}, "Acciones", false, true});
    // The action id of an empty tool name is the common beginning of the tools' ids.
    const std::string toolPrefix = toolActionId("");
    for (const ActionDef& a : actionList()) {
        // Tools have their own section below; without this they would be listed twice.
        if (startsWith(a.id, toolPrefix)) continue;
        if (!folded.empty() && !containsFolded(a.label, folded) &&
            !containsFolded(shortcutListText(a.id, actionList(), prefs.shortcutOverrides), folded))
            continue;
        rows.push_back({a.id, a.label, false, false});
    }
    closeSection();
    rows.push_back({{}, "Herramientas", false, true});
    for (const AliasDef& tool : aliasTable()) {
        // A tool is found by its name or its aliases, while an action is found by its label or its
        // shortcut.
        if (!folded.empty() && !containsFolded(tool.name, folded) && !containsFolded(aliasesText(tool.name), folded))
            continue;
        rows.push_back({tool.name, tool.name, true, false});
    }
    closeSection();
    return rows;
}

void openKeysEditor() {
    KeysEditorState& s = keysEditorState();
    s.open = true;
    s.captureActionId.clear();
    // The scroll and any capture start afresh, but the last search text is kept and filters the
    // list again.
    s.scrollRow = 0;
    closePopup();
    inform("Clic en un alias para cambiarlo (varios, separados por comas). Clic en un atajo y pulsa la combinación.");
}

bool isKeysEditorOpen() { return keysEditorState().open; }

bool isCapturingShortcut() {
    const KeysEditorState& s = keysEditorState();
    return s.open && !s.captureActionId.empty();
}

void closeKeysEditor() {
    KeysEditorState& s = keysEditorState();
    // A pending edit is dropped, not committed; kept, it would hold the focus for a field that is
    // no longer drawn.
    if (startsWith(textEdit().id, kFieldPrefix)) textEdit() = TextFieldEdit{};
    s.open = false;
    s.captureActionId.clear();
}

// True means the key was used up here, also when it cancels or is refused; false leaves it to the
// caller.
bool captureShortcut(std::int32_t key, std::int32_t mods) {
    if (!isCapturingShortcut()) return false;
    // A modifier alone keeps the capture waiting: for Ctrl+K, the Ctrl press returns here and the
    // K press makes the chord.
    if (key >= kFirstModifierKey && key <= kLastModifierKey) return true;
    KeysEditorState& s = keysEditorState();
    // Copied because the next line empties the stored id.
    const std::string id = s.captureActionId;
    // Every other key ends the capture, so after a refusal the cell has to be clicked again.
    s.captureActionId.clear();
    const ActionDef* action = findAction(id);
    if (!action || key == kKeyEscape) {
        inform("Sin cambios.");
        return true;
    }
    // Only the three low bits of the modifiers enter the chord: 18 becomes 2.
    const KeyChord chord = makeChord(key, mods & 7);
    const std::string label = action->label;
    // An empty text means the chord was assigned; otherwise it is the reason shown to the user,
    // and nothing is saved.
    const std::string refusal = assignShortcut(id, chord, actionList(), uiPrefs().shortcutOverrides);
    if (!refusal.empty()) {
        inform("No se ha cambiado: " + refusal, true);
        return true;
    }
    saveConfig();
    inform(label + ": " + chordText(chord) + ".");
    return true;
}

void drawKeysEditor() { drawKeysEditor(gfx::windowSize(), gfx::mouseWheel()); }

void drawKeysEditor(gfx::Size win, float wheel) {
    KeysEditorState& s = keysEditorState();
    // Cleared before the test for an open window, so a closed one leaves no stale rectangles.
    s.layoutNotes.clear();
    if (!s.open) return;
    FrameInput& in = frameInput();
    // Under an open dialog the window is still drawn but its widgets do not react. The layer is
    // set back at the end.
    in.layer = modalOpen() ? kNoLayer : kEditorLayer;
    const Theme& t = theme();
    const gfx::Font& font = uiFont();
    const gfx::Font& small = uiFontSmall();
    gfx::fillRect({0, 0, float(win.width), float(win.height)}, gfx::Color{20, 20, 18, 70});

    const EditorLayout l = layoutEditor(win);
    uiRoundRect({l.x, l.y + px(6), l.width, l.height}, px(12), gfx::Color{0, 0, 0, 30});
    uiRoundRect({l.x, l.y, l.width, l.height}, px(12), t.panel);
    uiText("Alias y atajos de teclado", l.x + px(24), l.y + px(20), t.text, uiFontBold());
    // The callback stores the text once committed; the filter below also reads it while it is
    // being typed.
    uiTextField({l.x + l.width - px(24) - px(230), l.y + px(16), px(230), px(28)}, kSearchField, s.searchText,
                "Buscar…", [](const std::string& text) { keysEditorState().searchText = text; });
    uiText("Alias: nombres cortos para la barra de comandos (se escriben y se pulsa Intro o Espacio). Atajos: "
           "combinaciones de teclas.",
           l.tableX, l.y + px(50), t.textDim, small);
    uiText("Se guardan al momento en Fendro.cfg, junto al programa, y valen para todos los proyectos.", l.tableX,
           l.y + px(68), t.textFaint, small);

    uiText("Herramienta o acción", l.tableX, l.headerTop, t.textDim, font);
    uiText("Alias", l.aliasColumn, l.headerTop, t.textDim, font);
    uiText("Atajo", l.shortcutColumn, l.headerTop, t.textDim, font);
    gfx::fillRect({l.tableX, l.lineY, l.tableWidth, std::max(1.0f, px(1))}, t.border);

    // The search in use: what is being typed while the field has the focus.
    const std::string search = textEdit().id == kSearchField ? textEdit().text : s.searchText;
    const std::vector<KeysRow> rows = keysEditorRows(search);
    const int count = int(rows.size());
    const int visible = l.visibleRows;
    const gfx::Rect area{l.tableX - px(6), l.rowsTop, l.tableWidth + px(12), float(visible) * l.rowHeight};
    // A wheel step of 1 moves 3 rows and 0.5 moves 1, while 0.3 moves none, as the fraction is cut
    // off. The finite test matters because converting an infinite value to an integer is
    // undefined.
    if (wheel != 0 && std::isfinite(wheel) && uiHover(area)) s.scrollRow -= int(std::trunc(wheel * 3));
    // Repeated every frame because the search can shorten the list: with 13 visible rows, 40 rows
    // allow a scroll up to 27, but 5 rows bring it back to 0.
    s.scrollRow = std::clamp(s.scrollRow, 0, std::max(0, count - visible));

    for (int i = s.scrollRow; i < count && i < s.scrollRow + visible; ++i)
        drawRow(l, rows[size_t(i)], l.rowsTop + float(i - s.scrollRow) * l.rowHeight, (i - s.scrollRow) % 2 == 0);
    // The test also keeps the divisor below above zero. With 40 rows, 13 visible and an area of
    // 416, the thumb is 135.2 high; at row 27 it starts 280.8 down and ends exactly at the bottom.
    if (count > visible) {
        const float areaHeight = area.height;
        const float thumb = areaHeight * float(visible) / float(count);
        const float top = l.rowsTop + float(s.scrollRow) * (areaHeight - thumb) / float(count - visible);
        uiRoundRect({l.tableX + l.tableWidth + px(8), top, px(4), thumb}, px(2), t.textFaint);
    }
    if (rows.empty())
        uiText("Nada coincide con «" + search + "».", l.tableX, l.rowsTop + px(8), t.textDim, font);

    uiText(uiFitText(s.message, l.tableWidth, small), l.tableX, l.y + l.height - px(86),
           s.messageIsError ? gfx::Color{200, 45, 40, 255} : t.textDim, small);

    // The buttons from the right; their actions run once all is drawn.
    const char* labels[] = {"Cerrar", "Restaurar atajos predeterminados", "Restaurar alias oficiales"};
    int pressed = -1;
    float right = l.x + l.width - px(24);
    for (int b = 0; b < 3; ++b) {
        // A short label still gets a button 92 wide; each button then moves the right edge for the
        // next one.
        const float w = std::max(uiTextWidth(labels[b], font) + px(30), px(92));
        if (uiButton({right - w, l.y + l.height - px(56), w, px(32)}, labels[b], b == 0)) pressed = b;
        right -= w + px(8);
    }
    // Whatever press no widget took stays with the window: nothing behind
    // it reacts, and the window stays open.
    if (in.leftPressed && in.layer == in.reactLayer) in.clickTaken = true;
    // Whatever is drawn after this window belongs to the base layer again.
    in.layer = 0;

    // Run after the drawing, so no row is drawn from half-changed state; a single index means one
    // action at most.
    if (pressed == 0) closeKeysEditor();
    if (pressed == 1) restoreShortcuts();
    if (pressed == 2) restoreAliases();
}

void confirmResetAliases() {
    // Opening the dialog resets nothing: the pressed button is passed to resetAliasesAndShortcuts,
    // which acts on it.
    openModal("Restablecer alias y atajos",
              "Se quitan los alias propios (y vuelven los oficiales que se hubieran quitado)\n"
              "y todos los atajos de teclado vuelven a los de siempre.",
              {"Cancelar", "Restablecer"},
              [](int button, const std::vector<Modal::Row>&) { resetAliasesAndShortcuts(button); });
}
