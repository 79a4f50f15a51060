/*
 * Feeds made-up keyboard frames to runCommandKeys and checks where each key ends up: the typed
 * line, the running tool, an action's shortcut, a popup, or a window that holds the keyboard. The
 * typed line, active tool, status and selection live outside the fixture and carry over from one
 * frame to the next, so the order of frames within a test matters. Actions are replaced by
 * counters, and a recording tool stands in for real ones, so that the effect of a key can be read
 * directly.
 */
#include "typed_input_fixtures.h"

#include "gfx/input.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "model/document.h"
#include "ui/key_chords.h"
#include "ui/tool_aliases.h"
#include "action_fixtures.h"

namespace {

// Modifier bits of a QueuedKey, combined with |; the chord test adds 8 for Super.
constexpr int kShift = 1, kCtrl = 2;

class Dispatcher : public InputTest {
protected:
    // Línea is registered for model and sheets alike; tests that need other tools call
    // registerTools again.
    void SetUp() override {
        InputTest::SetUp();
        registerTools({testEntry("Línea", 0, kToolInModel | kToolInSheets)});
    }
    // One frame of keyboard: the key presses and the typed characters.
    void frame(std::vector<QueuedKey> keys, const std::u32string& chars = U"") {
        // Keys and characters are both replaced, so nothing from the last frame is pressed twice.
        // Modifiers travel only in the QueuedKey list; in.keys holds the bare key codes.
        FrameInput& in = frameInput();
        in.keys.clear();
        for (const QueuedKey& k : keys) in.keys.push_back(k.key);
        in.chars.assign(chars.begin(), chars.end());
        runCommandKeys(keys, in);
    }
    void typeChars(const std::u32string& chars) { frame({}, chars); }
};

TEST_F(Dispatcher, AToolNameIsTypedInCapitalsWithoutALeadingDigit) {
    typeChars(U"l");
    typeChars(U"1");
    EXPECT_EQ(commandText(), "L1");
    commandText().clear();
    // On an empty line the "1" is dropped, "í" becomes "Í" and "×" is not taken. Above, the "1"
    // was kept because a letter came before it.
    typeChars(U"1lí×");
    EXPECT_EQ(commandText(), "LÍ");
    // Forty bytes at most.
    typeChars(std::u32string(50, U'a'));
    // "LÍ" already takes 3 bytes, as "Í" is two in UTF-8, so only 37 of the 50 letters fit.
    EXPECT_EQ(commandText().size(), 40u);
}

TEST_F(Dispatcher, BackspaceRemovesOneWholeCharacter) {
    // "Ñ" is two bytes in UTF-8; removing just one would leave a broken character.
    std::string text = "AÑ";
    deleteLastChar(text);
    EXPECT_EQ(text, "A");
    deleteLastChar(text);
    // The text is already empty here, and the call must leave it so.
    deleteLastChar(text);
    EXPECT_EQ(text, "");
    commandText() = "LÍ";
    frame({{gfx::kKeyBackspace, 0}});
    EXPECT_EQ(commandText(), "L");
}

TEST_F(Dispatcher, EnterStartsTheToolTypedByItsAlias) {
    typeChars(U"l");
    frame({{gfx::kKeyEnter, 0}});
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
    EXPECT_EQ(commandText(), "");
}

TEST_F(Dispatcher, ANumberTypedWithoutAToolSaysWhatToDoAndEnterStartsNothing) {
    const std::string expected =
        "Sin herramienta activa un número no va a ninguna parte: elige antes una herramienta (por ejemplo L e "
        "Intro) y escribe luego la medida.";
    // "Línea" is the last tool used.
    typeChars(U"l");
    frame({{gfx::kKeyEnter, 0}});
    ASSERT_NE(activeTool(), nullptr);
    // Escape ends the tool, but it is still remembered as the last one used, which is what the
    // Enter checks below depend on.
    frame({{gfx::kKeyEscape, 0}});
    ASSERT_EQ(activeTool(), nullptr);
    setStatus("");
    typeChars(U"200");
    EXPECT_EQ(commandText(), "");
    EXPECT_EQ(statusText(), expected);
    setStatus("");
    // The refused number left the line empty, yet this Enter must not count as "repeat the last
    // tool": whoever typed "200" and Enter meant the number. Only this one Enter is held back.
    frame({{gfx::kKeyEnter, 0}});
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), expected);
    // The next Enter, with nothing typed, repeats the last tool as before.
    frame({{gfx::kKeyEnter, 0}});
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
    // With a tool running, ":" stays on the line: scales are typed "2:1".
    typeChars(U"2:1");
    EXPECT_EQ(commandText(), "2:1");
}

TEST_F(Dispatcher, WithAToolSpaceSendsTheTypedPointAsEnterWould) {
    RecordingTool& tool = startRecordingTool();
    typeChars(U"12,5");
    EXPECT_EQ(commandText(), "12,5");
    // The space bar arrives both as a key and as a blank character. The point has to be sent
    // without that blank, because a number that ends in one is refused as unreadable.
    frame({{gfx::kKeySpace, 0}}, U" ");
    ASSERT_EQ(tool.points.size(), 1u);
    // The comma separates coordinates, so "12,5" is x 12, y 5 and not 12.5.
    expectNear(tool.points[0], {12, 5, 0});
    // A space key held with a modifier types no blank and acts the same.
    typeChars(U"3,4");
    frame({{gfx::kKeySpace, kShift}});
    ASSERT_EQ(tool.points.size(), 2u);
    expectNear(tool.points[1], {3, 4, 0});
}

// With the alias tables built as at start-up: a blank after a word that
// begins a longer tool name joins the words, wherever the frames split the
// typing, and a blank after a whole name starts the tool before the letters
// typed after it.
TEST_F(Dispatcher, TypedNamesWithBlanksReachTheirTool) {
    registerTools({testEntry("Línea", 0, kToolInModel | kToolInSheets),
                   testEntry("Ventana de vista", 0, kToolInModel | kToolInSheets)});
    rebuildAliases("", {{"Línea", 0}, {"Ventana de vista", 0}});
    struct Case {
        std::vector<std::u32string> frames;
    };
    const Case cases[] = {
        {{U"ventana de vista"}},
        {{U"v", U"e", U"n", U"t", U"a", U"n", U"a", U" ", U"d", U"e", U" ", U"v", U"i", U"s", U"t", U"a"}},
        {{U"ventana", U" d", U"e v", U"ista"}},
    };
    for (const Case& c : cases) {
        // A tool left running by the previous case would receive the letters as its own input.
        cancelTool();
        commandText().clear();
        for (const std::u32string& f : c.frames) {
            // Each blank needs its own Space press beside the character, as a keyboard gives; the
            // piece "e v" makes one key and three characters.
            std::vector<QueuedKey> keys;
            for (char32_t ch : f)
                if (ch == U' ') keys.push_back({gfx::kKeySpace, 0});
            frame(keys, f);
        }
        // "VENTANA" and "VENTANA DE" only begin the name, so their blanks stay in the line and
        // nothing starts before Enter.
        EXPECT_EQ(commandText(), "VENTANA DE VISTA");
        frame({{gfx::kKeyEnter, 0}});
        ASSERT_NE(activeTool(), nullptr);
        EXPECT_EQ(activeTool()->name, "Ventana de vista");
    }
    cancelTool();
    commandText().clear();
    // "l", a blank and "1" in one frame: Línea starts, then takes the digit.
    frame({{gfx::kKeySpace, 0}}, U"l 1");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
    // The digit survives because Línea was started before it was read; on an empty line without a
    // tool it would have been dropped.
    EXPECT_EQ(commandText(), "1");
    cancelTool();
    // Rebuilds the aliases from an empty list, so the names given above do not reach later tests.
    rebuildAliases("", {});
}

TEST_F(Dispatcher, ARawTextToolKeepsBlanksAndTakesShiftEnterAsALineBreak) {
    RecordingTool& tool = startRecordingTool();
    tool.raw = true;
    typeChars(U"a b");
    frame({{gfx::kKeySpace, 0}}, U" ");
    EXPECT_EQ(commandText(), "a b ");
    frame({{gfx::kKeyEnter, kShift}});
    typeChars(U"c");
    // Raw text keeps its lower case too, unlike tool names.
    EXPECT_EQ(commandText(), "a b \nc");
    EXPECT_TRUE(tool.texts.empty());
    frame({{gfx::kKeyEnter, 0}});
    ASSERT_EQ(tool.texts.size(), 1u);
    EXPECT_EQ(tool.texts[0], "a b \nc");
}

TEST_F(Dispatcher, TheEscapeChainGoesOneStepPerFrame) {
    // Sets up everything Escape can undo: a selection, a running tool, an angle lock and typed
    // text. The steps below go from the lock, to the tool together with its text, to the
    // selection.
    Object o;
    o.points = {{0, 0, 0}, {1, 0, 0}};
    auto obj = activeDocument().add(o);
    activeDocument().selection = {obj->id};
    RecordingTool& tool = startRecordingTool();
    tool.base = Vec3{0, 0, 0};
    angleLock().on = true;
    typeChars(U"12");

    // Pressed twice in one frame, still one step.
    frame({{gfx::kKeyEscape, 0}, {gfx::kKeyEscape, 0}});
    EXPECT_EQ(statusText(), "Bloqueo de ángulo quitado.");
    EXPECT_FALSE(angleLock().on);
    EXPECT_EQ(activeTool(), &tool);
    frame({{gfx::kKeyEscape, 0}});
    EXPECT_EQ(statusText(), "Cancelado.");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(commandText(), "");
    // Cancelling the tool must not touch the selection; that takes one more Escape.
    EXPECT_EQ(activeDocument().selection.size(), 1u);
    frame({{gfx::kKeyEscape, 0}});
    EXPECT_EQ(statusText(), "");
    EXPECT_TRUE(activeDocument().selection.empty());
}

TEST_F(Dispatcher, EscapeClosesAPopupFirstAndEmptiesTypedText) {
    bool popup = true;
    // The hooks hold the local by reference, so they are valid only while this test runs.
    dispatcherHooks().popupOpen = [&] { return popup; };
    dispatcherHooks().closePopup = [&] { popup = false; };
    typeChars(U"pl");
    frame({{gfx::kKeyEscape, 0}});
    EXPECT_FALSE(popup);
    // The Escape that closed the popup is used up and leaves the typed text alone.
    EXPECT_EQ(commandText(), "PL");
    frame({{gfx::kKeyEscape, 0}});
    EXPECT_EQ(commandText(), "");
}

TEST_F(Dispatcher, ChordsMatchModifiersExactly) {
    std::vector<bool> saves;
    ASSERT_TRUE(replaceActionRun("guardar", [&] { saves.push_back(false); }));
    ASSERT_TRUE(replaceActionRun("guardar_como", [&] { saves.push_back(true); }));
    // Ctrl+Shift+S also contains Ctrl+S, but only "guardar_como" may run.
    frame({{'S', kCtrl | kShift}});
    EXPECT_EQ(saves, std::vector<bool>{true});
    // The Super key is not part of a chord.
    frame({{'S', kCtrl | 8}});
    EXPECT_EQ(saves, (std::vector<bool>{true, false}));
    // Shift+S lacks Ctrl and matches neither action, so the count stays at two.
    frame({{'S', kShift}});
    EXPECT_EQ(saves.size(), 2u);
}

TEST_F(Dispatcher, SelectionActionsWaitForTheTool) {
    int deletes = 0, selectAlls = 0;
    ASSERT_TRUE(replaceActionRun("eliminar", [&] { ++deletes; }));
    ASSERT_TRUE(replaceActionRun("seleccionar_todo", [&] { ++selectAlls; }));
    RecordingTool& tool = startRecordingTool();
    // While the tool is picking points, neither key may change the selection or the objects under
    // it.
    frame({{gfx::kKeyDelete, 0}, {'A', kCtrl}});
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(selectAlls, 0);
    tool.mode = PickMode::Objects;  // a selection tool in its selection phase
    frame({{'A', kCtrl}});
    EXPECT_EQ(selectAlls, 1);
    cancelTool();
    frame({{gfx::kKeyDelete, 0}});
    EXPECT_EQ(deletes, 1);
}

TEST_F(Dispatcher, AChordBoundToTwoActionsRunsTheFirstOfTheTable) {
    int opens = 0, saves = 0;
    ASSERT_TRUE(replaceActionRun("abrir", [&] { ++opens; }));
    ASSERT_TRUE(replaceActionRun("guardar", [&] { ++saves; }));
    KeyChord k = makeChord('K', kCtrl);
    // "guardar" gets the chord first and "abrir" still wins, so the order of binding does not
    // decide.
    setShortcutOverride("guardar", {k}, uiPrefs().shortcutOverrides);
    setShortcutOverride("abrir", {k}, uiPrefs().shortcutOverrides);
    frame({{'K', kCtrl}});
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 0);
}

TEST_F(Dispatcher, AToolChordStartsTheToolInItsSpace) {
    // A tool is bound through its action id, in the same override table as the other actions.
    setShortcutOverride(toolActionId("Línea"), {makeChord('L', kCtrl | kShift)}, uiPrefs().shortcutOverrides);
    frame({{'L', kCtrl | kShift}});
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
}

TEST_F(Dispatcher, AModalDialogOrAWindowTakesTheKeyboard) {
    bool modal = true;
    dispatcherHooks().modalOpen = [&] { return modal; };
    typeChars(U"l");
    EXPECT_EQ(commandText(), "");
    // The characters are also taken out of the frame, so code that reads it afterwards finds none.
    EXPECT_TRUE(frameInput().chars.empty());
    modal = false;
    // The help window and the tool map each take the typed characters, and
    // Escape closes them.
    openGlossary();
    typeChars(U"l");
    EXPECT_TRUE(isGlossaryOpen());
    EXPECT_EQ(commandText(), "");
    // The letter comes in the same frame as the Escape that closes the window, and must not slip
    // through to the command line.
    frame({{gfx::kKeyEscape, 0}}, U"l");
    EXPECT_FALSE(isGlossaryOpen());
    EXPECT_EQ(commandText(), "");
    openMapa();
    typeChars(U"l");
    EXPECT_TRUE(isMapaOpen());
    EXPECT_EQ(commandText(), "");
    frame({{gfx::kKeyEscape, 0}}, U"l");
    EXPECT_FALSE(isMapaOpen());
    EXPECT_EQ(commandText(), "");
    // Closed, they leave the keyboard to the command line.
    typeChars(U"l");
    EXPECT_EQ(commandText(), "L");
}

TEST_F(Dispatcher, ShortcutTextsJoinTheChordsInForce) {
    EXPECT_EQ(actionShortcutText("rehacer"), "Ctrl+Y / Ctrl+Mayús+Z");
    EXPECT_EQ(labelWithShortcut("Rehacer", "rehacer"), "Rehacer  (Ctrl+Y / Ctrl+Mayús+Z)");
    // An action without a chord keeps its plain label, with no empty brackets.
    EXPECT_EQ(labelWithShortcut("Zoom extensión", "zoom_extension"), "Zoom extensión");
    EXPECT_EQ(actionShortcutText("no_existe"), "");
}

}  // namespace
