#include "tool_framework_fixtures.h"
#include "workspace/space_checkpoint.h"

namespace {

using Spaces = ToolFrameworkTest;

// One user edit of the active document: a new curve.
std::int32_t edit() {
    pushUndo();
    return activeDocument().add(testCurve())->id;
}

TEST_F(Spaces, OnlyTheLastEightyEditsCanBeUndone) {
    for (int i = 0; i < 85; ++i) edit();
    EXPECT_EQ(activeSpace().undoStack.size(), 80u);
    for (int i = 0; i < 80; ++i) undo();
    EXPECT_EQ(activeDocument().objects.size(), 5u);
    EXPECT_TRUE(activeSpace().undoStack.empty());
    std::uint32_t counter = changeCounter();
    setStatus("");
    undo();  // the 81st: nothing, and no message
    EXPECT_EQ(activeDocument().objects.size(), 5u);
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(changeCounter(), counter);
    EXPECT_EQ(activeSpace().redoStack.size(), 80u);
}

TEST_F(Spaces, AnEditAfterUndoEmptiesRedo) {
    edit();
    edit();
    undo();
    undo();
    EXPECT_EQ(activeSpace().redoStack.size(), 2u);
    redo();
    EXPECT_EQ(statusText(), "Rehecho.");
    EXPECT_EQ(activeDocument().objects.size(), 1u);
    edit();
    EXPECT_TRUE(activeSpace().redoStack.empty());
    setStatus("");
    redo();
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(activeDocument().objects.size(), 2u);
}

TEST_F(Spaces, UndoCancelsTheRunningTool) {
    edit();
    setActiveTool(std::make_unique<PointTool>("A"));
    commandText() = "5";
    undo();
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(commandText(), "");
    EXPECT_EQ(statusText(), "Deshecho.");
    EXPECT_NE(log.text().find("Deshecho."), std::string::npos);
    EXPECT_TRUE(activeDocument().objects.empty());
}

TEST_F(Spaces, EveryChangeMovesTheCounterAndMarksTheSpace) {
    const std::uint32_t start = changeCounter();
    EXPECT_FALSE(activeSpace().modified);
    edit();
    EXPECT_EQ(changeCounter(), start + 1u);
    EXPECT_TRUE(activeSpace().modified);
    // Saving clears the flag; undo and redo set it again, and the autosave
    // must see that through the counter.
    activeSpace().modified = false;
    undo();
    EXPECT_TRUE(activeSpace().modified);
    EXPECT_EQ(changeCounter(), start + 2u);
    activeSpace().modified = false;
    redo();
    EXPECT_TRUE(activeSpace().modified);
    EXPECT_EQ(changeCounter(), start + 3u);
    activeSpace().modified = false;
    markModified();  // a change without snapshot (a saved view)
    EXPECT_TRUE(activeSpace().modified);
    EXPECT_EQ(changeCounter(), start + 4u);
}

TEST_F(Spaces, EachSpaceKeepsItsOwnHistory) {
    Document sheets;
    sheets.holdsSheets = true;
    resetSpaces(sheets);
    edit();
    edit();
    activeSpace().filePath = "casa.obj";
    Document* active = &activeDocument();
    exchangeSpaces();
    EXPECT_TRUE(sheetsActive());
    EXPECT_EQ(&activeDocument(), active);  // the same record, other contents
    EXPECT_TRUE(activeDocument().holdsSheets);
    EXPECT_EQ(modelDocument().objects.size(), 2u);
    EXPECT_TRUE(activeSpace().undoStack.empty());
    edit();
    undo();
    undo();  // nothing more in the sheets' history
    EXPECT_TRUE(activeDocument().objects.empty());
    EXPECT_EQ(storedSpace().undoStack.size(), 2u);
    exchangeSpaces();
    EXPECT_FALSE(sheetsActive());
    EXPECT_EQ(activeSpace().filePath, "casa.obj");
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
    undo();
    EXPECT_EQ(activeDocument().objects.size(), 1u);
}

TEST_F(Spaces, AJointStepGoesBackAndForthInBothSpacesTogether) {
    Document sheets;
    sheets.holdsSheets = true;
    resetSpaces(sheets);
    edit();
    // One action that changes both documents.
    pushJointUndo();
    activeDocument().add(testCurve());
    storedSpace().document.add(testCurve());
    EXPECT_TRUE(storedSpace().modified);
    undo();
    EXPECT_EQ(activeDocument().objects.size(), 1u);
    EXPECT_TRUE(storedSpace().document.objects.empty());
    redo();
    EXPECT_EQ(activeDocument().objects.size(), 2u);
    EXPECT_EQ(storedSpace().document.objects.size(), 1u);
    // From the other space the same step goes back in both as well.
    exchangeSpaces();
    undo();
    EXPECT_TRUE(activeDocument().objects.empty());
    EXPECT_EQ(storedSpace().document.objects.size(), 1u);
    redo();
    exchangeSpaces();

    // Once the other space has a newer step of its own, undoing the joint
    // step here leaves the other space alone.
    pushUndoOf(storedSpace());
    storedSpace().document.add(testCurve());
    undo();
    EXPECT_EQ(activeDocument().objects.size(), 1u);
    EXPECT_EQ(storedSpace().document.objects.size(), 2u);
    EXPECT_EQ(storedSpace().undoStack.size(), 2u);

    // A stack changed directly loses its marks: its steps stand alone.
    pushJointUndo();
    activeDocument().add(testCurve());
    storedSpace().undoStack.push_back(Document{});
    undo();
    EXPECT_EQ(storedSpace().undoStack.size(), 4u);
}

TEST_F(Spaces, AReplacedObjectComesBackAsTheSameRecord) {
    std::int32_t id = edit();
    std::shared_ptr<const Object> original = activeDocument().find(id);
    pushUndo();
    Object moved = *original;
    moved.points[1].x = 50;
    activeDocument().replace(id, moved);
    EXPECT_EQ(activeSpace().undoStack.back().find(id), original);  // shared, not copied
    undo();
    EXPECT_EQ(activeDocument().find(id), original);
}

}  // namespace
