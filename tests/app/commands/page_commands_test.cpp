/*
 * Runs the commands on sheets (new, duplicate, move, rename, delete) and checks the page list, the
 * current sheet, the status text and the undo stack after them. The commands share global state:
 * the active document and its space, the modal dialog, the popup menu and the active tool. The
 * fixture therefore clears that state and enters the sheets space before a test touches a sheet.
 * Deleting may wait for a dialog's answer and renaming for a tool's text, so these tests call the
 * answer themselves, also after the sheet has gone.
 */
#include "app/commands/page_commands.h"

#include "app/commands/space_switch.h"
#include "app/dialogs/modal_dialog.h"
#include "bars_fixtures.h"

namespace {

class PageCommands : public BarsTest {
protected:
    // After these steps activeDocument() is a sheets document with a single unnamed sheet, which
    // the page numbers and undo counts in the tests rely on.
    void SetUp() override {
        BarsTest::SetUp();
        resetModal();
        closePopup();
        resetSpaces(sheetsDocument());
        exchangeSpaces();
        layout();
    }
    // The dialog and popup outlive a test, so they are closed here before the base fixture takes
    // down the rest.
    void TearDown() override {
        resetModal();
        closePopup();
        BarsTest::TearDown();
    }
    // Asked anew at each call, so it follows a change of space: after switchSpace(false) it would
    // give the model.
    static Document& sheets() { return activeDocument(); }
    static void addLine() {
        Object o;
        o.points = {{0, 0, 0}, {10, 0, 0}};
        sheets().add(o);
    }
    // The pointer goes into items, so it is good only while that vector lives unchanged; an
    // unknown label gives nullptr.
    static const MenuItem* entry(const std::vector<MenuItem>& items, const std::string& label) {
        for (const MenuItem& m : items)
            if (m.label == label) return &m;
        return nullptr;
    }
};

TEST_F(PageCommands, TheOnlySheetCannotBeDeletedOrMoved) {
    EXPECT_EQ(pageCount(sheets()), 1);
    EXPECT_EQ(sheets().pageName(0), "Lámina 1");
    const std::vector<MenuItem> items = pageMenuItems(0);
    std::vector<std::string> labels;
    for (const MenuItem& m : items) labels.push_back(m.separator ? "-" : m.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Renombrar…", "Duplicar", "Lámina nueva", "-", "Mover a la izquierda",
                                                "Mover a la derecha", "-", "Eliminar la lámina"}));
    EXPECT_EQ(entry(items, "Renombrar…")->shortcut, "doble clic");
    EXPECT_FALSE(entry(items, "Mover a la izquierda")->enabled);
    EXPECT_FALSE(entry(items, "Mover a la derecha")->enabled);
    EXPECT_FALSE(entry(items, "Eliminar la lámina")->enabled);
    // The refusal is a status message only: no question is asked and no undo step is recorded.
    deleteActivePage();
    EXPECT_EQ(statusText(), "Es la única lámina del archivo.");
    EXPECT_FALSE(modalOpen());
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(PageCommands, ANewSheetFromTheThirdOfFive) {
    Document& doc = sheets();
    doc.page.fields = {{"TITULO", "Uno"}, {"LAMINA", "1"}, {"AUTOR", "Ana"}};
    // Set before the other sheets are added and not again on the third, yet the sheet made from
    // the third must have it.
    doc.page.sheetTemplate.name = "A3 sencilla";
    for (int i = 0; i < 4; ++i) doc.addPage("");
    // Page numbers start at 0, so 2 is the third sheet.
    doc.setActivePage(2);
    sheets().page.fields = {{"TITULO", "Tres"}, {"LAMINA", "3"}, {"AUTOR", "Ana"}};
    newPage();
    EXPECT_EQ(pageCount(sheets()), 6);
    // The new sheet goes right after the current one (2 becomes 3), not to the end at 5. Its
    // default name follows that place: index 3 gives "Lámina 4".
    EXPECT_EQ(sheets().activePage, 3);
    EXPECT_EQ(sheets().page.sheetTemplate.name, "A3 sencilla");
    // Title and sheet number belong to one sheet and are dropped; the author is carried over.
    EXPECT_EQ(sheets().page.fields, (std::vector<std::pair<std::string, std::string>>{{"AUTOR", "Ana"}}));
    EXPECT_EQ(statusText(), "Lámina nueva (Lámina 4): mismo formato y cajetín. Las pestañas de abajo cambian de "
                            "lámina; el PDF las lleva todas.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    undo();
    EXPECT_EQ(pageCount(sheets()), 5);
    // The single undo also makes the third sheet current again.
    EXPECT_EQ(sheets().activePage, 2);
}

TEST_F(PageCommands, FromTheModelANewSheetGoesToTheSheetsFirst) {
    switchSpace(false);
    ASSERT_FALSE(sheetsActive());
    newPage();
    ASSERT_TRUE(sheetsActive());
    EXPECT_EQ(pageCount(sheets()), 2);
    EXPECT_EQ(sheets().activePage, 1);
}

TEST_F(PageCommands, OnlyASheetWithObjectsAsksBeforeItGoes) {
    sheets().page.name = "Planta";
    addLine();
    // addPage makes the added sheet the current one, so "Vacía" is current at index 1.
    sheets().addPage("Vacía");
    // The empty current sheet goes at once; the previous one becomes current.
    deletePage(1);
    EXPECT_FALSE(modalOpen());
    EXPECT_EQ(pageCount(sheets()), 1);
    EXPECT_EQ(statusText(), "Lámina «Vacía» eliminada (Ctrl+Z la recupera).");
    undo();
    ASSERT_EQ(pageCount(sheets()), 2);
    EXPECT_EQ(sheets().pageName(1), "Vacía");

    // The sheet with a line asks; "Cancelar" keeps it, "Eliminar" deletes it.
    deletePage(0);
    ASSERT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Eliminar lámina");
    EXPECT_EQ(modal().text, "¿Eliminar «Planta» con todo lo que tiene dibujado?");
    EXPECT_EQ(modal().buttons, (std::vector<std::string>{"Cancelar", "Eliminar"}));
    // Held as a copy, so the same answer can be given several times whatever becomes of the
    // dialog. Its first argument is the button's index: 0 "Cancelar", 1 "Eliminar".
    Modal::Answer answer = modal().onAnswer;
    answer(0, {});
    EXPECT_EQ(pageCount(sheets()), 2);
    answer(1, {});
    EXPECT_EQ(pageCount(sheets()), 1);
    EXPECT_EQ(sheets().pageName(0), "Vacía");
    // The index kept by the dialog no longer names a sheet.
    answer(1, {});
    EXPECT_EQ(pageCount(sheets()), 1);
    // One undo is enough to bring "Planta" back, so the repeated answer left no step of its own.
    undo();
    EXPECT_EQ(pageCount(sheets()), 2);
    EXPECT_EQ(sheets().pageName(0), "Planta");
}

TEST_F(PageCommands, MovingAndRenamingAreUndoSteps) {
    sheets().page.name = "A";
    sheets().addPage("B");
    sheets().addPage("C");
    EXPECT_EQ(sheets().activePage, 2);
    movePage(2, 1);  // beyond the right end: nothing
    movePage(2, -1);
    // C moves one place left, A B C becoming A C B, and stays the current sheet at its new index
    // 1.
    EXPECT_EQ(sheets().pageName(1), "C");
    EXPECT_EQ(sheets().activePage, 1);
    movePage(0, -1);  // beyond the left end: nothing
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_EQ(sheets().pageName(2), "B");
    renamePage(0);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Renombrar lámina");
    EXPECT_EQ(activeTool()->prompt(), "Nombre de la lámina «A» y pulsa Intro");
    activeTool()->onText("");  // an empty answer changes nothing
    EXPECT_EQ(sheets().pageName(0), "A");
    commitPageRename(0, "Alfa");
    commitPageRename(7, "Nada");
    EXPECT_EQ(sheets().pageName(0), "Alfa");
    // One step for the move and one for "Alfa"; the empty answer and the rename of sheet 7, which
    // does not exist, add none.
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
    undo();
    EXPECT_EQ(sheets().pageName(0), "A");
    undo();
    EXPECT_EQ(sheets().pageName(1), "B");
    EXPECT_EQ(sheets().pageName(2), "C");
}

TEST_F(PageCommands, RenamingASheetDeletedMeanwhileChangesNothing) {
    sheets().addPage("");
    ASSERT_EQ(pageCount(sheets()), 2);
    renamePage(1);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->prompt(), "Nombre de la lámina «Lámina 2» y pulsa Intro");
    // The sheet goes before Enter: the answer then names no sheet.
    sheets().erasePage(1);
    // Counted after the sheet is erased, so that only a step added by the answer could change the
    // number.
    const std::size_t steps = activeSpace().undoStack.size();
    activeTool()->onText("Alzados");
    EXPECT_EQ(activeSpace().undoStack.size(), steps);
    EXPECT_EQ(pageCount(sheets()), 1);
    EXPECT_EQ(sheets().pageName(0), "Lámina 1");
}

TEST_F(PageCommands, DuplicatingIsOneUndoStepWithAMessage) {
    sheets().page.name = "Planta baja";
    addLine();
    pageMenu(0, {100, 100});
    ASSERT_TRUE(popupMenu().open);
    const MenuItem* duplicate = entry(popupMenu().items, "Duplicar");
    ASSERT_NE(duplicate, nullptr);
    // Calls the entry's action directly, as choosing it in the menu would.
    duplicate->action();
    EXPECT_EQ(statusText(), "Lámina duplicada: Planta baja (copia).");
    EXPECT_EQ(sheets().activePage, 1);
    // The copy is now the current sheet, and the line came with it.
    EXPECT_EQ(sheets().objects.size(), 1u);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    undo();
    EXPECT_EQ(pageCount(sheets()), 1);
}

}  // namespace
