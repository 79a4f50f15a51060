/*
 * Draws single panes into a recording back end and reads the recorded calls to find out what
 * appeared and in which colours. drawView takes the view and whether it is active, but its output
 * also depends on shared state: the active tool, the hovered pane, the overlay hook and the
 * documents of the two spaces. The fixture sets this up and takes it down around each test. Tests
 * that draw more than once clear the recording in between, so that a search sees only the latest
 * drawing.
 */
#include "view/draw_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/recorder.h"
#include "model/document.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "view/draw_view_colors.h"
#include "view/render_cache.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

namespace {

// A tool that takes points or picks objects.
class TestTool : public Tool {
public:
    explicit TestTool(PickMode mode) : mode_(mode) {}
    PickMode pickMode() override { return mode_; }
    std::string prompt() override { return "Punto"; }

private:
    PickMode mode_;
};

// The saved copies are member initialisers, so they are taken before the constructor body changes
// the shared view records and selection.
struct DrawViewFixture : ::testing::Test {
    gfx::Recorder* rec = nullptr;
    std::array<View, kViewRecordCount> savedRecords = viewRecords();
    ViewSelection savedSelection = viewSelection();

    DrawViewFixture() {
        rec = &gfx::useRecordingBackend(1000, 700);
        loadDefaultFonts();
        setUiScale(1);
        Document sheets;
        sheets.holdsSheets = true;
        // The sheet document ends up in the stored space, which is why the tests add sheet objects
        // through storedSpace().
        resetSpaces(sheets);
        giveViewRecordsRoles({0, 1, 2});
        auto& r = viewRecords();
        // The three model panes each take a quarter of the 1000 by 700 window, while the sheet
        // pane covers all of it. The overlap does no harm because each test looks at recorded
        // calls, not at pixels.
        r[0].pane = {0, 0, 500, 350};
        r[1].pane = {500, 0, 500, 350};
        r[kPerspectiveView].pane = {0, 350, 500, 350};
        r[kSheetView].pane = {0, 0, 1000, 700};
        // The panes are assigned first, so each view is set up with its size already known.
        for (View& v : r) setupView(v, Box3{});
        // Whatever the setup recorded is dropped; otherwise tests that expect no calls at all
        // could fail.
        rec->clearCalls();
    }
    ~DrawViewFixture() override {
        cancelTool();
        // A hook set by one test would otherwise be called while later tests draw.
        drawViewHooks() = DrawViewHooks{};
        viewRecords() = savedRecords;
        viewSelection() = savedSelection;
        resetSpaces(Document{});
        // Meshes and fonts are released before the recording back end is reset.
        purgeMeshCache();
        releaseUiFonts();
        gfx::resetRecording();
    }
    // Returns the first drawText call with exactly this text, or null. The pointer leads into the
    // recording, so it must not be used after clearCalls().
    const gfx::RecordedCall* textCall(const std::string& text) const {
        for (const auto& c : rec->calls)
            if (c.name == "drawText" && c.text == text) return &c;
        return nullptr;
    }
    // The colour is four arguments in a row, and at is the index of the red one: 7 for drawText, 4
    // for fillRect, 5 for strokeRect.
    static bool sameColor(const gfx::RecordedCall& c, std::size_t at, gfx::Color col) {
        return c.args[at] == col.r && c.args[at + 1] == col.g && c.args[at + 2] == col.b && c.args[at + 3] == col.a;
    }
};

TEST_F(DrawViewFixture, APaneUnderFourPixelsDrawsNothing) {
    View& v = viewRecords()[0];
    // Each side is tried alone: 3 by 300 and then 300 by 3, so one narrow side is enough to skip
    // the pane.
    v.pane = {10, 10, 3, 300};
    drawView(v, true);
    EXPECT_TRUE(rec->calls.empty());
    v.pane = {10, 10, 300, 3};
    drawView(v, true);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(DrawViewFixture, ActiveLabelInThePrimaryColourOthersSecondary) {
    ViewColors colors = viewColors();
    drawView(viewRecords()[kSheetView], true);
    const auto* active = textCall("Lámina");
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(sameColor(*active, 7, colors.text));
    // Without this the next search would find the label of the first drawing again, since the
    // earliest match wins.
    rec->clearCalls();
    drawView(viewRecords()[kSheetView], false);
    const auto* other = textCall("Lámina");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(sameColor(*other, 7, colors.textSecondary));
    // The sheet pane is filled with the surround, then the paper on top.
    auto fills = rec->find("fillRect");
    // Stops the test before the fills are read by index. The one between surround and paper is not
    // checked.
    ASSERT_GE(fills.size(), 3u);
    EXPECT_TRUE(sameColor(fills[0], 4, colors.sheetSurround));
    EXPECT_TRUE(sameColor(fills[2], 4, colors.paper));
}

TEST_F(DrawViewFixture, AMissingTemplateImageShowsItsOutline) {
    SheetTemplate& tpl = storedSpace().document.page.sheetTemplate;
    tpl.name = "A3";
    TemplateImage img;
    img.x = 10;
    img.y = 20;
    img.width = 30;
    img.height = 40;
    // These bytes cannot be decoded as an image, so the drawing has to take the path for a missing
    // one.
    img.data = "not a picture";
    tpl.images.push_back(img);
    drawView(viewRecords()[kSheetView], true);
    bool outlined = false;
    // Other frames may be stroked too, so the outline is recognised by its red colour together
    // with a width of 1.
    for (const auto& c : rec->find("strokeRect"))
        if (sameColor(c, 5, {200, 60, 60, 255}) && c.args[4] == 1) outlined = true;
    EXPECT_TRUE(outlined);
}

TEST_F(DrawViewFixture, SheetLetteringReadsAsBodyTextOnTheBlueprintPaper) {
    // The mode is switched before the theme is built, both here and when it is undone at the end.
    setCyanotypeMode(true, false);
    buildTheme(true);
    // A text and a dimension in black on the blue paper.
    Document& sheets = storedSpace().document;
    Object text = newCurveObject({}, false, "Texto", activeDocument().currentLayer);
    text.annot = AnnotText;
    text.text = "Nota";
    text.controlPoints = {{100, 100, 0}};
    sheets.add(std::move(text));
    Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    dim.annot = AnnotDimension;
    dim.p0 = 0;
    // The first two points are 80 apart (130 - 50), which gives the "80" looked for below.
    dim.controlPoints = {{50, 50, 0}, {130, 50, 0}, {90, 60, 0}};
    sheets.add(std::move(dim));
    drawView(viewRecords()[kSheetView], true);
    const Color3 paper{viewColors().paper.r, viewColors().paper.g, viewColors().paper.b};
    for (const char* shown : {"Nota", "80"}) {
        const auto* call = textCall(shown);
        ASSERT_NE(call, nullptr) << shown;
        // The recording holds the colour as numbers from index 7 on, so they are turned back into
        // bytes for contrastRatio.
        const Color3 ink{static_cast<unsigned char>(call->args[7]), static_cast<unsigned char>(call->args[8]),
                         static_cast<unsigned char>(call->args[9])};
        // Both objects are black, which would be hard to read on the blue paper, so the ink
        // actually drawn is measured. 4.5 is the usual minimum ratio for body text.
        EXPECT_GE(contrastRatio(ink, paper), 4.5) << shown;
    }
    // The fixture's destructor does not reset the mode or the theme, so the test puts them back
    // itself.
    setCyanotypeMode(false, false);
    buildTheme(false);
}

TEST_F(DrawViewFixture, TriadLeavesOutTheAxisPointingAtTheViewer) {
    // The top view looks along z, so that axis would shrink to a point and its letter would sit on
    // the origin.
    drawView(viewRecords()[0], false);  // top view
    EXPECT_NE(textCall("x"), nullptr);
    EXPECT_NE(textCall("y"), nullptr);
    EXPECT_EQ(textCall("z"), nullptr);
    rec->clearCalls();
    // The sheet is flat paper and has no triad, so even "x" is missing.
    drawView(viewRecords()[kSheetView], false);
    EXPECT_EQ(textCall("x"), nullptr);
}

TEST_F(DrawViewFixture, ResetPlaneButtonOnlyInThePerspectiveWithItsOwnPlane) {
    View& persp = viewRecords()[kPerspectiveView];
    drawView(persp, false);
    EXPECT_EQ(textCall("Volver al plano original"), nullptr);
    persp.hasCustomPlane = true;
    rec->clearCalls();
    drawView(persp, false);
    EXPECT_NE(textCall("Volver al plano original"), nullptr);
    // The button hangs from the top right corner of the pane: with the pane at (0, 350) and 500
    // wide, its right edge is at 492 and its top at 356.
    gfx::Rect r = resetPlaneButtonRect(persp);
    EXPECT_FLOAT_EQ(r.height, 24);
    EXPECT_FLOAT_EQ(r.x + r.width, persp.pane.x + persp.pane.width - 8);
    EXPECT_FLOAT_EQ(r.y, persp.pane.y + 6);
}

TEST_F(DrawViewFixture, SnapMarkerAndLabelOnlyInTheHoveredPaneOfAPointTool) {
    // The hook fills in the cursor state during drawing, so no mouse is needed. It reports the
    // same snapped point for each pane, which leaves the choice of what to show to drawView; kind
    // 'e' is labelled "Fin".
    drawViewHooks().cursorOverlay = [](CursorOverlay& c) {
        c.cursorPointValid = true;
        c.cursorPoint = {0, 0, 0};
        c.snapKind = 'e';
    };
    setActiveTool(std::make_unique<TestTool>(PickMode::Points));
    viewSelection().hoveredView = 0;
    drawView(viewRecords()[0], true);
    EXPECT_NE(textCall("Fin"), nullptr);
    rec->clearCalls();
    // The pane that is not hovered still shows where the point lies, but only as a faint cross
    // without a label.
    drawView(viewRecords()[1], false);
    EXPECT_EQ(textCall("Fin"), nullptr);
    // The faint cross: two 1-pixel lines with alpha 150.
    int faint = 0;
    // In these calls argument 4 is the thickness and 8 the alpha, after the four coordinates and
    // the other colour parts.
    for (const auto& c : rec->find("drawThickLine"))
        if (c.args[4] == 1 && c.args[8] == 150) ++faint;
    EXPECT_EQ(faint, 2);

    // A selecting tool shows neither.
    setActiveTool(std::make_unique<TestTool>(PickMode::Objects));
    // The hook still reports a valid point, so the change of pick mode alone must remove both the
    // label and the faint cross.
    rec->clearCalls();
    drawView(viewRecords()[0], true);
    EXPECT_EQ(textCall("Fin"), nullptr);
    rec->clearCalls();
    drawView(viewRecords()[1], false);
    for (const auto& c : rec->find("drawThickLine")) EXPECT_NE(c.args[8], 150);
}

TEST_F(DrawViewFixture, ModelPanesCallTheScenePass) {
    // The 3D pass sets the GL viewport over its pane; the sheet pass does not.
    drawView(viewRecords()[0], false);
    // A viewport call serves as the sign that the 3D pass ran, without looking at what it drew.
    EXPECT_FALSE(rec->find("gpu.viewport").empty());
    rec->clearCalls();
    drawView(viewRecords()[kSheetView], false);
    EXPECT_TRUE(rec->find("gpu.viewport").empty());
    // Starting from an empty recording, one model pane and one sheet pane must give exactly two
    // resets, one each. A scissor left on would clip whatever is drawn next to the last pane.
    rec->clearCalls();
    drawView(viewRecords()[0], false);
    drawView(viewRecords()[kSheetView], false);
    // Each call leaves the scissor off.
    EXPECT_EQ(rec->find("resetScissor").size(), 2u);
}

}  // namespace
