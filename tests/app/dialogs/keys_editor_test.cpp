#include "app/dialogs/keys_editor.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/startup_preferences.h"
#include "app_test_support.h"
#include "dialog_test_support.h"
#include "ui/key_chords.h"
#include "ui/tool_aliases.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"

namespace {

constexpr std::int32_t kCtrl = 2, kAlt = 4;
constexpr std::int32_t kLeftControl = 341, kEscape = 256, kF2 = 291;

// In the 800 × 600 window at scale 1 the editor is 760 × 560 at (20, 20):
// the table runs from x 44, 712 wide (alias column at 300.32, shortcut
// column at 528.16), its rows start at y 140, 32 high, ten in sight; the
// buttons' tops are at 524 and "Cerrar" ends at x 756.
constexpr float kRowsTop = 140, kRowHeight = 32, kAliasX = 310, kShortcutX = 600, kRemoveX = 738;
constexpr float kButtonsMiddle = 540, kCerrarRight = 756;

float rowMiddle(int row) { return kRowsTop + float(row) * kRowHeight + 16; }

class KeysEditorTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        setLogFilePath(dir.file("Fendro.log"));
        setPreferencesPath(prefsPath);
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
        keysEditorState() = KeysEditorState{};
        textEdit() = TextFieldEdit{};
        rebuildAliases("", {{"Línea", 0}, {"Caja", 3}});
    }
    void TearDown() override {
        closeKeysEditor();
        keysEditorState() = KeysEditorState{};
        textEdit() = TextFieldEdit{};
        uiPrefs() = UiPrefs{{}, {}, {}, defaultBars(barNames()), {}};
        aliasTable().clear();
        actionList().clear();
        setPreferencesPath("");
        setLogFilePath("");
        DialogTest::TearDown();
    }
    // One frame of the editor with the mouse at (x, y).
    static void draw(float x, float y, bool press = false, float wheel = 0) {
        frame(x, y, press);
        drawKeysEditor(kWindow, wheel);
    }
    static void click(float x, float y) { draw(x, y, true); }

    static std::vector<std::string> labels(const std::vector<KeysRow>& rows) {
        std::vector<std::string> out;
        for (const KeysRow& r : rows) out.push_back(r.label);
        return out;
    }
    static std::vector<KeyChord> chordsOf(const std::string& id) {
        return actionChords(id, actionList(), uiPrefs().shortcutOverrides);
    }
    bool saved() const { return std::filesystem::exists(prefsPath); }

    ScratchDir dir;
    std::string prefsPath = dir.file("Fendro.cfg");
};

TEST_F(KeysEditorTest, RowsListActionsThenToolsAndFollowTheSearch) {
    std::vector<KeysRow> all = keysEditorRows("");
    ASSERT_EQ(all.size(), 23u);
    EXPECT_TRUE(all[0].isHeader);
    EXPECT_EQ(all[0].label, "Acciones");
    EXPECT_EQ(all[3].key, "guardar");
    EXPECT_EQ(all[3].label, "Guardar");
    EXPECT_EQ(all[19].key, "salir");
    EXPECT_TRUE(all[20].isHeader);
    EXPECT_EQ(all[20].label, "Herramientas");
    EXPECT_TRUE(all[21].isTool);
    EXPECT_EQ(all[21].key, "Línea");

    struct Case {
        std::string search;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // Ctrl+S folds to the same letters; Ctrl+Mayús+S does not hold them.
        {"ctrl+s", {"Acciones", "Guardar"}},
        // Only tools: the empty "Acciones" header goes.
        {"línea", {"Herramientas", "Línea"}},
        {"  Guardar   como", {"Acciones", "Guardar como"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(labels(keysEditorRows(c.search)), c.rows) << c.search;
}

TEST_F(KeysEditorTest, CaptureAssignsRefusesAndCancels) {
    EXPECT_FALSE(captureShortcut('S', kCtrl));  // nothing to capture
    openKeysEditor();
    EXPECT_TRUE(isKeysEditorOpen());
    EXPECT_EQ(dialogInputLayer(), 2);
    EXPECT_EQ(keysEditorState().message,
              "Clic en un alias para cambiarlo (varios, separados por comas). Clic en un atajo y pulsa la combinación.");

    // "Abrir" is the second action row.
    click(kShortcutX, rowMiddle(2));
    EXPECT_TRUE(isCapturingShortcut());
    EXPECT_EQ(keysEditorState().captureActionId, "abrir");
    EXPECT_EQ(keysEditorState().message,
              "Pulsa la combinación para «Abrir» (con Ctrl o Ctrl+Mayús, o una tecla F). Esc: cancelar.");
    // Ctrl alone keeps capturing; then S belongs to "Guardar".
    EXPECT_TRUE(captureShortcut(kLeftControl, kCtrl));
    EXPECT_TRUE(isCapturingShortcut());
    EXPECT_TRUE(captureShortcut('S', kCtrl));
    EXPECT_FALSE(isCapturingShortcut());
    EXPECT_EQ(keysEditorState().message, "No se ha cambiado: Ctrl+S ya es el atajo de «Guardar». Quítaselo antes.");
    EXPECT_TRUE(keysEditorState().messageIsError);
    EXPECT_EQ(chordsOf("abrir"), std::vector<KeyChord>{makeChord('O', kCtrl)});
    EXPECT_FALSE(saved());

    // Alt is refused too.
    click(kShortcutX, rowMiddle(2));
    EXPECT_TRUE(captureShortcut('G', kAlt));
    EXPECT_EQ(keysEditorState().message.rfind("No se ha cambiado: ", 0), 0u) << keysEditorState().message;
    EXPECT_TRUE(keysEditorState().messageIsError);
    EXPECT_FALSE(isCapturingShortcut());

    // Escape changes nothing; a second click on the cell ends the capture.
    click(kShortcutX, rowMiddle(2));
    EXPECT_TRUE(captureShortcut(kEscape, 0));
    EXPECT_EQ(keysEditorState().message, "Sin cambios.");
    EXPECT_FALSE(keysEditorState().messageIsError);
    click(kShortcutX, rowMiddle(2));
    click(kShortcutX, rowMiddle(2));
    EXPECT_FALSE(isCapturingShortcut());

    // F2 for "Guardar" is taken and saved at once.
    click(kShortcutX, rowMiddle(3));
    EXPECT_TRUE(captureShortcut(kF2, 0));
    EXPECT_EQ(keysEditorState().message, "Guardar: F2.");
    EXPECT_FALSE(keysEditorState().messageIsError);
    EXPECT_EQ(chordsOf("guardar"), std::vector<KeyChord>{makeChord(kF2, 0)});
    ASSERT_TRUE(saved());
    EXPECT_NE(readWhole(prefsPath).find("atajo"), std::string::npos);
}

TEST_F(KeysEditorTest, RemoveAndRestoreButtons) {
    openKeysEditor();
    // The remove button of "Guardar" leaves it without a shortcut.
    click(kRemoveX, rowMiddle(3));
    EXPECT_TRUE(chordsOf("guardar").empty());
    EXPECT_EQ(keysEditorState().message, "Guardar: sin atajo.");
    EXPECT_TRUE(saved());

    // "Restaurar atajos predeterminados" sits left of "Cerrar".
    const float cerrar = std::max(uiTextWidth("Cerrar", uiFont()) + 30, 92.0f);
    const float restore = std::max(uiTextWidth("Restaurar atajos predeterminados", uiFont()) + 30, 92.0f);
    const float restoreMiddle = kCerrarRight - cerrar - 8 - restore / 2;
    click(kShortcutX, rowMiddle(2));
    EXPECT_TRUE(isCapturingShortcut());
    click(restoreMiddle, kButtonsMiddle);
    EXPECT_FALSE(isCapturingShortcut());
    EXPECT_TRUE(uiPrefs().shortcutOverrides.empty());
    EXPECT_EQ(chordsOf("guardar"), std::vector<KeyChord>{makeChord('S', kCtrl)});
    EXPECT_EQ(keysEditorState().message, "Atajos predeterminados restaurados (los de siempre).");

    // "Restaurar alias oficiales" drops an alias field's focus.
    uiPrefs().userAliases.push_back({"QQ", "Línea"});
    textEdit().id = "ke-a-Línea";
    const float aliases = std::max(uiTextWidth("Restaurar alias oficiales", uiFont()) + 30, 92.0f);
    click(kCerrarRight - cerrar - 8 - restore - 8 - aliases / 2, kButtonsMiddle);
    EXPECT_TRUE(uiPrefs().userAliases.empty());
    EXPECT_TRUE(textEdit().id.empty());
    EXPECT_EQ(keysEditorState().message, "Alias oficiales restaurados; los propios se han quitado.");

    click(kCerrarRight - 10, kButtonsMiddle);
    EXPECT_FALSE(isKeysEditorOpen());
    EXPECT_EQ(dialogInputLayer(), 0);
}

TEST_F(KeysEditorTest, ClickingAShortcutCommitsTheAliasBeingTyped) {
    keysEditorState().searchText = "linea";
    openKeysEditor();
    // With the search, row 1 is "Línea".
    click(kAliasX, rowMiddle(1));
    ASSERT_EQ(textEdit().id, "ke-a-Línea");
    textEdit().text = "ln, li";
    textEdit().fresh = false;
    click(kShortcutX, rowMiddle(1));
    EXPECT_TRUE(textEdit().id.empty());
    EXPECT_EQ(ownAliasesOf("Línea"), (std::vector<std::string>{"LN", "LI"}));
    EXPECT_EQ(keysEditorState().captureActionId, toolActionId("Línea"));
    // Escape from the dispatcher closes the window; the focus of its own
    // fields goes with it, the search stays.
    textEdit().id = "ke-filtro";
    closeKeysEditor();
    EXPECT_FALSE(isCapturingShortcut());
    EXPECT_TRUE(textEdit().id.empty());
    openKeysEditor();
    EXPECT_EQ(keysEditorState().searchText, "linea");
}

TEST_F(KeysEditorTest, WheelScrollsTheRowsAndPressesStayInTheWindow) {
    openKeysEditor();
    // 23 rows, 10 in sight: one notch down moves three rows, at most to 13.
    draw(kShortcutX, rowMiddle(4), false, -1);
    EXPECT_EQ(keysEditorState().scrollRow, 3);
    draw(kShortcutX, rowMiddle(4), false, -100);
    EXPECT_EQ(keysEditorState().scrollRow, 13);
    // The wheel outside the rows does nothing.
    draw(kShortcutX, 30, false, 5);
    EXPECT_EQ(keysEditorState().scrollRow, 13);
    // Scrolled, the first row in sight is row 13, the action "Desagrupar".
    click(kShortcutX, rowMiddle(0));
    EXPECT_EQ(keysEditorState().captureActionId, "desagrupar");
    captureShortcut(kEscape, 0);

    // A press outside the window is taken and the window stays open.
    click(5, 5);
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_TRUE(isKeysEditorOpen());
    // Opening again starts at the first row.
    openKeysEditor();
    EXPECT_EQ(keysEditorState().scrollRow, 0);
}

}  // namespace
