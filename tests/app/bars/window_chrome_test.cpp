// The feedback of a dragged toolbar (zone, insertion mark, name label) and
// the edge buttons that fold the side zones away, drawn on the recording
// back end at scale 1.

#include <string>
#include <vector>

#include "app/bars/bar_drop_target.h"
#include "app/bars/edge_toggle.h"
#include "bars_fixtures.h"
#include "ui/widgets.h"

namespace {

using Rect = gfx::Rect;

class WindowChrome : public BarsTest {
protected:
    // The depth-0 calls of a name, as drawn by the code under test.
    std::vector<gfx::RecordedCall> own(const std::string& name) const {
        std::vector<gfx::RecordedCall> out;
        for (const gfx::RecordedCall& c : rec->find(name))
            if (c.depth == 0) out.push_back(c);
        return out;
    }
    static void expectRect(const gfx::RecordedCall& c, Rect r, const std::string& what) {
        ASSERT_GE(c.args.size(), 4u) << what;
        EXPECT_NEAR(c.args[0], r.x, 1e-3) << what;
        EXPECT_NEAR(c.args[1], r.y, 1e-3) << what;
        EXPECT_NEAR(c.args[2], r.width, 1e-3) << what;
        EXPECT_NEAR(c.args[3], r.height, 1e-3) << what;
    }
    static void expectRect(Rect got, Rect want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-3) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3) << what;
        EXPECT_NEAR(got.width, want.width, 1e-3) << what;
        EXPECT_NEAR(got.height, want.height, 1e-3) << what;
    }
};

TEST_F(WindowChrome, AnEmptyTopZoneShowsAStripBetweenTheSideDocksWithTheMarkAtItsStart) {
    DropTargetScene scene;
    scene.side = 2;
    scene.zone = {50, 66, 900, 0};
    scene.viewArea = {0, 66, 1030, 600};
    scene.leftZoneWidth = 50;
    scene.rightDockWidth = 40;
    scene.mouse = {300, 90};
    scene.name = "Medir";
    scene.screenWidth = 1280;
    rec->clearCalls();
    drawDropTarget(scene);

    const gfx::Color accent = theme().accent;
    const std::vector<gfx::RecordedCall> fills = own("fillRect");
    ASSERT_EQ(fills.size(), 2u);
    // The strip: 40 high across the view area from the left zone's width to
    // the right dock's, in the accent at alpha 46, outlined 1 px.
    expectRect(fills[0], {50, 66, 940, 40}, "strip");
    EXPECT_EQ(fills[0].args[4], accent.r);
    EXPECT_EQ(fills[0].args[7], 46);
    const std::vector<gfx::RecordedCall> outline = own("strokeRect");
    ASSERT_EQ(outline.size(), 1u);
    expectRect(outline[0], {50, 66, 940, 40}, "outline");
    EXPECT_EQ(outline[0].args[4], 1);
    // The mark: 2.5 thick, centred at the strip's left + 8, from its top + 4
    // to 8 short of its height.
    expectRect(fills[1], {56.75f, 70, 2.5f, 32}, "mark");
    EXPECT_EQ(fills[1].args[7], 255);

    // The label right of and below the pointer, with its shadow, the name
    // 8 in from its left.
    const float w = uiTextWidth("Medir", uiFontSmall()) + 16;
    const std::vector<gfx::RecordedCall> boxes = own("fillRoundedRect");
    ASSERT_EQ(boxes.size(), 2u);
    expectRect(boxes[0], {313, 102, w, 22}, "shadow");
    EXPECT_EQ(boxes[0].args[9], 40);
    expectRect(boxes[1], {312, 100, w, 22}, "label");
    EXPECT_EQ(boxes[1].args[6], accent.r);
    const std::vector<gfx::RecordedCall> texts = own("drawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Medir");
}

TEST_F(WindowChrome, TheMarkFollowsTheZoneAndItsOtherBars) {
    // A top zone with two other bars (grip to last button each), and a left
    // zone with one bar block.
    const DropBar first{{100, 70, 10, 34}, {200, 70, 34, 34}}, second{{250, 70, 10, 34}, {330, 70, 34, 34}};
    const DropBar block{{0, 120, 50, 90}, {0, 120, 50, 90}};
    struct Case {
        const char* what;
        int side;
        Rect zone;
        std::vector<DropBar> bars;
        int following;
        Rect mark;
    } cases[] = {
        {"before the second bar of a row", 2, {0, 66, 900, 80}, {first, second}, 1, {243.75f, 70, 2.5f, 34}},
        {"after the last bar of a row", 2, {0, 66, 900, 80}, {first, second}, -1, {367.75f, 70, 2.5f, 34}},
        {"alone in its row zone", 3, {0, 600, 900, 44}, {}, -1, {6.75f, 604, 2.5f, 36}},
        {"alone in its column zone", 0, {0, 100, 50, 500}, {}, -1, {4, 104.75f, 42, 2.5f}},
        {"before a bar of a column", 1, {900, 100, 50, 500}, {block}, 0, {904, 118.75f, 42, 2.5f}},
        {"after the last bar of a column", 0, {0, 100, 50, 500}, {block}, -1, {4, 208.75f, 42, 2.5f}},
    };
    for (const Case& c : cases) {
        DropTargetScene scene;
        scene.side = c.side;
        scene.zone = c.zone;
        scene.viewArea = {0, 66, 1030, 600};
        scene.bars = c.bars;
        scene.following = c.following;
        scene.screenWidth = 1280;
        const DropTargetShapes shapes = dropTargetShapes(scene, 40);
        expectRect(shapes.zone, c.zone, c.what);
        expectRect(shapes.mark, c.mark, c.what);
    }
}

TEST_F(WindowChrome, NearTheRightEdgeTheLabelGoesLeftOfThePointer) {
    DropTargetScene scene;
    scene.side = 1;
    scene.zone = {900, 100, 50, 500};
    scene.screenWidth = 1280;
    scene.mouse = {1230, 400};
    // 40 + 16 wide: 1242 + 56 passes 1276, so it goes to 1230 − 12 − 56.
    expectRect(dropTargetShapes(scene, 40).label, {1162, 410, 56, 22}, "flipped");
    scene.mouse = {1200, 400};  // 1212 + 56 = 1268 still fits
    expectRect(dropTargetShapes(scene, 40).label, {1212, 410, 56, 22}, "kept");
}

TEST_F(WindowChrome, EdgeButtonsNameTheirSideAndFlipItOncePerPress) {
    const Rect left = edgeToggleRect(windowLayout(), 0, true, 1);
    const Rect right = edgeToggleRect(windowLayout(), 1, true, 1);

    // Hovered, shown: the glyph's window (inset 5, 1 down, 2 less high) with
    // its left 36 % filled, and the tooltip.
    frameAt(left);
    rec->clearCalls();
    EXPECT_FALSE(drawEdgeToggle(left, true, true));
    EXPECT_EQ(frameInput().tooltip, "Ocultar las barras de herramientas");
    const std::vector<gfx::RecordedCall> fills = own("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    expectRect(fills[0], {left.x + 5, left.y + 6, 16 * 0.36f, 14}, "shown strip");

    // Hidden: only a 1 px line at the strip's inner edge, at the right.
    frameAt(right);
    rec->clearCalls();
    EXPECT_FALSE(drawEdgeToggle(right, false, false));
    EXPECT_EQ(frameInput().tooltip, "Mostrar el panel de capas y fendros");
    ASSERT_EQ(own("fillRect").size(), 1u);
    expectRect(own("fillRect")[0], {right.x + 5 + 16 - 16 * 0.36f, right.y + 6, 1, 14}, "hidden line");

    // A press flips the side once and takes the click.
    frameAt(left, true);
    drawSideStripsAndEdgeToggles();
    EXPECT_TRUE(viewSelection().leftZoneCollapsed);
    EXPECT_FALSE(viewSelection().rightPanelCollapsed);
    EXPECT_TRUE(frameInput().clickTaken);
    frameAt(left);
    drawSideStripsAndEdgeToggles();
    EXPECT_TRUE(viewSelection().leftZoneCollapsed);
    // A click another widget took does not reach it.
    frameAt(right, true);
    frameInput().clickTaken = true;
    drawSideStripsAndEdgeToggles();
    EXPECT_FALSE(viewSelection().rightPanelCollapsed);
    frameAt(right, true);
    drawSideStripsAndEdgeToggles();
    EXPECT_TRUE(viewSelection().rightPanelCollapsed);
}

TEST_F(WindowChrome, UnderAnOpenPopupTheEdgeButtonsDoNotReact) {
    const Rect left = edgeToggleRect(windowLayout(), 0, true, 1);
    for (int layer : {1, 2}) {
        frameAt(left, true);
        frameInput().reactLayer = layer;
        drawSideStripsAndEdgeToggles();
        EXPECT_FALSE(viewSelection().leftZoneCollapsed) << layer;
        EXPECT_FALSE(frameInput().clickTaken) << layer;
        EXPECT_TRUE(frameInput().tooltip.empty()) << layer;
    }
}

}  // namespace
