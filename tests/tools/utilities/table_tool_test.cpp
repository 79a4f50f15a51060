/*
 * Drives the table tool as a user would: one point gives the top left corner, then one typed text
 * gives the contents and ends the tool. The tests read the outcome back from doc() as frame, inner
 * lines and texts, together with the status text and the undo stack. The expected coordinates rest
 * on the page values that SetUp fixes. The header switch outlives a tool instance, so TearDown
 * turns it on again for the next test.
 */
#include "tools/utilities/table_tool.h"

#include "real_tools_fixtures.h"

namespace {

// Sheet text height 2 mm at 1:2 (paper factor 2): w = 4, pad = 3.2, row 8.
class TableToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
        // Set after enterSheets(), so that the values go to the document active from then on. Text
        // is 2 / 0.5 = 4 units high on it; the padding is 0.8 of that and a row twice that.
        activeDocument().page.textHeight = 2;
        activeDocument().page.scale = 0.5;
    }
    // A test that leaves the switch off would otherwise change the line weights the next test
    // expects.
    void TearDown() override {
        setHeader(true);
        ToolsTest::TearDown();
    }
    // Presses the tool's one option until the header switch is as asked.
    static void setHeader(bool on) {
        // A fresh instance will do, since the setting is not kept in the tool itself. The action
        // toggles, so the label is compared first and nothing is pressed when the switch already
        // stands as asked.
        std::unique_ptr<Tool> t = newTableTool();
        std::vector<ToolOpt> opts;
        t->options(opts);
        ASSERT_EQ(opts.size(), 1u);
        if ((opts[0].label == "Cabecera \u2713") != on) opts[0].action();
    }
    // A table typed at the corner (10, 100).
    static void makeTable(const std::string& text) {
        start("Tabla");
        point({10, 100, 7});
        typeLine(text);
    }
    // Results follow the order of doc().objects, which lets the tests address frame, header line,
    // column lines and texts by index. The pointers are borrowed from the document, so ask again
    // after resetSpaces().
    static std::vector<const Object*> withName(const char* name) {
        std::vector<const Object*> out;
        for (const auto& o : doc().objects)
            if (o->name == name) out.push_back(o.get());
        return out;
    }
};

TEST_F(TableToolTest, TwoRowsOfTwoAndThreeCells) {
    Tool* t = start("Tabla");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_FALSE(t->wantsRawText());
    EXPECT_EQ(t->prompt(), "Esquina superior izquierda de la tabla");
    point({10, 100, 7});
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(t->wantsRawText());
    EXPECT_EQ(t->prompt(),
              "Escribe la tabla: columnas separadas por «;», filas con Mayús+Intro  ·  Intro para crear");
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    // The cursor at (50, 50) does not move the marker: it sits on the stored corner, whose height
    // 7 has been flattened to 0.
    t->drawPreview({50, 50, 0}, Plane{}, preview);
    ASSERT_EQ(preview.markers.size(), 1u);
    expectNear(preview.markers[0], {10, 100, 0});

    typeLine("a;b\nc;d;e");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Tabla de 2 \u00D7 3 (grupo de líneas y textos; no se edita como tabla).");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // One frame, one header line, two column lines and five texts.
    ASSERT_EQ(doc().objects.size(), 9u);
    const Group* g = doc().findGroup(doc().objects[0]->groupId);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "Tabla");
    EXPECT_FALSE(g->isComponent);
    for (const auto& o : doc().objects) EXPECT_EQ(o->groupId, g->id);

    // Three columns of the least width 2·pad + w = 10.4, two rows of 8.
    const std::vector<const Object*> lines = withName("Tabla");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0]->closed);
    ASSERT_EQ(lines[0]->points.size(), 4u);
    expectNear(lines[0]->points[0], {10, 100, 0});
    // The frame grows right and down from the corner: 10 + 3 · 10.4 = 41.2 and 100 − 2 · 8 = 84.
    expectNear(lines[0]->points[1], {41.2, 100, 0});
    expectNear(lines[0]->points[2], {41.2, 84, 0});
    expectNear(lines[0]->points[3], {10, 84, 0});
    ASSERT_EQ(lines[1]->points.size(), 2u);  // the header's line
    expectNear(lines[1]->points[0], {10, 92, 0});
    expectNear(lines[1]->points[1], {41.2, 92, 0});
    EXPECT_EQ(lines[1]->lineWeight, 0.5);
    expectNear(lines[2]->points[0], {20.4, 100, 0});
    expectNear(lines[2]->points[1], {20.4, 84, 0});
    expectNear(lines[3]->points[0], {30.8, 100, 0});
    EXPECT_LT(lines[2]->lineWeight, 0);
    EXPECT_LT(lines[3]->lineWeight, 0);

    // Texts half a text height above each row's lower line, pad right of
    // their column's left line; none where the first row has no third cell.
    const std::vector<const Object*> texts = withName("Texto");
    ASSERT_EQ(texts.size(), 5u);
    const struct {
        const char* text;
        Vec3 at;
    } expected[] = {{"a", {13.2, 94, 0}}, {"b", {23.6, 94, 0}}, {"c", {13.2, 86, 0}}, {"d", {23.6, 86, 0}},
                    {"e", {34.0, 86, 0}}};
    // Texts come row by row. For "d", x = 20.4 + 3.2 = 23.6 and y = 84 + 2 = 86.
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(texts[i]->annot, AnnotText);
        EXPECT_EQ(*texts[i]->text, expected[i].text);
        ASSERT_EQ(texts[i]->controlPoints->size(), 1u);
        expectNear((*texts[i]->controlPoints)[0], expected[i].at);
        // The height stays the paper's 2 and the factor 2 is stored beside it; their product is
        // the 4 used for the layout.
        EXPECT_EQ(texts[i]->textHeight, 2);
        EXPECT_EQ(texts[i]->extras->annotScale, 2);
    }
}

// The typed literal is split after \xB1 because a hex escape takes in every hex digit that
// follows, and the "a" of "and" is one.
TEST_F(TableToolTest, CellsAreTrimmedCutAndCountedInCharacters) {
    // " x " is written "x"; a cell of blanks has no text but its column
    // counts; "ñandú" is five characters wide (5 · 0.55 · 4 + 6.4 = 17.4).
    makeTable(" x ;   \n\xC3\xB1" "and\xC3\xBA");
    ASSERT_EQ(withName("Texto").size(), 2u);
    EXPECT_EQ(*withName("Texto")[0]->text, "x");
    const Object* frame = withName("Tabla")[0];
    // "ñandú" is 7 bytes long; counting bytes would make its column 7 · 2.2 + 6.4 = 21.8 wide. The
    // second column, holding only blanks, gets the least width 10.4.
    expectNear(frame->points[1], {10 + 17.4 + 10.4, 100, 0});
    EXPECT_EQ(statusText(), "Tabla de 2 \u00D7 2 (grupo de líneas y textos; no se edita como tabla).");

    // A cell keeps 200 bytes, cut before a character that does not fit.
    resetSpaces(Document{});
    enterSheets();
    // 199 + 2 = 201 bytes, one too many: the two-byte character goes as a whole, leaving 199 bytes
    // and not half a character.
    makeTable(std::string(199, 'a') + "\xC3\xB1");
    ASSERT_EQ(withName("Texto").size(), 1u);
    EXPECT_EQ(*withName("Texto")[0]->text, std::string(199, 'a'));
}

TEST_F(TableToolTest, AtMostAHundredRowsOfTwentyCells) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += (i ? "\n" : "") + std::to_string(i);
    makeTable(text);
    EXPECT_EQ(statusText(), "Tabla de 100 \u00D7 1 (grupo de líneas y textos; no se edita como tabla).");
    EXPECT_EQ(withName("Texto").size(), 100u);
    // Rows are numbered from 0, so a last text of "99" shows that the surplus is dropped from the
    // end.
    EXPECT_EQ(*withName("Texto").back()->text, "99");

    resetSpaces(Document{});
    enterSheets();
    text.clear();
    for (int i = 0; i < 25; ++i) text += (i ? ";" : "") + std::to_string(i);
    makeTable(text);
    EXPECT_EQ(statusText(), "Tabla de 1 \u00D7 20 (grupo de líneas y textos; no se edita como tabla).");
    EXPECT_EQ(withName("Texto").size(), 20u);
}

TEST_F(TableToolTest, BlanksOnlyChangeNothing) {
    makeTable("    ");
    EXPECT_EQ(statusText(), "La tabla está vacía.");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->pickMode(), PickMode::TypedInput);  // still waiting for the contents
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(doc().groups.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
    // No new point is needed: the refused text left the corner in place.
    typeLine("a");
    EXPECT_EQ(withName("Texto").size(), 1u);
}

TEST_F(TableToolTest, HeaderSwitchInBothPhases) {
    Tool* t = start("Tabla");
    std::vector<ToolOpt> opts;
    t->options(opts);
    ASSERT_EQ(opts.size(), 1u);
    EXPECT_EQ(opts[0].label, "Cabecera \u2713");
    opts[0].action();
    point({0, 0, 0});
    opts.clear();
    // The options are fetched again because each entry carries the label it had when it was
    // listed.
    t->options(opts);
    EXPECT_EQ(opts[0].label, "Cabecera \u2717");
    EXPECT_TRUE(activeSpace().undoStack.empty());  // a setting, not an edit
    typeLine("a\nb\nc");
    // With the switch off, no line, the frame included, has the header's weight 0.5.
    for (const Object* line : withName("Tabla")) EXPECT_LT(line->lineWeight, 0);
    // The switch lasts for later tables.
    t = start("Tabla");
    opts.clear();
    t->options(opts);
    EXPECT_EQ(opts[0].label, "Cabecera \u2717");
}

}  // namespace
