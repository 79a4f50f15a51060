/*
 * Checks how the selection is built and what the commands do with it: hiding, isolating, grouping,
 * ordering, deleting and keeping linked component pieces alike. Most tests follow one path: add
 * objects, set doc().selection directly, call the command, then read the status text, the objects
 * and the undo stack. Beside the document, the commands depend on the open group, the hidden
 * categories and the active tool, which are global state. Object ids, not positions, tie the steps
 * together, since commands reorder and remove objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/commands/selection_commands.h"
#include "mesh/transformed_copy.h"
#include "model/categories.h"
#include "model/primitives.h"
#include "tool_framework_fixtures.h"
#include "view/visibility.h"

namespace {

// The open group and the hidden categories outlast a test, so both are reset before and after it;
// a group left open would otherwise change how the next test's clicks expand.
class SelectionCommands : public ToolFrameworkTest {
protected:
    void SetUp() override {
        ToolFrameworkTest::SetUp();
        openGroupId() = 0;
        setHiddenCategories(0, activeDocument(), nullptr);
    }
    void TearDown() override {
        openGroupId() = 0;
        setHiddenCategories(0, activeDocument(), nullptr);
        ToolFrameworkTest::TearDown();
    }
    static Document& doc() { return activeDocument(); }
    // Adds n curves and returns their ids.
    static std::vector<std::int32_t> curves(int n) {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < n; ++i) ids.push_back(doc().add(testCurve())->id);
        return ids;
    }
    // A box mesh, which the category commands count under "Sólidos", unlike the curves.
    static std::int32_t solid() {
        return doc().add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja",
                                       activeDocument().currentLayer))->id;
    }
    // The list of objects is the drawing order: the first lies at the back and the last in front.
    static std::vector<std::int32_t> drawingOrder() {
        std::vector<std::int32_t> ids;
        for (const auto& o : doc().objects) ids.push_back(o->id);
        return ids;
    }
    static bool hidden(std::int32_t id) { return doc().find(id)->hidden; }
    static std::size_t undoSteps() { return activeSpace().undoStack.size(); }
};

// A selection tool that takes curves only.
class CurvePicker : public SelTool {
public:
    CurvePicker() { kindFilter = PickKinds::Curves; }
    void apply() override {}
};

// Counts the selection changes it hears of.
class ListeningTool : public MinimalTool {
public:
    void onSelectionChanged() override { ++heard; }
    int heard = 0;
};

// A plain click replaces, but adds while a tool is running. Shift also adds, Ctrl removes with or
// without a tool, and both keys together toggle.
TEST_F(SelectionCommands, ClickModesFollowTheModifiersAndTheRunningTool) {
    struct Case {
        bool ctrl, shift, tool;
        int mode;
        const char* name;
    };
    const Case cases[] = {
        {false, false, false, 0, "sustituir"}, {false, false, true, 1, "añadir"},
        {false, true, false, 1, "añadir"},     {true, false, false, 2, "quitar"},
        {true, false, true, 2, "quitar"},      {true, true, false, 3, "alternar"},
    };
    for (const Case& c : cases) {
        // The three flags are printed on failure, since the cases share this line.
        EXPECT_EQ(selectionClickMode(c.ctrl, c.shift, c.tool), c.mode) << c.ctrl << c.shift << c.tool;
        EXPECT_STREQ(selectModeName(c.mode), c.name);
    }
    // A mode outside 0 to 3 gets the name of mode 0.
    EXPECT_STREQ(selectModeName(7), "sustituir");
}

TEST_F(SelectionCommands, ApplySelectionReplacesAddsRemovesAndToggles) {
    const auto ids = curves(4);
    auto tool = std::make_unique<ListeningTool>();
    // setActiveTool takes the ownership, so this plain pointer is the way to read the count
    // afterwards; it is valid only while the tool stays active.
    ListeningTool* listener = tool.get();
    setActiveTool(std::move(tool));

    applySelection({ids[0], ids[1]}, 0);
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[0], ids[1]}));
    applySelection({ids[2], ids[0]}, 1);  // adds, without repeating
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[0], ids[1], ids[2]}));
    // ids[3] is not selected, so removing it does nothing.
    applySelection({ids[1], ids[3]}, 2);  // removes what is selected
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[0], ids[2]}));
    // From {0, 2}, toggling {0, 3} takes 0 out and puts 3 at the end, which leaves {2, 3}.
    applySelection({ids[0], ids[3]}, 3);  // toggles
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[2], ids[3]}));
    applySelection({ids[1]}, 0);
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[1]}));
    // One notice for each of the five calls, however many ids a call changes.
    EXPECT_EQ(listener->heard, 5);
}

TEST_F(SelectionCommands, AClickOnAGroupPieceTakesTheGroupUnlessItIsOpen) {
    const auto ids = curves(4);
    doc().selection = {ids[1], ids[2], ids[3]};
    groupSelection(false);
    doc().setObjectHidden(ids[3], true);  // hidden pieces are not selected

    std::vector<std::int32_t> picked{ids[2], ids[0], 999};
    expandToGroups(picked);
    // ids[2] is replaced by the visible pieces of its group, 1 and 2, at its place in the list.
    // The hidden ids[3] is left out, the ungrouped ids[0] stays, and 999, which names no object,
    // is dropped.
    EXPECT_EQ(picked, (std::vector<std::int32_t>{ids[1], ids[2], ids[0]}));

    // The selected piece tells which group to open. Opening clears the selection, so that the next
    // click can pick a single piece.
    doc().selection = {ids[1]};
    openGroupForEdit();
    EXPECT_EQ(statusText(),
              "Editando «Grupo 1» por dentro: clic en una pieza la selecciona sola. Esc o Cerrar grupo para salir.");
    EXPECT_TRUE(doc().selection.empty());
    picked = {ids[2]};
    expandToGroups(picked);
    // With its group open, the piece stands alone and is no longer expanded.
    EXPECT_EQ(picked, (std::vector<std::int32_t>{ids[2]}));

    closeGroupAction();
    EXPECT_EQ(openGroupId(), 0);
    EXPECT_EQ(statusText(), "");
}

TEST_F(SelectionCommands, SelectAllTakesOnlyEditableObjects) {
    const auto ids = curves(3);
    Layer locked;
    locked.locked = true;
    doc().layers.push_back(locked);
    Object onLocked = testCurve();
    // Layers are named by index: 0 is the one already in the document, 1 the locked one just
    // added.
    onLocked.layer = 1;
    doc().add(onLocked);
    doc().setObjectHidden(ids[1], true);
    selectAll();
    // ids[1] is left out as hidden and the last curve because of its locked layer.
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[0], ids[2]}));
}

TEST_F(SelectionCommands, SelectByCategoryReportsWhatItTook) {
    const auto lines = curves(2);
    const std::int32_t box = solid();
    doc().selection = {lines[0], lines[1]};
    groupSelection(false);
    doc().selection = {box};

    selectByCategory(CategorySolids, 1);
    // The first number counts the objects of the category, not those newly added: the box was
    // selected already, so both numbers are 1.
    EXPECT_EQ(statusText(), "Sólidos: 1 (añadir). Selección: 1.");
    selectByCategory(CategoryLines, 1);
    // Taking by category does not expand to groups; the message says so because a click would. The
    // total is the box and the two lines.
    EXPECT_EQ(statusText(),
              "Líneas: 2, 2 de ellos dentro de grupos (solo esas piezas, sin el resto del grupo) (añadir). "
              "Selección: 3.");
    selectByCategory(CategoryTexts, 0);
    EXPECT_EQ(statusText(), "No hay Textos que se puedan seleccionar (visibles y en capas sin bloquear).");
    // A category without objects leaves the selection alone, even in mode 0, which would replace
    // it.
    EXPECT_EQ(doc().selection.size(), 3u);

    doc().selection.clear();
    setActiveTool(std::make_unique<CurvePicker>());  // still selecting
    selectByCategory(CategorySolids, 0);
    EXPECT_EQ(statusText(), "Esta herramienta no admite Sólidos.");

    // The mask has one bit for each category. The curve picker is still active, so the hidden
    // category is reported ahead of the tool's refusal.
    setHiddenCategories(1u << CategorySolids, doc(), nullptr);
    selectByCategory(CategorySolids, 0);
    EXPECT_EQ(statusText(), "Sólidos: la categoría está oculta; muéstrala para seleccionar.");
}

// The checks named for these commands, word for word.
TEST_F(SelectionCommands, CommandsReportWhatTheyDid) {
    const auto ids = curves(4);
    doc().selection = {ids[0]};
    hideSelection();
    EXPECT_EQ(statusText(), "Fendro oculto. Edición → Mostrar todo (Ctrl+Mayús+H) lo vuelve a mostrar.");
    EXPECT_TRUE(hidden(ids[0]));
    // Hidden objects leave the selection, so no later command acts on something out of sight.
    EXPECT_TRUE(doc().selection.empty());

    doc().selection = {ids[1], ids[2], ids[3]};
    hideSelection();
    EXPECT_EQ(statusText(), "Ocultos 3 fendros. Edición → Mostrar todo (Ctrl+Mayús+H) los vuelve a mostrar.");
    EXPECT_TRUE(doc().selection.empty());
    // The hide before this emptied the selection, so this call finds nothing to hide.
    hideSelection();
    EXPECT_EQ(statusText(), "Selecciona lo que quieras ocultar.");

    showAllObjects();
    EXPECT_EQ(statusText(), "Todo visible.");
    // One call shows the objects of both earlier hides.
    EXPECT_FALSE(hidden(ids[0]) || hidden(ids[3]));
    showAllObjects();
    EXPECT_EQ(statusText(), "No hay nada oculto.");

    doc().selection = {ids[0]};
    groupSelection(false);
    EXPECT_EQ(statusText(), "Selecciona al menos dos fendros para agruparlos.");
    // A refused group leaves no empty entry behind.
    EXPECT_TRUE(doc().groups.empty());
    ungroupSelection();
    EXPECT_EQ(statusText(), "La selección no está agrupada.");
}

TEST_F(SelectionCommands, DrawOrderRecordsAnUndoStepEvenWhenNothingMoves) {
    const auto ids = curves(3);
    doc().selection = {ids[2]};
    bringToFrontAction();
    EXPECT_EQ(statusText(), "Ya estaba en ese sitio.");
    // ids[2] was added last and is in front already, yet the step is recorded.
    EXPECT_EQ(undoSteps(), 1u);

    doc().selection = {ids[2], ids[1]};
    sendToBackAction();
    EXPECT_EQ(statusText(), "Enviado al fondo: 2 fendros.");
    // The two keep their order among themselves: ids[1] was drawn before ids[2] and still is,
    // though selected after it.
    EXPECT_EQ(drawingOrder(), (std::vector<std::int32_t>{ids[1], ids[2], ids[0]}));
    doc().selection = {ids[1]};
    bringToFrontAction();
    EXPECT_EQ(statusText(), "Traído al frente: 1 fendro.");

    doc().selection.clear();
    setDrawOrder(true);
    EXPECT_EQ(statusText(), "Selecciona lo que quieras mover en el orden de dibujo.");
    // The three moves with a selection recorded a step each, the call with an empty selection
    // none.
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(SelectionCommands, GroupsAndComponents) {
    const auto ids = curves(3);
    doc().selection = {ids[0], ids[1]};
    groupAction();
    EXPECT_EQ(statusText(), "Grupo 1 creado. Clic en cualquiera de sus piezas lo selecciona entero.");
    ASSERT_EQ(doc().groups.size(), 1u);
    EXPECT_EQ(doc().find(ids[0])->groupId, 1);
    EXPECT_EQ(doc().find(ids[1])->groupId, 1);
    // A plain group sets no link; linkId stays 0 except for components.
    EXPECT_EQ(doc().find(ids[0])->linkId, 0);

    // A component of one object is accepted and links it.
    doc().selection = {ids[2]};
    makeComponentAction();
    EXPECT_EQ(statusText(), "Componente 2: al copiarlo, sus copias cambian juntas cuando editas una pieza.");
    EXPECT_TRUE(doc().findGroup(2)->isComponent);
    EXPECT_EQ(doc().find(ids[2])->groupId, 2);
    // Groups and links are numbered apart: this is the second group but the first link, so
    // nextLinkId goes from 1 to 2.
    EXPECT_EQ(doc().find(ids[2])->linkId, 1);
    EXPECT_EQ(doc().nextLinkId, 2);

    doc().selection.clear();
    makeComponentAction();
    EXPECT_EQ(statusText(), "Selecciona los fendros que formarán el componente.");

    // Opened by hand to check that ungrouping also closes the open group.
    openGroupId() = 1;
    doc().selection = {ids[0], ids[2]};
    ungroupSelection();
    EXPECT_EQ(statusText(), "Grupo deshecho: las piezas quedan sueltas (las de un componente siguen vinculadas).");
    EXPECT_EQ(doc().find(ids[0])->groupId, 0);
    EXPECT_EQ(doc().find(ids[2])->linkId, 1);
    // Ungrouping clears the groupId of the pieces; the entries in doc().groups stay.
    EXPECT_EQ(doc().groups.size(), 2u);
    EXPECT_EQ(openGroupId(), 0);
}

TEST_F(SelectionCommands, IsolateHidesTheOthers) {
    const auto ids = curves(3);
    doc().selection = {ids[0]};
    isolateSelection();
    EXPECT_EQ(statusText(), "Aislado: se han ocultado los otros 2 fendros. Edición → Mostrar todo para volver.");
    EXPECT_EQ(doc().selection, (std::vector<std::int32_t>{ids[0]}));
    isolateSelection();  // everything else hidden already
    EXPECT_EQ(statusText(), "Aislado: se han ocultado los otros 0 fendros. Edición → Mostrar todo para volver.");
    showAllObjects();
    // The message counts only what this call hides. With ids[2] hidden beforehand, ids[1] is the
    // one left, hence the singular. The selection has survived showAllObjects().
    doc().setObjectHidden(ids[2], true);
    isolateSelection();
    EXPECT_EQ(statusText(), "Aislado: se ha ocultado el otro fendro. Edición → Mostrar todo para volver.");
    doc().selection.clear();
    isolateSelection();
    EXPECT_EQ(statusText(), "Selecciona lo que quieras aislar.");
}

TEST_F(SelectionCommands, DeleteKeepsObjectsOfLayersLockedAfterSelecting) {
    Layer second;
    doc().layers.push_back(second);
    const auto ids = curves(4);
    Object onSecond = testCurve();
    onSecond.layer = 1;
    const std::int32_t other = doc().add(onSecond)->id;

    doc().selection = {ids[0], other, ids[1]};
    // Locked only after selecting, as the selection commands would not take an object on a locked
    // layer.
    doc().layers[1].locked = true;
    deleteSelection();
    EXPECT_EQ(statusText(), "1 fendro no se ha borrado porque está en una capa bloqueada.");
    EXPECT_EQ(drawingOrder(), (std::vector<std::int32_t>{ids[2], ids[3], other}));
    // The kept object is dropped from the selection too, because part of it was deleted.
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_EQ(undoSteps(), 1u);

    // Everything selected is locked: nothing changes but the message.
    doc().layers[0].locked = true;
    doc().selection = {ids[2], ids[3], other};
    deleteSelection();
    EXPECT_EQ(statusText(), "3 fendros no se han borrado porque están en capas bloqueadas.");
    EXPECT_EQ(doc().objects.size(), 3u);
    // When nothing can be deleted the selection stays whole and no undo step is added, unlike in
    // the mixed case above.
    EXPECT_EQ(doc().selection.size(), 3u);
    EXPECT_EQ(undoSteps(), 1u);

    // Unlocked again: a plain delete says nothing; hidden objects go too.
    doc().layers[0].locked = doc().layers[1].locked = false;
    doc().setObjectHidden(ids[2], true);
    // Clears the earlier message, so that the empty text checked below shows the delete wrote
    // none.
    setStatus("");
    deleteSelection();
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(undoSteps(), 2u);
    deleteSelection();  // nothing selected: nothing at all
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(SelectionCommands, EditingAComponentPieceMovesItsRotatedCopyAlong) {
    Object piece = testCurve();
    // Pieces with the same nonzero linkId change together. It is set by hand here, and the turned
    // copy takes it over from the original.
    piece.linkId = 7;
    const std::int32_t original = doc().add(piece)->id;
    // The copy stands turned by 90° about z, on a layer and colour of its own.
    Object turned = transformedObject(*doc().find(original), axisRotationMatrix({0, 0, 0}, {0, 0, 1}, M_PI / 2));
    doc().layers.push_back(Layer{});
    turned.layer = 1;
    turned.hasColor = true;
    turned.color = {1, 2, 3};
    const std::int32_t copy = doc().add(turned)->id;

    Object edited = *doc().find(original);
    edited.points = {{0, 0, 0}, {20, 0, 0}};
    // Replacing changes only the original; the copies follow when syncComponentCopies is called
    // with its id.
    doc().replace(original, edited);
    syncComponentCopies(original);

    const auto synced = doc().find(copy);
    ASSERT_EQ(synced->points.size(), 2u);
    // The edited end (20, 0, 0) turned by the copy's 90° about z is (0, 20, 0). Points taken over
    // without the turn would give (20, 0, 0).
    EXPECT_NEAR(synced->points[1].x, 0, 1e-9);
    EXPECT_NEAR(synced->points[1].y, 20, 1e-9);
    // Shape passes between linked pieces, while layer and colour remain the copy's own.
    EXPECT_EQ(synced->layer, 1);
    EXPECT_EQ(synced->color, (Color3{1, 2, 3}));
    EXPECT_EQ(synced->linkId, 7);
    EXPECT_EQ(doc().find(original)->points[1].x, 20);
}

}  // namespace
