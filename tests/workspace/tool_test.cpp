/*
 * Checks the behaviour of single tools: those that work on a selection, those that ask for a line
 * of text, and the cursor readout. A selection tool takes the usable objects at start if there are
 * enough, and otherwise waits for Enter. editableSelection decides what is usable, by object
 * state, kind and category. The askText tests follow a typed line from the command text through
 * runToolByName to the callback, including a callback that replaces the tool it was called from.
 */
#include <cmath>

#include "model/categories.h"
#include "tool_framework_fixtures.h"

namespace {

class SelectionTools : public ToolFrameworkTest {
protected:
    // Adds objects to the active document: `valid` editable curves, and one
    // object on a locked layer when `locked`; selects what `select` says.
    void makeObjects(int valid, bool locked) {
        Document& doc = activeDocument();
        // Ids go into the selection in the order of creation, and the locked object is selected as
        // well, so a test can tell selected from usable.
        for (int i = 0; i < valid; ++i) doc.selection.push_back(doc.add(testCurve())->id);
        if (locked) {
            doc.layers.push_back(Layer{});
            doc.layers.back().locked = true;
            Object o = testCurve();
            // Layer 1 is the layer just pushed only if the document started with exactly one
            // layer, so ask for a locked object at most once per document.
            o.layer = 1;
            doc.selection.push_back(doc.add(o)->id);
        }
    }
    // The cast holds because the tool was installed on the line before. The tool belongs to the
    // framework, so the pointer is valid only until the tool is replaced or dropped. Its start has
    // already run when this returns.
    PairTool* startPairTool() {
        setActiveTool(std::make_unique<PairTool>());
        return static_cast<PairTool*>(activeTool());
    }
};

TEST_F(SelectionTools, EnterExplainsWhyTheSelectionIsNotEnough) {
    // Only usable objects count towards the minimum of two. With one curve and one locked object,
    // two are selected but the message still asks for two; with the locked one alone, the message
    // says that nothing selected is suitable.
    struct Case {
        int valid;
        bool locked;
        const char* message;
    } cases[] = {
        {0, false, "No hay nada seleccionado"},
        {1, false, "Hacen falta al menos 2"},
        {1, true, "Hacen falta al menos 2"},
        {0, true, "Lo seleccionado no vale para esta herramienta"},
    };
    for (const Case& c : cases) {
        // A new document for each case, so objects, layers and selection do not add up from one
        // case to the next.
        resetSpaces(Document{});
        makeObjects(c.valid, c.locked);
        PairTool* tool = startPairTool();
        EXPECT_EQ(tool->pickMode(), PickMode::Objects);
        EXPECT_EQ(tool->prompt(), "Selecciona dos fendros  ·  Intro o clic derecho para continuar");
        EXPECT_EQ(statusText(), "");  // start stays silent
        tool->onEnter();
        EXPECT_EQ(statusText(), c.message);
        EXPECT_EQ(tool->applied, 0);
        EXPECT_TRUE(tool->selecting);
    }
}

TEST_F(SelectionTools, APreselectionAppliesAtStart) {
    // Four objects are selected and three are usable. Two is a minimum and not an exact count, so
    // all three are taken.
    makeObjects(3, true);
    PairTool* tool = startPairTool();
    EXPECT_EQ(tool->applied, 1);
    EXPECT_FALSE(tool->selecting);
    EXPECT_EQ(tool->selected.size(), 3u);  // the locked one left out
    EXPECT_EQ(tool->pickMode(), PickMode::TypedInput);
    EXPECT_EQ(tool->prompt(), "Aplicado");
    tool->onEnter();  // now onEnterAfter: nothing is taken again
    EXPECT_EQ(tool->applied, 1);
}

TEST_F(SelectionTools, TheSelectionWaitsForEnter) {
    PairTool* tool = startPairTool();
    // The objects come after the start, so nothing was preselected. The change notice alone must
    // not apply the tool, even with enough objects, since the user may still be adding more.
    makeObjects(2, false);
    tool->onSelectionChanged();
    EXPECT_EQ(tool->applied, 0);
    tool->onEnter();
    EXPECT_EQ(tool->applied, 1);
    // The objects taken stay alive when the document drops them.
    std::int32_t id = tool->selected[0]->id;
    activeDocument().erase(id);
    EXPECT_EQ(tool->selected[0]->id, id);
}

TEST_F(SelectionTools, FiltersOfKindAndCategory) {
    Document& doc = activeDocument();
    Object mesh;
    mesh.isMesh = true;
    mesh.mesh.edit().vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.mesh.edit().triangles = {0, 1, 2};
    Object hidden = testCurve();
    hidden.hidden = true;
    std::int32_t curve = doc.add(testCurve())->id, surface = doc.add(mesh)->id, gone = doc.add(hidden)->id;
    // Five entries give two results: the hidden object is dropped, the repeated curve counts once,
    // and 999 matches no object.
    doc.selection = {curve, surface, gone, curve, 999};
    EXPECT_EQ(editableSelection(doc, PickKinds::Any, 0).size(), 2u);
    ASSERT_EQ(editableSelection(doc, PickKinds::Curves, 0).size(), 1u);
    EXPECT_EQ(editableSelection(doc, PickKinds::Curves, 0)[0]->id, curve);
    ASSERT_EQ(editableSelection(doc, PickKinds::Meshes, 0).size(), 1u);
    EXPECT_EQ(editableSelection(doc, PickKinds::Meshes, 0)[0]->id, surface);
    // The mask has one bit per category, and a set bit leaves that category out. Hiding the
    // curve's category leaves just the mesh, while a mask of 0 hides nothing.
    std::uint32_t curveCategory = 1u << std::uint32_t(objectCategory(*doc.find(curve)));
    EXPECT_EQ(editableSelection(doc, PickKinds::Any, curveCategory).size(), 1u);
    setHiddenCategorySource([&] { return curveCategory; });
    EXPECT_EQ(hiddenCategoriesForTools(), curveCategory);
    // The source refers to a local variable, so it has to be removed before the test ends. With no
    // source, the mask is 0 again.
    setHiddenCategorySource({});
    EXPECT_EQ(hiddenCategoriesForTools(), 0u);
    // The kinds are flags: a set admits each kind it holds.
    Object text;
    text.annot = AnnotText;
    text.controlPoints = {{0, 0, 0}};
    text.text = std::string("nota");
    std::int32_t note = doc.add(text)->id;
    doc.selection = {curve, surface, note};
    EXPECT_EQ(editableSelection(doc, PickKinds::Any, 0).size(), 3u);
    EXPECT_EQ(editableSelection(doc, PickKinds::Curves | PickKinds::Meshes, 0).size(), 2u);
    ASSERT_EQ(editableSelection(doc, PickKinds::Annotations, 0).size(), 1u);
    EXPECT_EQ(editableSelection(doc, PickKinds::Annotations, 0)[0]->id, note);
    // None holds no flag, so it admits nothing; it does not mean "no filter".
    EXPECT_TRUE(editableSelection(doc, PickKinds::None, 0).empty());
}

TEST_F(ToolFrameworkTest, DefaultCursorReadout) {
    PointTool tool;
    std::string out;
    Plane plane;
    EXPECT_FALSE(tool.cursorReadout({1, 2, 3}, plane, out));  // no base point
    tool.onPoint({0, 0, 0}, plane);
    // At the base point itself there is neither distance nor direction to show.
    EXPECT_FALSE(tool.cursorReadout({0, 0, 0}, plane, out));
    ASSERT_TRUE(tool.cursorReadout({0, 0, 10}, plane, out));
    EXPECT_EQ(out, "10 mm");  // straight along the normal: the distance alone
    ASSERT_TRUE(tool.cursorReadout({3, 4, 0}, plane, out));
    EXPECT_EQ(out, "5 mm   53.1°");
    // The distance is measured in space: 9 + 16 + 144 = 169, so 13. The angle is taken within the
    // plane and runs from 0° to 360°, so -53.1° reads 306.9°. The height off the plane is added
    // only when it is not zero.
    ASSERT_TRUE(tool.cursorReadout({3, -4, 12}, plane, out));
    EXPECT_EQ(out, "13 mm   306.9°   z 12 mm");
    // The unit is 10 mm, so the distance of 5 mm reads 0.5 cm. The angle is not affected.
    activeDocument().unit = 10;
    ASSERT_TRUE(tool.cursorReadout({-5, 0, 0}, plane, out));
    EXPECT_EQ(out, "0.5 cm   180°");
}

TEST_F(ToolFrameworkTest, AskTextHandsOverTheFirstLineWithText) {
    std::vector<std::string> lines;
    askText("Guardar vista", "Nombre de la vista", [&](const std::string& l) { lines.push_back(l); });
    Tool* tool = activeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->name, "Guardar vista");
    EXPECT_EQ(tool->prompt(), "Nombre de la vista");
    EXPECT_TRUE(tool->wantsRawText());
    EXPECT_EQ(tool->pickMode(), PickMode::TypedInput);
    runToolByName();  // Enter on an empty line: nothing
    EXPECT_EQ(activeTool(), tool);
    // The inner double space and the trailing space must reach the callback unchanged, because
    // this tool wants raw text.
    commandText() = "Alzado  norte ";
    runToolByName();
    EXPECT_EQ(lines, std::vector<std::string>{"Alzado  norte "});
    EXPECT_EQ(activeTool(), nullptr);  // finished and dropped
}

TEST_F(ToolFrameworkTest, AskTextWhoseCallbackStartsAnotherTool) {
    // The callback replaces the very tool that is calling it. Whatever finishes the text request
    // afterwards must not mark or drop the new tool, hence the checks that B is active and
    // unfinished with only its start logged.
    askText("Nombre", "Escribe", [](const std::string&) { setActiveTool(std::make_unique<PointTool>("B")); });
    commandText() = "x";
    runToolByName();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->prompt(), "Punto");
    EXPECT_FALSE(activeTool()->finished);
    EXPECT_EQ(toolEvents(), std::vector<std::string>{"start B"});
}

TEST_F(ToolFrameworkTest, EscapeCancelsAskTextWithoutCommitting) {
    bool called = false;
    askText("Nombre", "Escribe", [&](const std::string&) { called = true; });
    commandText() = "medio escrito";
    // Cancelling discards the half-typed text too, so it cannot become input for the next tool.
    cancelTool();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(commandText(), "");
}

TEST_F(ToolFrameworkTest, AMinimalToolRunsUntilEscape) {
    setActiveTool(std::make_unique<MinimalTool>());
    Tool* tool = activeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->prompt(), "Nada que hacer");
    sendPointToTool({1, 1, 1}, Plane{});
    EXPECT_FALSE(tool->onNumber(5));
    EXPECT_FALSE(tool->onTextCommand("x"));
    EXPECT_TRUE(tool->numberIsLength());
    Vec3 base;
    EXPECT_FALSE(tool->basePoint(base));
    EXPECT_EQ(tool->snapSurface(), nullptr);
    // Returns false and leaves the tool in place, because neither the point nor the refused input
    // finished it. Only the cancel below ends it.
    EXPECT_FALSE(dropFinishedTool());
    cancelTool();
    EXPECT_EQ(activeTool(), nullptr);
}

}  // namespace
