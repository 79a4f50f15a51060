/*
 * Checks what drawSheetViewWindow draws for one window on a sheet by reading back the calls
 * collected by a recording graphics backend. The fixture passes a sheets document and a shared
 * model through the context. A test fills the model, adjusts a window object, draws, and then
 * searches the recorded text, scissor, line and rectangle calls. Calls pile up from one draw to
 * the next, so a test that draws twice and checks for absence has to clear the recorder in
 * between.
 */
#include "view/viewport_windows.h"

#include <gtest/gtest.h>

#include "gfx/recorder.h"
#include "model/document.h"
#include "sheets/viewport_projection.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "view/draw_view_colors.h"
#include "view/view_camera.h"
#include "view_fixtures.h"

namespace {

// A sheet view of 800 × 600 pixels at 2 pixels per unit around (50, 50).
View sheetView() {
    // The target sits at the pane's centre, pixel (400, 300), and a sheet point lies twice its
    // distance from (50, 50) away from there: x = 0 falls on 400 - 50 · 2 = 300.
    View v;
    v.isSheet = true;
    v.pane = {0, 0, 800, 600};
    v.scale = 2;
    v.target = {50, 50, 0};
    return v;
}

// A window 100 × 100 on the sheet showing the model at 1:1 in axonometry.
Object windowObject() {
    Object w;
    w.id = 7;
    w.annot = AnnotViewport;
    w.points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = 7;
    w.extras.edit().vp.edit().scale = 1;
    w.extras.edit().vp.edit().target = {5, 10, 15};
    w.extras.edit().vp.edit().showTitle = false;
    w.extras.edit().vp.edit().showScale = false;
    w.extras.edit().vp.edit().showNorth = false;
    return w;
}

// The backend is installed first and reset last, so the fonts and the viewport cache are set up
// and released while it is in place. Calls recorded during set-up are cleared, so a test counts
// only its own.
struct ViewportWindowFixture : ::testing::Test {
    gfx::Recorder* rec = nullptr;
    Document sheets;
    std::shared_ptr<Document> model = std::make_shared<Document>();
    SheetWindowContext ctx;

    ViewportWindowFixture() {
        rec = &gfx::useRecordingBackend(800, 600);
        loadDefaultFonts();
        clearViewportCache();
        sheets.holdsSheets = true;
        ctx.sheets = &sheets;
        // The context shares the pointer, so a box that a test adds to the model later is seen by
        // the drawing.
        ctx.model = model;
        rec->clearCalls();
    }
    ~ViewportWindowFixture() override {
        clearViewportCache();
        releaseUiFonts();
        gfx::resetRecording();
    }
    bool drewText(const std::string& text) const {
        for (const auto& c : rec->find("drawText"))
            if (c.text == text) return true;
        return false;
    }
    // Dashes drawn in exactly this colour.
    std::size_t linesIn(gfx::Color c, float width) const {
        // The exact comparison also works for 1.6f because the float is widened to double here;
        // the double literal 1.6 would be a different value.
        std::size_t n = 0;
        for (const auto& call : rec->find("drawThickLine"))
            if (call.args[4] == double(width) && call.args[5] == c.r && call.args[6] == c.g && call.args[7] == c.b &&
                call.args[8] == c.a)
                ++n;
        return n;
    }
};

TEST_F(ViewportWindowFixture, AnEmptyModelAndAnEmptyViewSayWhy) {
    drawSheetViewWindow(sheetView(), windowObject(), 1, false, ctx);
    EXPECT_TRUE(drewText(kEmptyModelText));
    EXPECT_STREQ(kEmptyModelText, "El modelo está vacío");

    model->add(viewfix::boxObject());
    // The box stays on its default layer. Hiding that layer leaves a model with content but a view
    // with nothing to show, which has its own message.
    Object hiding = windowObject();
    hiding.extras.edit().vp.edit().hiddenLayers = {"Capa 01"};
    rec->clearCalls();
    drawSheetViewWindow(sheetView(), hiding, 1, false, ctx);
    EXPECT_TRUE(drewText("Sin geometría que mostrar"));
    EXPECT_FALSE(drewText(kEmptyModelText));
}

TEST_F(ViewportWindowFixture, ABoxShowsItsLinesClippedToTheFrame) {
    model->add(viewfix::boxObject());
    Object w = windowObject();
    w.extras.edit().vp.edit().showHidden = true;
    drawSheetViewWindow(sheetView(), w, 1, false, ctx);
    EXPECT_FALSE(drewText(kEmptyModelText));
    // The scissor goes to the frame (0..100 → pixels 300..500 and 200..400)
    // and back to the pane.
    auto scissors = rec->find("setScissor");
    ASSERT_EQ(scissors.size(), 2u);
    // The size is 201 because both edge pixels count: 500 - 300 + 1.
    EXPECT_EQ(scissors[0].args, (std::vector<double>{300, 200, 201, 201}));
    EXPECT_EQ(scissors[1].args, (std::vector<double>{0, 0, 800, 600}));
    EXPECT_FALSE(rec->find("begin").empty());
}

TEST_F(ViewportWindowFixture, OutlineFollowsTheWindowState) {
    Object w = windowObject();
    gfx::Color grey{150, 150, 150, 255};
    drawSheetViewWindow(sheetView(), w, 1, false, ctx);
    // Four solid sides would record four lines, so more than four shows that the outline is
    // dashed.
    EXPECT_GT(linesIn(grey, 1), 4u);
    EXPECT_TRUE(rec->find("strokeRect").empty());

    rec->clearCalls();
    drawSheetViewWindow(sheetView(), w, 1, true, ctx);
    // The highlight replaces the grey dashes; it is not drawn over them.
    EXPECT_EQ(linesIn(grey, 1), 0u);
    EXPECT_GT(linesIn(viewColors().sheetHighlight, 1.6f), 4u);

    rec->clearCalls();
    w.extras.edit().vp.edit().showFrame = true;
    drawSheetViewWindow(sheetView(), w, 1, false, ctx);
    auto rects = rec->find("strokeRect");
    ASSERT_EQ(rects.size(), 1u);
    // Layer weight 0.25 mm at 2 px per unit is 0.5 px: drawn 1 px wide.
    EXPECT_DOUBLE_EQ(rects[0].args[4], 1);
    EXPECT_EQ(linesIn(grey, 1), 0u);
}

TEST_F(ViewportWindowFixture, AFrameOutsideThePaneDrawsNoLineworkButItsOutline) {
    model->add(viewfix::boxObject());
    View v = sheetView();
    // The window now spans x pixels 400 + (0 - 5000) · 2 = -9600 to -9400, far outside the pane.
    v.target = {5000, 5000, 0};
    drawSheetViewWindow(v, windowObject(), 1, false, ctx);
    EXPECT_TRUE(rec->find("setScissor").empty());
    EXPECT_FALSE(drewText(kEmptyModelText));
    EXPECT_GT(linesIn({150, 150, 150, 255}, 1), 0u);
}

TEST_F(ViewportWindowFixture, WorkingThroughTheWindowOutlinesItInTheAccent) {
    model->add(viewfix::boxObject());
    // This has to equal the id set in windowObject, otherwise the window is drawn as an ordinary
    // one with its scissor and grey outline.
    ctx.workingWindowId = 7;
    drawSheetViewWindow(sheetView(), windowObject(), 1, false, ctx);
    EXPECT_TRUE(rec->find("setScissor").empty());
    EXPECT_GT(linesIn(viewColors().accent, 1.6f), 4u);
}

TEST_F(ViewportWindowFixture, AnEmptyFrameDrawsNothing) {
    Object w = windowObject();
    // The model is empty too, so this also shows that a window without points does not even get
    // the empty-model message.
    w.points.clear();
    drawSheetViewWindow(sheetView(), w, 1, false, ctx);
    EXPECT_TRUE(rec->find("drawThickLine").empty());
    EXPECT_TRUE(rec->find("drawText").empty());
}

}  // namespace
