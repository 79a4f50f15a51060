/*
 * Drives the tools that turn text into closed curves: one sets typed text on a work plane of the
 * model, the other replaces the text objects of a sheet. The 3D tool is fed in a fixed order, a
 * point, a typed line and then a height, and the tests read back the status line, the document and
 * the undo steps. The new letters are reached through the selection, which a successful run leaves
 * on its results. The last height used outlives the tool instance, so one use affects what the
 * next one offers.
 */
#include <string>
#include <vector>

#include "../real_tools_fixtures.h"
#include "tools/common/sheet_text.h"
#include "tools/detailing/text_3d_tool.h"
#include "tools/detailing/text_curves.h"

namespace {

using TextToolsTest = ToolsTest;

// Whether the bytes are well-formed UTF-8 (no cut sequence at the end).
bool validUtf8(const std::string& s) {
    // Walks from lead byte to lead byte, so a name cut inside a character fails either the length
    // check or the continuation check.
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xC3, which begins "é", shifted right by
        // 5 is 6, so two bytes. A stray continuation byte such as 0xA9 fits no case and gives 0.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The end must be checked before the loop below, which reads n - 1 bytes further on.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// The letters the tool made: the selected curves, all in one group.
std::vector<std::shared_ptr<const Object>> selectedCurves(const Document& d) {
    std::vector<std::shared_ptr<const Object>> out;
    // The selection's order is kept, and the test with two lines of text relies on it. An id
    // without an object would give a null entry, so the entries need a check before use.
    for (int32_t id : d.selection) out.push_back(d.find(id));
    return out;
}

TEST_F(TextToolsTest, ThreeDTextStepsMakeClosedLettersInANamedGroup) {
    Tool* tool = start("Texto 3D");
    EXPECT_EQ(tool->prompt(), "Punto de inicio del texto (sobre el plano de trabajo)");
    EXPECT_EQ(tool->pickMode(), PickMode::Points);
    EXPECT_FALSE(tool->wantsRawText());
    point({10, 20, 0});
    EXPECT_EQ(tool->prompt(), "Escribe el texto y pulsa Intro (Mayús + Intro: otra línea)");
    EXPECT_EQ(tool->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(tool->wantsRawText());
    // The typed line reaches the tool whole, blanks and digits included.
    typeLine("Hola 2");
    // The offered height is read from the tool's remembered value, so the check holds whatever
    // height was used before.
    EXPECT_EQ(tool->prompt(),
              "Altura de las letras: escribe un número o Intro (" + formatLength(lastText3DHeight(), 2) + ")");
    // number() returns true for a refused height too: the tool takes the input, reports it and
    // stays at the same step, so 40 can follow directly.
    for (double h : {0.0, -5.0}) {
        ASSERT_TRUE(number(h));
        EXPECT_EQ(statusText(), "La altura tiene que ser positiva.");
    }
    EXPECT_EQ(undoSteps(), 0u);
    ASSERT_TRUE(number(40));
    EXPECT_EQ(statusText(), "Texto en curvas cerradas (agrupadas): con «Extruir» salen letras corpóreas; con «Quitar "
                            "material», grabadas.");
    dropFinishedTool();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(lastText3DHeight(), 40);

    const auto letters = selectedCurves(doc());
    // "H", "o" (two contours), "l", "a" (two), "2": at least seven.
    ASSERT_GE(letters.size(), 7u);
    // The document began empty, so equal counts mean that the tool left only selected letters in
    // it.
    EXPECT_EQ(letters.size(), doc().objects.size());
    const int32_t group = letters[0]->groupId;
    ASSERT_NE(group, 0);
    ASSERT_TRUE(doc().findGroup(group));
    EXPECT_EQ(doc().findGroup(group)->name, "Texto «Hola 2»");
    Box3 all;
    for (const auto& l : letters) {
        ASSERT_TRUE(l);
        EXPECT_EQ(l->name, "Letra");
        EXPECT_TRUE(l->closed);
        EXPECT_FALSE(l->isMesh);
        EXPECT_EQ(l->groupId, group);
        EXPECT_EQ(l->layer, doc().currentLayer);
        EXPECT_FALSE(l->hasColor);
        for (const Vec3& p : l->points) expandBox(all, p);
    }
    // Left aligned on the baseline through the start point, on the plane,
    // the capitals below the line height of 40.
    EXPECT_NEAR(all.min.x, 10, 6);
    // The outline begins strictly to the right of the start point, not on it, and by at most 6.
    EXPECT_GT(all.min.x, 10);
    EXPECT_NEAR(all.min.y, 20, 1);
    EXPECT_GT(all.max.y, 20 + 20);
    EXPECT_LT(all.max.y, 20 + 40);
    EXPECT_NEAR(all.min.z, 0, 1e-9);
    EXPECT_NEAR(all.max.z, 0, 1e-9);
}

TEST_F(TextToolsTest, ASecondLineLiesOnePointSixHeightsLowerAlongMinusV) {
    // A vertical work plane: u along Y, v along Z.
    Plane wall;
    // The normal is u × v, so the plane stays right-handed: (0,1,0) × (0,0,1) = (1,0,0).
    wall.u = {0, 1, 0};
    wall.v = {0, 0, 1};
    wall.normal = {1, 0, 0};
    start("Texto 3D");
    point({5, 0, 100}, wall);
    // The line break inside the typed text is what Shift + Enter enters in the running program.
    typeLine("A\nA");
    ASSERT_TRUE(number(10));
    const auto letters = selectedCurves(doc());
    ASSERT_EQ(letters.size() % 2, 0u);
    ASSERT_GE(letters.size(), 2u);
    // Both lines hold the same letter, so contour i of the first line pairs with contour i + half
    // of the second. This needs the tool to emit the lines one after the other.
    const size_t half = letters.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        const auto& top = letters[i]->points;
        const auto& below = letters[i + half]->points;
        ASSERT_EQ(top.size(), below.size());
        // The line step is 1.6 × 10 = 16 against v, which is Z on this plane, hence -16 in Z and
        // no shift in X or Y.
        for (size_t k = 0; k < top.size(); ++k) expectNear(below[k], top[k] + Vec3{0, 0, -16}, 1e-9);
        for (const Vec3& p : top) EXPECT_NEAR(p.x, 5, 1e-9);
    }
}

TEST_F(TextToolsTest, GroupNamesKeepTwentyFourBytesAndStayValidUtf8) {
    const std::string a22(22, 'a'), a23(23, 'a');
    struct Case {
        std::string text, name;
    };
    // The limit of 24 counts bytes of the text alone; the word, the quotes and the ellipsis come
    // on top. The ellipsis appears only when something was cut off.
    const Case cases[] = {
        {a22 + "é", "Texto «" + a22 + "é»"},                // exactly 24 bytes: whole
        {a23 + "ñbcdef", "Texto «" + a23 + "…»"},           // byte 24 inside "ñ": cut before it
        {a22 + "éxxxxxx", "Texto «" + a22 + "é…»"},         // 30 bytes, cut after "é"
        {"Hola", "Texto «Hola»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textGroupName(c.text), c.name);
        EXPECT_TRUE(validUtf8(textGroupName(c.text)));
    }
    // Through the tool.
    start("Texto 3D");
    point({0, 0, 0});
    typeLine(a23 + "ñbcdef");
    ASSERT_TRUE(number(5));
    ASSERT_FALSE(doc().selection.empty());
    EXPECT_EQ(doc().findGroup(doc().find(doc().selection[0])->groupId)->name, "Texto «" + a23 + "…»");
}

TEST_F(TextToolsTest, BlanksDrawNothingAndAnEmptyTextEndsTheTool) {
    start("Texto 3D");
    point({0, 0, 0});
    // Blanks count as a text, unlike the empty line further down. The tool therefore goes on to
    // ask for the height and fails only when no outline comes out.
    typeLine("   ");
    ASSERT_TRUE(number(10));
    EXPECT_EQ(statusText(), "No se ha podido dibujar ese texto.");
    dropFinishedTool();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(doc().objects.empty());
    // A group without letters must not stay behind when the drawing fails.
    EXPECT_TRUE(doc().groups.empty());

    start("Texto 3D");
    point({0, 0, 0});
    typeLine("");
    dropFinishedTool();
    EXPECT_EQ(activeTool(), nullptr);
    // Enter before any point ends it too.
    start("Texto 3D");
    typeLine("");
    dropFinishedTool();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(TextToolsTest, TheLastHeightIsOfferedByTheNextUseAndPreviewed) {
    start("Texto 3D");
    point({0, 0, 0});
    typeLine("I");
    ASSERT_TRUE(number(30));
    Box3 first;
    for (int32_t id : doc().selection)
        for (const Vec3& p : doc().find(id)->points) expandBox(first, p);

    Tool* tool = start("Texto 3D");
    point({0, 0, 0});
    // While typing, the text in the command line is previewed.
    commandText() = "I";
    // Nothing has been entered yet, so the preview can only take its letter from the command line
    // set above.
    ToolPreview preview;
    tool->drawPreview({0, 0, 0}, Plane{}, preview);
    EXPECT_FALSE(preview.polylines.empty());
    for (uint8_t closed : preview.closedFlags) EXPECT_EQ(closed, 1);
    typeLine("I");
    EXPECT_EQ(tool->prompt(), "Altura de las letras: escribe un número o Intro (30 mm)");
    // At the height step an empty line accepts the offered 30, whereas at the text step it ends
    // the tool.
    typeLine("");
    Box3 second;
    for (int32_t id : doc().selection)
        for (const Vec3& p : doc().find(id)->points) expandBox(second, p);
    // Same start point, text and height, so equal extents prove that the remembered 30 was really
    // used and not just shown in the prompt.
    expectNear(second.min, first.min, 1e-9);
    expectNear(second.max, first.max, 1e-9);
    EXPECT_EQ(undoSteps(), 2u);
}

// Texts of the sheet turned into curves.
class TextToCurvesTest : public TextToolsTest {
protected:
    void SetUp() override {
        TextToolsTest::SetUp();
        // The switch comes after the base setup, so that the active document the tests fill is the
        // one of the sheets.
        enterSheets();
    }
    // Returns the id and not the object, because the conversion removes the text and the tests
    // look the id up again afterwards.
    int32_t addText(Vec3 at, const std::string& text, double height) {
        return activeDocument().add(makeTextObject(at, text, height))->id;
    }
};

TEST_F(TextToCurvesTest, TwoTextsBecomeTwoGroupsOfCurvesInTheirLayerAndColour) {
    Document& d = activeDocument();
    // The colour is set before the object is added: the document hands its objects out as const.
    Object red = makeTextObject({10, 10, 0}, "Uno", 5);
    red.hasColor = true;
    red.color = {200, 10, 20};
    const int32_t one = d.add(std::move(red))->id;
    const int32_t two = addText({10, 40, 0}, "Dos", 3.5);
    const int32_t line = d.add(newCurveObject({{0, 0, 0}, {5, 0, 0}}, false, "Línea",
                                              activeDocument().currentLayer))->id;
    // The line sits between the two texts to show that other objects are skipped, not converted,
    // and do not stop the run.
    d.selection = {one, line, two};
    const auto before = changeCounter();
    runOnce("Texto a curvas");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(statusText().rfind("2 textos pasados a curvas (agrupadas).", 0), 0u) << statusText();
    EXPECT_EQ(statusText(), "2 textos pasados a curvas (agrupadas). Ya no se editan como texto, pero se pueden "
                            "rellenar, recortar o llevar al 3D.");
    // Both texts are converted in a single change, so one undo takes back the whole run.
    EXPECT_EQ(changeCounter(), before + 1);
    EXPECT_FALSE(d.find(one));
    EXPECT_FALSE(d.find(two));
    EXPECT_TRUE(d.find(line));
    ASSERT_EQ(d.groups.size(), 2u);
    EXPECT_EQ(d.groups[0].name, "Texto «Uno»");
    EXPECT_EQ(d.groups[1].name, "Texto «Dos»");
    ASSERT_FALSE(d.selection.empty());
    Box3 of[2];
    for (int32_t id : d.selection) {
        auto c = d.find(id);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->name, "Letra");
        EXPECT_TRUE(c->closed);
        // The groups follow the order of the texts in the selection, so the first group is the red
        // text. Its letters alone may carry a colour.
        const bool first = c->groupId == d.groups[0].id;
        EXPECT_EQ(c->hasColor, first);
        if (first) {
            EXPECT_EQ(c->color, (Color3{200, 10, 20}));
        }
        for (const Vec3& p : c->points) expandBox(of[first ? 0 : 1], p);
    }
    // Each text's letters start at its anchor and rise less than its height.
    EXPECT_NEAR(of[0].min.y, 10, 0.3);
    // The anchor is at y = 10 and the height is 5, so the letters end below 15; for the second
    // text the limit is 40 + 3.5 = 43.5.
    EXPECT_LT(of[0].max.y, 15);
    EXPECT_GT(of[0].max.y, 12);
    EXPECT_NEAR(of[1].min.y, 40, 0.3);
    EXPECT_LT(of[1].max.y, 43.5);
}

TEST_F(TextToCurvesTest, ASelectionWithoutTextsChangesNothing) {
    Document& d = activeDocument();
    // A text object with an empty string counts as no text, so this selection of two objects is
    // refused before any undo step.
    d.selection = {d.add(newCurveObject({{0, 0, 0}, {5, 0, 0}}, false, "Línea", activeDocument().currentLayer))->id,
                   addText({0, 0, 0}, "", 5)};
    runOnce("Texto a curvas");
    EXPECT_EQ(statusText(), "En la selección no hay textos.");
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(d.objects.size(), 2u);
    // A text of blanks gives no outline: it stays, no sentence is shown,
    // and the undo step is taken all the same.
    const int32_t blank = addText({0, 0, 0}, "  ", 5);
    d.selection = {blank};
    runOnce("Texto a curvas");
    EXPECT_EQ(statusText(), "");
    EXPECT_TRUE(d.find(blank));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(TextToolsTest, EachToolRunsOnlyInItsSpace) {
    for (const char* name : {"Texto 3D", "Sección como curvas", "Desfase de cara"}) {
        const ToolEntry& e = toolRegistry()[size_t(findToolIndex(name))];
        EXPECT_EQ(e.spaces, kToolInModel) << name;
        ASSERT_TRUE(e.factory) << name;
    }
    EXPECT_EQ(toolRegistry()[size_t(findToolIndex("Texto a curvas"))].spaces, kToolInSheets);
    // Started from the wrong space, a tool is refused with a sentence naming the space it belongs
    // to, and no tool becomes active. The sheet tool is tried from the model first, then the model
    // tools from the sheets.
    activateToolInSpace("Texto a curvas");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Texto a curvas solo está en el espacio 2D.");
    enterSheets();
    for (const char* name : {"Texto 3D", "Sección como curvas", "Desfase de cara"}) {
        activateToolInSpace(name);
        EXPECT_EQ(activeTool(), nullptr);
        EXPECT_EQ(statusText(), std::string(name) + " solo está en el espacio 3D.");
    }
}

}  // namespace
