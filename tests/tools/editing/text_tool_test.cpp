/*
 * Runs the text tool on the sheets from the picked point to the finished text object. The point
 * moves the tool from picking to typed input, and the next line that is not empty becomes the
 * text. typeLine goes through runToolByName, so the tests also cover the command line handing its
 * text to the tool.
 */
#include "tools/editing/text_tool.h"

#include "real_tools_fixtures.h"

namespace {

class TextToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
    }
    // The command line's Enter with the text typed.
    static void typeLine(const std::string& text) {
        commandText() = text;
        runToolByName();
    }
};

TEST_F(TextToolTest, PointThenTypedLineMakesOneText) {
    activeDocument().page.textHeight = 5;
    activeDocument().page.scale = 0.5;
    Tool* t = start("Texto");
    EXPECT_EQ(t->pickMode(), PickMode::Points);
    EXPECT_FALSE(t->wantsRawText());
    EXPECT_EQ(t->prompt(), "Punto de inserción del texto");
    point({20, 30, 0});
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(t->wantsRawText());
    EXPECT_EQ(t->prompt(), "Escribe el texto y pulsa Intro  ·  Mayús + Intro para otra línea");
    ToolPreview& preview = toolPreview();
    // The preview is shared, so it is cleared to make sure the one marker comes from this call.
    clearToolPreview(preview);
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.markers.size(), 1u);
    expectNear(preview.markers[0], {20, 30, 0});
    // Numbers are text here, not a distance.
    typeLine("12.5");
    EXPECT_EQ(activeTool(), nullptr);
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *doc().objects.back();
    EXPECT_EQ(o.name, "Texto");
    EXPECT_EQ(o.annot, AnnotText);
    EXPECT_EQ(o.text, "12.5");
    ASSERT_EQ(o.controlPoints.size(), 1u);
    expectNear(o.controlPoints[0], {20, 30, 0});
    EXPECT_EQ(o.textHeight, 5);
    // The annotation scale is the inverse of the page's: 1 / 0.5 = 2. The text height stays the
    // page's 5, unscaled.
    EXPECT_EQ(o.extras->annotScale, 2);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(TextToolTest, EmptyEnterWaitsAndLineBreaksStay) {
    Tool* t = start("Texto");
    point({0, 0, 0});
    typeLine("");
    EXPECT_EQ(activeTool(), t);
    EXPECT_FALSE(t->finished);
    EXPECT_TRUE(doc().objects.empty());
    // The point given before the empty line still holds, so this text completes the tool without
    // another pick.
    t->onText("Planta baja\nEscala 1:50");
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(doc().objects.back()->text, "Planta baja\nEscala 1:50");
    // A sheet whose text height was never changed gives 3.5.
    EXPECT_EQ(doc().objects.back()->textHeight, 3.5);
}

}  // namespace
