#include "typed_input_fixtures.h"

#include <cstdio>

#include "app/start/frame_loop.h"
#include "gfx/recorder.h"
#include "model/document.h"
#include "view/draw_view.h"
#include "view/snap.h"

namespace {

// Four panes of 400 × 300 in an 800 × 600 area: records 0 (top view) and 1
// above, 2 and 3 (perspective) below; splitters at x = 400 and y = 300. The
// top view looks at the origin at 1.2 pixels per millimetre, so the world
// point (x, y) lies at the pixel (200 + 1.2 x, 150 - 1.2 y), and its grid
// is 10 mm. The preferences go to the fixture's own file.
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
        cursorRequest() = 0;
        snaps = snapSettings();
        settings = shellSettings();
    }
    void TearDown() override {
        snapSettings() = snaps;
        shellSettings() = settings;
        InputTest::TearDown();
    }
    // The preferences file as saved, or "" while none was written.
    std::string savedPreferences() const { return readWhole(dir.file("Fendro.cfg")); }
    // A curve object through the points, on the first layer; its id.
    static int32_t addCurve(std::vector<Vec3> points) {
        Object o;
        o.points = std::move(points);
        return activeDocument().add(o)->id;
    }
    static std::vector<Vec3> pointsOf(int32_t id) { return activeDocument().find(id)->points; }
    // Where a world point of the top view lies in the window.
    static gfx::Vec2 onTop(Vec3 p) {
        View& v = viewRecords()[0];
        setupView(v, activeDocument().bounds(false));
        gfx::Vec2 at{0, 0};
        EXPECT_TRUE(worldToScreen(v, p, at));
        return at;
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
    SnapSettings snaps;
    ShellSettings settings;
    gfx::Vec2 last{0, 0};
};

void expectPoints(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9);
        EXPECT_NEAR(got[i].z, want[i].z, 1e-9);
    }
}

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
    EXPECT_EQ(savedPreferences(), "");
    frame(795, 120, leftRelease());
    EXPECT_EQ(viewSelection().splitterDrag, 0);
    EXPECT_NE(savedPreferences().find("vistas=4,850,500,0,1,2\n"), std::string::npos) << savedPreferences();
    // A press on a view afterwards is not a splitter drag and saves nothing.
    std::remove(dir.file("Fendro.cfg").c_str());
    frame(100, 100, leftPress());
    frame(100, 100, leftRelease());
    EXPECT_EQ(savedPreferences(), "");
}

TEST_F(ViewArea, BothSplittersMoveTogetherFromTheirCrossing) {
    frame(400, 300, leftPress());
    EXPECT_EQ(viewSelection().splitterDrag, 3);
    frame(600, 30, leftHeld());
    frame(600, 30, leftRelease());
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitX, 0.75);
    EXPECT_DOUBLE_EQ(shellSettings().viewLayout.splitY, 0.15);
    EXPECT_NE(savedPreferences().find("vistas=4,750,150,0,1,2\n"), std::string::npos) << savedPreferences();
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
    // In the pixels of the top view: one line across the box's right side,
    // one wholly inside the box from (200, 200) to (300, 250), one outside.
    const int32_t across = addCurve({{50, -62.5, 0}, {125, -62.5, 0}});
    const int32_t inside = addCurve({{20, -50, 0}, {50, -75, 0}});
    addCurve({{-125, 100, 0}, {-100, 75, 0}});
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
    EXPECT_EQ(activeDocument().selection, (std::vector<int32_t>{across, inside}));

    // Rightwards over the same pixels: a window selection, drawn solid,
    // that takes only what lies wholly inside.
    frame(200, 200, leftPress());
    frame(300, 250, leftHeld());
    ASSERT_TRUE(selectionBoxRect(box, crossing));
    EXPECT_FALSE(crossing);
    frame(300, 250, leftRelease());
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{inside});
}

TEST_F(ViewArea, AClickWithinTheThresholdPicksTheObjectUnderThePress) {
    // A short upright line 4 pixels left of the press: within the pick
    // tolerance of the press (6 pixels), not of the release 4 pixels right.
    const int32_t id = addCurve({{-90, 50, 0}, {-90, 33.3, 0}});
    ASSERT_NEAR(onTop({-90, 50, 0}).x, 92, 1e-3);
    frame(96, 100, leftPress());
    frame(100, 100, leftHeld());
    gfx::Rect box;
    bool crossing = false;
    EXPECT_FALSE(selectionBoxRect(box, crossing));
    EXPECT_EQ(activeTool(), nullptr);
    frame(100, 100, leftRelease());
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{id});
    EXPECT_EQ(viewSelection().activeView, 0);
    // A click on nothing empties the selection.
    frame(150, 250, leftPress());
    frame(150, 250, leftRelease());
    EXPECT_TRUE(activeDocument().selection.empty());
}

TEST_F(ViewArea, DraggingAnObjectSelectsItAndMovesItToTheRelease) {
    const int32_t other = addCurve({{-100, -100, 0}, {-50, -100, 0}});
    const int32_t id = addCurve({{0, 0, 0}, {50, 0, 0}});
    activeDocument().selection = {other};
    // Pressed on its end (snapped there), dragged to (80, 40) on the grid.
    const gfx::Vec2 end = onTop({50, 0, 0}), to = onTop({80, 40, 0});
    last = end;
    frame(end.x, end.y, leftPress());
    EXPECT_EQ(snappedCursor().kind, 'e');
    frame(to.x, to.y, leftHeld());
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{id});
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Mover");
    gfx::Rect box;
    bool crossing = false;
    EXPECT_FALSE(selectionBoxRect(box, crossing));
    frame(to.x, to.y, leftRelease());
    EXPECT_EQ(activeTool(), nullptr);
    expectPoints(pointsOf(id), {{30, 40, 0}, {80, 40, 0}});
    expectPoints(pointsOf(other), {{-100, -100, 0}, {-50, -100, 0}});
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{id});
}

TEST_F(ViewArea, APressOnAGripEditsThatPointWhereTheDragEnds) {
    const int32_t id = addCurve({{-150, -100, 0}, {100, 80, 0}});
    activeDocument().selection = {id};
    const gfx::Vec2 grip = onTop({100, 80, 0}), to = onTop({130, 60, 0});
    last = grip;
    frame(grip.x, grip.y, leftPress());
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Editar puntos");
    EXPECT_TRUE(viewGestures().pointDrag.active);
    EXPECT_FALSE(viewGestures().leftDrag.active);
    frame(to.x, to.y, leftHeld());
    frame(to.x, to.y, leftRelease());
    expectPoints(pointsOf(id), {{-150, -100, 0}, {130, 60, 0}});
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{id});

    // Without grips shown, the same press starts a drag of the object.
    cancelTool();
    shellSettings().showGrips = false;
    const gfx::Vec2 moved = onTop({130, 60, 0});
    frame(moved.x, moved.y, leftPress());
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(viewGestures().leftDrag.pressPick, id);
    frame(moved.x, moved.y, leftRelease());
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

TEST_F(ViewArea, APressNearAnEndGivesTheToolThatEndAndOffTheGridSnapsToIt) {
    // An end off the 10 mm grid, pressed 2 pixels away.
    addCurve({{-30, 20, 0}, {33.3, 21.7, 0}});
    RecordingTool& tool = startRecordingTool();
    const gfx::Vec2 end = onTop({33.3, 21.7, 0});
    frame(end.x + 2, end.y - 1, leftPress());
    ASSERT_EQ(tool.points.size(), 1u);
    expectNear(tool.points[0], {33.3, 21.7, 0});
    EXPECT_EQ(snappedCursor().kind, 'e');
    frame(end.x + 2, end.y - 1, leftRelease());
    // Away from the line the grid gives the point.
    const gfx::Vec2 free = onTop({-71, -49, 0});
    frame(free.x, free.y, leftPress());
    ASSERT_EQ(tool.points.size(), 2u);
    expectNear(tool.points[1], {-70, -50, 0});
    EXPECT_EQ(snappedCursor().kind, 0);
}

TEST_F(ViewArea, TheResetButtonOfAPerspectiveGivesBackTheWorldPlane) {
    View& persp = viewRecords()[3];
    persp.hasCustomPlane = true;
    persp.customPlane.origin = {0, 0, 50};
    RecordingTool& tool = startRecordingTool();
    frame(600, 450);  // sets the view up under the mouse
    const gfx::Rect button = resetPlaneButtonRect(persp);
    ASSERT_TRUE(button.width > 0 && button.x >= 400 && button.y >= 300);
    const gfx::Vec2 at{button.x + button.width / 2, button.y + button.height / 2};
    frame(at.x, at.y, leftPress());
    EXPECT_FALSE(persp.hasCustomPlane);
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_EQ(statusText(), "Plano de trabajo original (el universal).");
    EXPECT_TRUE(tool.points.empty());
    frame(at.x, at.y, leftRelease());
    // Without a custom plane there is no button: the press is a point.
    frame(at.x, at.y, leftPress());
    EXPECT_EQ(tool.points.size(), 1u);
}

TEST_F(ViewArea, AToolThatTakesBoxesGetsThemWithTheDirection) {
    RecordingTool& tool = startRecordingTool();
    tool.boxes = true;
    frame(300, 200, leftPress());
    frame(250, 260, leftHeld());
    // Shown while it is drawn, as a selection box is.
    gfx::Rect shown;
    bool crossing = false;
    ASSERT_TRUE(selectionBoxRect(shown, crossing));
    EXPECT_TRUE(crossing);
    EXPECT_EQ(shown.width, 50);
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
    // The box from x 200 to 300 and y 200 to 250, dashed by 6 and 6: every
    // dash lies along a side, and each side is inked about half of its
    // length with no gap much longer than 6.
    const struct Side {
        bool horizontal;
        double at, from, to;
    } sides[] = {{true, 200, 200, 300}, {true, 250, 200, 300}, {false, 200, 200, 250}, {false, 300, 200, 250}};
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
            dashes[i].push_back({std::min(a, b), std::max(a, b)});
            placed = true;
        }
        EXPECT_TRUE(placed) << "a dash off the box: " << x1 << "," << y1 << " " << x2 << "," << y2;
    }
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::sort(dashes[i].begin(), dashes[i].end());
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
