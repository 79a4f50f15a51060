/*
 * Drives handleViewArea one frame at a time with made-up mouse input and checks what it does to
 * the shared shell state: splitters, view cameras, the selection, the command text and the active
 * tool. A gesture is a run of frames (press, held, release), and its state lives in the shell
 * between them, so their order matters. Hooks stand in for saving, picking and box selection,
 * which lets the tests count calls and choose the ids found. Two tests also check the selection
 * box, one through recorded drawing calls and one through the points of its dashes.
 */
#include "typed_input_fixtures.h"

#include "app/start/frame_loop.h"
#include "gfx/recorder.h"
#include "model/document.h"

namespace {

// Four panes of 400 × 300 in an 800 × 600 area: records 0 (top view) and 1
// above, 2 and 3 (perspective) below; splitters at x = 400 and y = 300.
class ViewArea : public InputTest {
protected:
    // The panes are written by hand and must agree with the pane area and the 0.5 splits, since
    // the mouse positions in the tests are worked out from them. The base set-up runs first, so
    // these values are the ones that stand.
    void SetUp() override {
        InputTest::SetUp();
        setUiScale(1);
        windowLayout().paneArea = {0, 0, 800, 600};
        shellSettings().viewLayout = ViewLayout{4, 0.5, 0.5, {0, 1, 2}};
        auto& v = viewRecords();
        v[0].pane = {0, 0, 400, 300};
        v[1].pane = {400, 0, 400, 300};
        v[2].pane = {0, 300, 400, 300};
        v[3].pane = {400, 300, 400, 300};
        viewInputHooks().saveConfig = [this] { ++saves; };
        cursorRequest() = 0;
    }
    // One frame with the mouse at (x, y); `last` is the previous position.
    void frame(float x, float y, ViewAreaInput in = {}) {
        // The movement is taken from `last` before `last` moves on, so a test that starts a drag
        // elsewhere gets the jump as its first delta unless it sets `last` itself.
        in.mouse = {x, y};
        in.delta = {x - last.x, y - last.y};
        last = in.mouse;
        frameInput().mouseX = x;
        frameInput().mouseY = y;
        // The handler sets this flag when it takes a press. Clearing it here makes a later check
        // speak of this frame alone.
        frameInput().clickTaken = false;
        handleViewArea(in);
    }
    // The press frame carries both flags: the button went down in this frame and is down. The held
    // frames that follow keep just the second, and the release frame has neither.
    static ViewAreaInput leftPress() {
        ViewAreaInput in;
        in.leftPressed = in.leftDown = true;
        return in;
    }
    static ViewAreaInput leftHeld() {
        ViewAreaInput in;
        in.leftDown = true;
        return in;
    }
    static ViewAreaInput leftRelease() {
        ViewAreaInput in;
        in.leftReleased = true;
        return in;
    }
    static ViewAreaInput right(bool pressed, bool down, bool released) {
        ViewAreaInput in;
        in.rightPressed = pressed;
        in.rightDown = down;
        in.rightReleased = released;
        return in;
    }
    // A right press at (x, y), a move of dx pixels, and the release there.
    void rightDrag(float x, float y, float dx) {
        // Placing `last` at the press makes the first delta zero, so the whole drag measures
        // exactly dx. The release comes at the same spot as the move and adds nothing.
        last = {x, y};
        frame(x, y, right(true, true, false));
        frame(x + dx, y, right(false, true, false));
        frame(x + dx, y, right(false, false, true));
    }
    int saves = 0;
    gfx::Vec2 last{0, 0};
};

// Positions 2 or 3 pixels off a splitter still count as on it, and (398, 297) is near both.
// Dragging to x = 5 asks for 5 / 800 = 0.006 and is held at 0.15; x = 795 asks for 0.994 and is
// held at 0.85. The move from y 100 to 120 leaves splitY alone, because the press took hold of the
// vertical splitter. Saving waits for the release, so a long drag writes the settings once.
TEST_F(ViewArea, SplittersStopAtTheLimitsAndSaveOnceOnRelease) {
    frame(402, 100);
    EXPECT_EQ(cursorRequest(), 5);
    frame(200, 303);
    EXPECT_EQ(cursorRequest(), 6);
    frame(398, 297);
    EXPECT_EQ(cursorRequest(), 9);

    frame(401, 100, leftPress());
    EXPECT_EQ(viewSelection().splitterDrag, 1);
    EXPECT_TRUE(frameInput().clickTaken);
    frame(5, 100, leftHeld());
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitX, 0.15);
    frame(795, 120, leftHeld());
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitX, 0.85);
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitY, 0.5);
    EXPECT_EQ(saves, 0);
    frame(795, 120, leftRelease());
    EXPECT_EQ(viewSelection().splitterDrag, 0);
    EXPECT_EQ(saves, 1);
    // A press on a view afterwards is not a splitter drag.
    frame(100, 100, leftPress());
    frame(100, 100, leftRelease());
    EXPECT_EQ(saves, 1);
}

TEST_F(ViewArea, BothSplittersMoveTogetherFromTheirCrossing) {
    frame(400, 300, leftPress());
    EXPECT_EQ(viewSelection().splitterDrag, 3);
    frame(600, 30, leftHeld());
    frame(600, 30, leftRelease());
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitX, 0.75);
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitY, 0.15);
    EXPECT_EQ(saves, 1);
}

// The orbit comes first to show that a drag leaves the typed "L" waiting and starts no tool. The 3
// pixel click then runs that same text as Enter would, and must not turn the view. `persp` is a
// reference to the live record, so the yaw values to compare with are copied out.
TEST_F(ViewArea, ARightClickOfThreePixelsIsEnterAndFiveOrbits) {
    registerTools({testEntry("Línea", 0, kToolInModel)});
    const View& persp = viewRecords()[3];
    const double yaw = persp.yaw;
    commandText() = "L";
    rightDrag(600, 450, 5);
    EXPECT_NE(persp.yaw, yaw);
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(commandText(), "L");
    const double turned = persp.yaw;
    rightDrag(600, 450, 3);
    EXPECT_EQ(persp.yaw, turned);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
}

// The same right drag means different things by view: a plan view pans and keeps the default yaw,
// while the perspective pans just with Shift.
TEST_F(ViewArea, ARightDragPansAPlanViewAndWithShiftThePerspective) {
    const View& top = viewRecords()[0];
    const View& persp = viewRecords()[3];
    Vec3 target = top.target;
    rightDrag(200, 150, 5);
    EXPECT_NE(top.target.x, target.x);
    EXPECT_EQ(top.yaw, View{}.yaw);
    const double yaw = persp.yaw;
    Vec3 perspTarget = persp.target;
    // rightDrag carries no Shift, so the three frames are written out with Shift in each, and
    // `last` is set by hand to give the press a zero delta.
    last = {600, 450};
    ViewAreaInput press = right(true, true, false), held = right(false, true, false), up = right(false, false, true);
    press.shift = held.shift = up.shift = true;
    frame(600, 450, press);
    frame(610, 450, held);
    frame(610, 450, up);
    EXPECT_EQ(persp.yaw, yaw);
    EXPECT_FALSE(persp.target == perspTarget);
}

// One pixel is enough for the middle button, with no click threshold as on the right button. Each
// wheel notch multiplies the scale by 1.18, so two notches give 1.18 × 1.18 = 1.3924 times the old
// scale.
TEST_F(ViewArea, TheMiddleButtonPansAtOnceAndTheWheelZoomsByNotches) {
    const View& top = viewRecords()[0];
    Vec3 target = top.target;
    ViewAreaInput press, held, up;
    press.middlePressed = press.middleDown = held.middleDown = up.middleReleased = true;
    last = {200, 150};
    frame(200, 150, press);
    frame(201, 150, held);
    EXPECT_NE(top.target.x, target.x);
    frame(201, 150, up);
    EXPECT_FALSE(viewGestures().middleDrag.active);
    EXPECT_TRUE(viewSelection().viewsUserPlaced);

    const double scale = top.scale;
    ViewAreaInput wheel;
    wheel.wheel = 2;
    frame(200, 150, wheel);
    EXPECT_NEAR(top.scale, scale * 1.18 * 1.18, 1e-9);
}

// The direction of the drag decides the kind of box. From (300, 200) to (200, 250) the end lies
// left of the start, so it is a crossing box, and its rectangle is put in order: origin (200,
// 200), 100 wide, 50 high. The box is shown while the button is held and used on release, when the
// ids from the hook become the document's selection.
TEST_F(ViewArea, ABoxDrawnLeftwardsIsACrossingSelection) {
    std::vector<std::pair<gfx::Rect, bool>> boxes;
    viewInputHooks().windowSelect = [&](const View&, gfx::Rect box, bool crossing, PickKinds) {
        boxes.push_back({box, crossing});
        return std::vector<int32_t>{7};
    };
    frame(300, 200, leftPress());
    frame(200, 250, leftHeld());
    gfx::Rect box;
    bool crossing = false;
    ASSERT_TRUE(selectionBoxRect(box, crossing));
    EXPECT_TRUE(crossing);
    EXPECT_EQ(box.x, 200);
    EXPECT_EQ(box.y, 200);
    EXPECT_EQ(box.width, 100);
    EXPECT_EQ(box.height, 50);
    frame(200, 250, leftRelease());
    EXPECT_FALSE(selectionBoxRect(box, crossing));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].second);
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{7});

    // Rightwards: a window selection, drawn solid.
    frame(100, 100, leftPress());
    frame(150, 120, leftHeld());
    ASSERT_TRUE(selectionBoxRect(box, crossing));
    EXPECT_FALSE(crossing);
    frame(150, 120, leftRelease());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[1].second);
}

// Moving 4 pixels stays a click, so no box appears and the box hook must not run. Picking happens
// twice, at the press and at the release, and the second pick uses the press position, x = 100 and
// not 104, so a slightly shaky hand still gets the object it aimed at.
TEST_F(ViewArea, AClickWithinTheThresholdPicksOneObject) {
    std::vector<gfx::Vec2> picks;
    viewInputHooks().pickObject = [&](const View&, gfx::Vec2 at, PickKinds) {
        picks.push_back(at);
        return picks.size() == 1 ? -1 : 5;  // the press finds nothing, the click an object
    };
    viewInputHooks().windowSelect = [](const View&, gfx::Rect, bool, PickKinds) {
        ADD_FAILURE() << "a click is not a box";
        return std::vector<int32_t>{};
    };
    frame(100, 100, leftPress());
    frame(104, 100, leftHeld());
    gfx::Rect box;
    bool crossing = false;
    EXPECT_FALSE(selectionBoxRect(box, crossing));
    frame(104, 100, leftRelease());
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1].x, 100);  // at the press position
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{5});
    EXPECT_EQ(viewSelection().activeView, 0);
}

// An ordinary tool gets its point on the press, and the release adds no second one. The click also
// replaces the half-typed "3", which would otherwise stay in front of the next input.
TEST_F(ViewArea, APressGivesTheToolTheSnappedPointOnTheWorkPlane) {
    RecordingTool& tool = startRecordingTool();
    commandText() = "3";
    // The centre of the top view looks at its target, the origin.
    frame(200, 150, leftPress());
    ASSERT_EQ(tool.points.size(), 1u);
    expectNear(tool.points[0], {0, 0, 0});
    EXPECT_EQ(commandText(), "");
    EXPECT_TRUE(snappedCursor().valid);
    frame(200, 150, leftRelease());
    EXPECT_EQ(tool.points.size(), 1u);
}

// For a tool that takes boxes the press can't become a point at once, because it may be the start
// of a box. The choice falls on release: a drag from x 300 to 250 gives a 50 pixel crossing box
// and no point, while a press and release on one spot gives the point.
TEST_F(ViewArea, AToolThatTakesBoxesGetsThemWithTheDirection) {
    RecordingTool& tool = startRecordingTool();
    tool.boxes = true;
    frame(300, 200, leftPress());
    frame(250, 260, leftHeld());
    frame(250, 260, leftRelease());
    ASSERT_EQ(tool.boxRects.size(), 1u);
    EXPECT_TRUE(tool.boxCrossing[0]);
    EXPECT_EQ(tool.boxModes[0], 1);
    EXPECT_EQ(tool.boxRects[0].width, 50);
    EXPECT_TRUE(tool.points.empty());
    // Without movement the press point is a point for the tool.
    frame(200, 150, leftPress());
    frame(200, 150, leftRelease());
    EXPECT_EQ(tool.points.size(), 1u);
}

// A tool with capture gets the mouse frame by frame instead of points, with view -1 when the
// pointer is over no view. Without the frames outside the panes it would never see its release.
TEST_F(ViewArea, AToolThatTakesTheMouseSeesTheReleaseOffEveryView) {
    RecordingTool& tool = startRecordingTool();
    tool.capture = true;
    frame(200, 150, leftPress());
    EXPECT_EQ(viewSelection().activeView, 0);
    // Held, then released, outside the pane area.
    frame(900, 700, leftHeld());
    frame(900, 700, leftRelease());
    EXPECT_EQ(tool.mouseViews, (std::vector<int>{0, -1, -1}));
    // Every frame after, too, with the button up.
    frame(905, 700);
    EXPECT_EQ(tool.mouseViews.size(), 4u);
    // Over a view again: that view.
    frame(600, 450);
    EXPECT_EQ(tool.mouseViews.back(), 3);
    EXPECT_TRUE(tool.points.empty());
}

// The press lies well inside pane 0, so the layer alone is what keeps it from the tool and from
// the hovered view.
TEST_F(ViewArea, NothingReactsUnderAnOpenLayer) {
    RecordingTool& tool = startRecordingTool();
    ViewAreaInput press = leftPress();
    press.layer = 1;
    frame(200, 150, press);
    EXPECT_TRUE(tool.points.empty());
    EXPECT_EQ(viewSelection().hoveredView, -1);
}

TEST_F(ViewArea, ALeftwardBoxIsDrawnDashedAndARightwardOneSolid) {
    gfx::Recorder& rec = gfx::useRecordingBackend(800, 600);
    // Counts the calls recorded at depth 0, as the dash loop below does.
    auto count = [&rec](const char* name) {
        size_t n = 0;
        for (const gfx::RecordedCall& c : rec.find(name)) n += c.depth == 0;
        return n;
    };
    frame(300, 200, leftPress());
    frame(200, 250, leftHeld());
    drawSelectionBox();
    // The box from x 200 to 300 and y 200 to 250, dashed by 6 and 6: every
    // dash lies along a side, and each side is inked about half of its
    // length with no gap much longer than 6.
    const struct Side {
        bool horizontal;
        double at, from, to;
    } sides[] = {{true, 200, 200, 300}, {true, 250, 200, 300}, {false, 200, 200, 250}, {false, 300, 200, 250}};
    // The dashes found on each side, as (start, end) along that side.
    std::vector<std::vector<std::pair<double, double>>> dashes(4);
    for (const gfx::RecordedCall& c : rec.find("drawThickLine")) {
        if (c.depth != 0) continue;
        const double x1 = c.args[0], y1 = c.args[1], x2 = c.args[2], y2 = c.args[3];
        bool placed = false;
        for (size_t i = 0; i < 4 && !placed; ++i) {
            const Side& s = sides[i];
            const double across1 = s.horizontal ? y1 : x1, across2 = s.horizontal ? y2 : x2;
            if (std::fabs(across1 - s.at) > 0.5 || std::fabs(across2 - s.at) > 0.5) continue;
            const double a = s.horizontal ? x1 : y1, b = s.horizontal ? x2 : y2;
            // The ends are put in order because a side may be drawn in either direction. Sorting
            // the list afterwards lets the gaps be measured in one pass.
            dashes[i].push_back({std::min(a, b), std::max(a, b)});
            placed = true;
        }
        EXPECT_TRUE(placed) << "a dash off the box: " << x1 << "," << y1 << " " << x2 << "," << y2;
    }
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::sort(dashes[i].begin(), dashes[i].end());
        // `reached` is how far the ink has got. It starts at the corner, so a missing first dash
        // counts as a gap, and the check after the loop does the same for the far end. A side of
        // 100 has eight dashes of 6 and a last one of 4, 52 inked against a half of 50, which the
        // tolerance of 6 allows.
        double inked = 0, reached = sides[i].from, widestGap = 0;
        for (auto [a, b] : dashes[i]) {
            EXPECT_GE(a, sides[i].from - 0.5);
            EXPECT_LE(b, sides[i].to + 0.5);
            inked += b - a;
            widestGap = std::max(widestGap, a - reached);
            reached = std::max(reached, b);
        }
        widestGap = std::max(widestGap, sides[i].to - reached);
        const double length = sides[i].to - sides[i].from;
        EXPECT_NEAR(inked, length / 2, 6);
        EXPECT_LE(widestGap, 6.5);
    }
    EXPECT_EQ(count("strokeRect"), 0u);
    EXPECT_EQ(count("fillRect"), 1u);
    frame(200, 250, leftRelease());
    // The dashed box's calls are dropped, so the counts that follow belong to the solid box alone.
    rec.clearCalls();
    frame(100, 100, leftPress());
    frame(150, 120, leftHeld());
    drawSelectionBox();
    EXPECT_EQ(count("drawThickLine"), 0u);
    EXPECT_EQ(count("strokeRect"), 1u);
    frame(150, 120, leftRelease());
    rec.clearCalls();
    drawSelectionBox();
    EXPECT_TRUE(rec.calls.empty());
    gfx::resetRecording();
}

// The result is a flat list of points, two for each dash. A side of 20 gives 0–6 and 12–18, and
// the rest is gap. From y = 10 to 25 the second dash would run from 22 to 28 and is cut at 25. A
// side without length gives no points, as when the mouse moves straight along one axis.
TEST(SelectionBox, DashesStartAtTheCornerAndTheLastIsCut) {
    auto d = dashedSide({0, 0}, {20, 0}, 6);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[1].x, 6);
    EXPECT_EQ(d[2].x, 12);
    EXPECT_EQ(d[3].x, 18);
    d = dashedSide({0, 10}, {0, 25}, 6);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[3].y, 25);
    EXPECT_TRUE(dashedSide({0, 0}, {0, 0}, 6).empty());
}

}  // namespace
