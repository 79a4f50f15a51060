/*
 * Checks keyboard shortcuts from their spelling to their assignment. A chord holds a key code and
 * modifier bits in one value, which has to survive being written as text and parsed back. A
 * separate rule check answers with an empty string for an acceptable chord and otherwise with the
 * message for the user. The fixture tests then combine a table of actions and default chords with
 * a list of overrides: assigning and clearing record their changes in the overrides, and lookups
 * read both to find the chords in force.
 */
#include <gtest/gtest.h>

#include "ui/key_chords.h"

namespace {

constexpr KeyChord kCtrlS = makeChord('S', kModCtrl);
constexpr KeyChord kCtrlO = makeChord('O', kModCtrl);
constexpr KeyChord kDelete = makeChord(261, 0);
// Letters use their capital's character code, function keys a numbered run: 291 prints as F2 and
// 294 as F5 in the tests below.
constexpr KeyChord kF2 = makeChord(291, 0);

TEST(Folding, AccentsCapitalsAndSeparators) {
    struct Case {
        const char* text;
        // When true, a run of blanks, hyphens and underscores becomes one blank and the ends are
        // trimmed; when false the words are joined. A character with no base letter, such as the
        // euro sign, vanishes either way.
        bool keepBlanks;
        const char* folded;
    } cases[] = {
        {"Línea", false, "LINEA"},      {"linea", false, "LINEA"},
        {"LÍNEA", false, "LINEA"},      {"Caja centro", false, "CAJACENTRO"},
        {"Caja centro", true, "CAJA CENTRO"}, {"  arco -_ inicio  ", true, "ARCO INICIO"},
        {"Añadir", false, "ANADIR"},    {"çüÖ", false, "CUO"},
        {"x€y", false, "XY"},           {"-", false, ""},
        {"", true, ""},                 {"Mayús", false, "MAYUS"},
    };
    for (const Case& c : cases) EXPECT_EQ(foldToBaseCapitals(c.text, c.keepBlanks), c.folded) << c.text;
}

TEST(ChordText, ModifiersInFixedOrderThenTheKey) {
    EXPECT_EQ(chordText(makeChord('S', kModCtrl | kModShift)), "Ctrl+Mayús+S");
    EXPECT_EQ(chordText(makeChord('S', kModCtrl | kModAlt | kModShift)), "Ctrl+Alt+Mayús+S");
    EXPECT_EQ(chordText(makeChord(294, kModShift)), "Mayús+F5");
    EXPECT_EQ(chordText(makeChord(266, kModCtrl)), "Ctrl+RePág");
    // A key code without a name shows as a question mark, while key 0 means no chord, so its
    // modifier is not printed either.
    EXPECT_EQ(chordText(makeChord(256, 0)), "?");
    EXPECT_EQ(chordText(makeChord(0, kModCtrl)), "");
    // Bits above the three modifiers never reach a chord.
    EXPECT_EQ(makeChord('A', 8 | kModCtrl), makeChord('A', kModCtrl));
}

// Parsing judges the spelling only: a bare "s" is read here although checkChord refuses it as a
// shortcut. Modifiers may come in any order, and repeating one sets the same bit again.
TEST(ParseChord, ReadsWhatUsersAndChordTextWrite) {
    struct Case {
        const char* text;
        KeyChord chord;
    } good[] = {
        {"CONTROL + SHIFT + S", makeChord('S', kModCtrl | kModShift)},
        {"ctrl+mayús+s", makeChord('S', kModCtrl | kModShift)},
        {"Ctrl+Mayús+S", makeChord('S', kModCtrl | kModShift)},
        {"Alt+Ctrl+s", makeChord('S', kModCtrl | kModAlt)},
        {"Ctrl+repag", makeChord(266, kModCtrl)},
        {"f5", makeChord(294, 0)},
        {"s", makeChord('S', 0)},
        {"Ctrl+Ctrl+7", makeChord('7', kModCtrl)},
    };
    for (const Case& c : good) {
        // Starts at a value no case expects, so a parser that reports success without writing its
        // result is caught.
        KeyChord chord = 1;
        EXPECT_TRUE(parseChord(c.text, chord)) << c.text;
        EXPECT_EQ(chord, c.chord) << c.text;
    }
    // Folding turns ñ into N, yet "Ctrl+ñ" must fail instead of becoming Ctrl+N.
    for (const char* bad : {"Ctrl+", "Ctrl+Esc", "Ctrl+Flecha", "Cmd+S", "", "+", "Ctrl+SS", "Ctrl+ñ"}) {
        // Starts from a valid chord to show that a failed parse clears the key and leaves no stale
        // shortcut behind.
        KeyChord chord = kCtrlS;
        EXPECT_FALSE(parseChord(bad, chord)) << bad;
        EXPECT_EQ(chordKey(chord), 0) << bad;
    }
    // Round trip of every named key with every modifier but Alt.
    for (const KeyName& k : keyNameTable())
        for (int mods : {0, kModCtrl, kModCtrl | kModShift}) {
            KeyChord back = 0;
            ASSERT_TRUE(parseChord(chordText(makeChord(k.code, mods)), back)) << k.name;
            EXPECT_EQ(back, makeChord(k.code, mods));
        }
}

// The order decides which message wins: Ctrl+Alt+S gets the Alt message despite its Ctrl, and bare
// key 265 is called reserved, not told to add Ctrl. Shift alone does not free a letter.
TEST(CheckChord, RulesInOrder) {
    const std::string letters =
        "Las letras y los números sin Ctrl sirven para escribir medidas y alias: usa Ctrl o Ctrl+Mayús.";
    const std::string alt =
        "Alt no se usa en los atajos: en Windows abre el menú de la ventana, Alt+Mayús cambia el idioma del teclado "
        "y AltGr es Ctrl+Alt. Usa Ctrl, Ctrl+Mayús o una tecla F.";
    const std::string needsCtrl = "Esa tecla necesita Ctrl o Ctrl+Mayús (o usa una tecla F).";
    const std::string reserved =
        "Esa tecla no puede formar parte de un atajo (Esc, Intro, Espacio y las flechas están reservadas).";
    struct Case {
        KeyChord chord;
        // Chords exempt from the rules: the bare delete key passes when listed here and is refused
        // when the list is empty.
        std::vector<KeyChord> allowed;
        std::string message;
    } cases[] = {
        {kDelete, {kDelete}, ""},
        {kDelete, {}, needsCtrl},
        {makeChord('A', kModShift), {}, letters},
        {makeChord(293, kModAlt), {}, alt},
        {makeChord('S', kModCtrl | kModAlt), {}, alt},
        {makeChord(301, 0), {}, ""},
        {makeChord(301, kModShift), {}, ""},
        {makeChord(261, kModCtrl), {}, ""},
        {kCtrlS, {}, ""},
        {makeChord(256, kModCtrl), {}, reserved},
        {makeChord(265, 0), {}, reserved},
    };
    for (const Case& c : cases) EXPECT_EQ(checkChord(c.chord, c.allowed), c.message) << chordText(c.chord);
}

// GoogleTest builds a new fixture for each test, so every test starts with the defaults and no
// overrides.
class Shortcuts : public ::testing::Test {
protected:
    std::vector<ActionDef> actions = actionTable({"Línea", "Caja"});
    std::vector<ShortcutOverride> overrides;
};

TEST_F(Shortcuts, TheActionTable) {
    // Indices 0 to 18 are fixed actions; the two tool names passed to actionTable follow in their
    // given order, making 21.
    ASSERT_EQ(actions.size(), 21u);
    EXPECT_EQ(actions[0].id, "nuevo");
    EXPECT_EQ(actions[17].id, "enviar_fondo");
    EXPECT_EQ(actions[18].id, "salir");
    EXPECT_EQ(shortcutListText("salir", actions, overrides), "Ctrl+Q");
    EXPECT_EQ(actions[19].id, "herramienta:Línea");
    EXPECT_EQ(actions[19].label, "Línea");
    EXPECT_TRUE(actions[20].defaultChords.empty());
    EXPECT_EQ(shortcutListText("rehacer", actions, overrides), "Ctrl+Y  ·  Ctrl+Mayús+Z");
    EXPECT_EQ(shortcutListText("zoom_extension", actions, overrides), "");
    // An unknown id yields an empty list, just like an action without chords.
    EXPECT_TRUE(actionChords("no_existe", actions, overrides).empty());
}

TEST_F(Shortcuts, AssigningAChordAnotherActionHolds) {
    // The refusal names the holder by its label, not its id, and must leave the overrides
    // untouched.
    EXPECT_EQ(assignShortcut("guardar", kCtrlO, actions, overrides), "Ctrl+O ya es el atajo de «Abrir». Quítaselo antes.");
    EXPECT_TRUE(overrides.empty());
    // Clearing has to leave an override without chords, since otherwise the default Ctrl+O of
    // "abrir" would still apply.
    clearShortcut("abrir", overrides);
    EXPECT_EQ(actionOfChord(kCtrlO, "", actions, overrides), "");
    EXPECT_EQ(assignShortcut("guardar", kCtrlO, actions, overrides), "");
    // The new chord replaces the default Ctrl+S; it is not added to it.
    EXPECT_EQ(actionChords("guardar", actions, overrides), std::vector<KeyChord>{kCtrlO});
    EXPECT_EQ(actionOfChord(kCtrlO, "", actions, overrides), "Guardar");
    EXPECT_EQ(assignShortcut("nada", kF2, actions, overrides), "Esa acción no existe.");
    EXPECT_EQ(assignShortcut("guardar", makeChord('S', 0), actions, overrides),
              "Las letras y los números sin Ctrl sirven para escribir medidas y alias: usa Ctrl o Ctrl+Mayús.");
}

TEST_F(Shortcuts, BackToTheSingleDefaultLeavesNoOverride) {
    EXPECT_EQ(assignShortcut("guardar", kCtrlS, actions, overrides), "");
    EXPECT_TRUE(overrides.empty());
    EXPECT_EQ(assignShortcut("guardar", kF2, actions, overrides), "");
    // Going back to the default must remove the F2 override stored just before, not store Ctrl+S
    // as a second one.
    EXPECT_EQ(assignShortcut("guardar", kCtrlS, actions, overrides), "");
    EXPECT_TRUE(overrides.empty());
    // Rehacer has two defaults: one of them alone is an override.
    EXPECT_EQ(assignShortcut("rehacer", makeChord('Y', kModCtrl), actions, overrides), "");
    EXPECT_EQ(actionChords("rehacer", actions, overrides), std::vector<KeyChord>{makeChord('Y', kModCtrl)});
}

TEST_F(Shortcuts, ToolsTakeFunctionKeys) {
    EXPECT_EQ(assignShortcut("herramienta:Caja", kF2, actions, overrides), "");
    EXPECT_EQ(actionChords("herramienta:Caja", actions, overrides), std::vector<KeyChord>{kF2});
    // Tools compete for chords with each other as with any other action.
    EXPECT_EQ(assignShortcut("herramienta:Línea", kF2, actions, overrides),
              "F2 ya es el atajo de «Caja». Quítaselo antes.");
    // The delete key keeps its own default even though it breaks the rules.
    clearShortcut("eliminar", overrides);
    // The exemption has to come from the action's defaults, because after clearing it has no chord
    // in force.
    EXPECT_EQ(assignShortcut("eliminar", kDelete, actions, overrides), "");
    EXPECT_EQ(actionChords("eliminar", actions, overrides), std::vector<KeyChord>{kDelete});
}

}  // namespace
