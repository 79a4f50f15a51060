#include "typed_input_fixtures.h"

#include "app/start/frame_loop.h"
#include "gfx/recorder.h"
#include "model/document.h"

namespace {

// Four panes of 400 × 300 in an 800 × 600 area: records 0 (top view) and 1
// above, 2 and 3 (perspective) below; splitters at x = 400 and y = 300.
class ViewArea : public InputTest {
protected:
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
        in.mouse = {x, y};
        in.delta = {x - last.x, y - last.y};
        last = in.mouse;
        frameInput().mouseX = x;
        frameInput().mouseY = y;
        frameInput().clickTaken = false;
        handleViewArea(in);
    }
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
        last = {x, y};
        frame(x, y, right(true, true, false));
        frame(x + dx, y, right(false, true, false));
        frame(x + dx, y, right(false, false, true));
    }
    int saves = 0;
    gfx::Vec2 last{0, 0};
};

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

TEST_F(ViewArea, ARightDragPansAPlanViewAndWithShiftThePerspective) {
    const View& top = viewRecords()[0];
    const View& persp = viewRecords()[3];
    Vec3 target = top.target;
    rightDrag(200, 150, 5);
    EXPECT_NE(top.target.x, target.x);
    EXPECT_EQ(top.yaw, View{}.yaw);
    const double yaw = persp.yaw;
    Vec3 perspTarget = persp.target;
    last = {600, 450};
    ViewAreaInput press = right(true, true, false), held = right(false, true, false), up = right(false, false, true);
    press.shift = held.shift = up.shift = true;
    frame(600, 450, press);
    frame(610, 450, held);
    frame(610, 450, up);
    EXPECT_EQ(persp.yaw, yaw);
    EXPECT_FALSE(persp.target == perspTarget);
}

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

TEST_F(ViewArea, ABoxDrawnLeftwardsIsACrossingSelection) {
    std::vector<std::pair<gfx::Rect, bool>> boxes;
    viewInputHooks().windowSelect = [&](const View&, gfx::Rect box, bool crossing, int) {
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

TEST_F(ViewArea, AClickWithinTheThresholdPicksOneObject) {
    std::vector<gfx::Vec2> picks;
    viewInputHooks().pickObject = [&](const View&, gfx::Vec2 at, int) {
        picks.push_back(at);
        return picks.size() == 1 ? -1 : 5;  // the press finds nothing, the click an object
    };
    viewInputHooks().windowSelect = [](const View&, gfx::Rect, bool, int) {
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
    auto count = [&rec](const char* name) {
        size_t n = 0;
        for (const gfx::RecordedCall& c : rec.find(name)) n += c.depth == 0;
        return n;
    };
    frame(300, 200, leftPress());
    frame(200, 250, leftHeld());
    drawSelectionBox();
    // 100 × 50 with dashes of 6 and gaps of 6: 9 dashes on each long side,
    // 5 on each short one.
    EXPECT_EQ(count("drawThickLine"), 28u);
    EXPECT_EQ(count("strokeRect"), 0u);
    EXPECT_EQ(count("fillRect"), 1u);
    frame(200, 250, leftRelease());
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
