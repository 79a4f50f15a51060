// "Detalle ampliado" windows at the view update (F5). The plan of the
// 1000 × 500 × 300 box is placed on an empty A3 sheet (drawing scale 1) at
// 1:5: a 212 × 112 window from (20, 170), its middle (126, 226) showing the
// box's middle (500, 250, 150). A detail framed on it from (21, 171) to
// (41, 191), round the box's front left corner (which shows at (26, 176)),
// at 1:1: its centre (31, 181) shows the model point
// (500 + (31 − 126)·5, 250 + (181 − 226)·5) = (25, 25), at the depth of the
// plan's centre (z 150). Expected values are worked out by hand in the
// comments.

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/sheets/sheet_views_command.h"
#include "app/sheets/view_placement.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "sheets/page_duplicate.h"
#include "sheets/viewport_projection.h"
#include "tools/common/array_copies.h"
#include "tools/common/transform_objects.h"
#include "tools/utilities/callout_tool.h"
#include "workspace/component_copies.h"
#include "sheet_tools_fixtures.h"

namespace {

class DetailWindowUpdate : public SheetToolsTest {
protected:
    static const Object& object(int32_t id) { return *activeDocument().find(id); }
    static void expectTarget(const Object& w, double x, double y, double z) {
        EXPECT_NEAR(w.extras->vp->target.x, x, 1e-9) << w.extras->vp->name;
        EXPECT_NEAR(w.extras->vp->target.y, y, 1e-9) << w.extras->vp->name;
        EXPECT_NEAR(w.extras->vp->target.z, z, 1e-9) << w.extras->vp->name;
    }
    // The box and its plan, as the header says.
    void placePlan() {
        boxId = modelDocument().add(sheetTestBox())->id;
        placeModelViews(0, false, 0);
        const auto w = windows();
        ASSERT_EQ(w.size(), 1u);
        plan = w[0]->id;
        expectFrame(*w[0], 20, 170, 212, 112);
        expectTarget(*w[0], 500, 250, 150);
    }
    // "Detalle ampliado" on the source window: the frame from a to b, the
    // proposed label, the scale typed (50 is 1:50). Returns the new window.
    static int32_t callout(int32_t source, Vec3 a, Vec3 b, double typedScale) {
        std::unique_ptr<Tool> tool = newCalloutTool();
        const Box3 frame = viewportFrameBox(object(source));
        tool->onPoint((frame.min + frame.max) * 0.5, Plane{});
        tool->onPoint(a, Plane{});
        tool->onPoint(b, Plane{});
        tool->onEnter();
        EXPECT_TRUE(tool->onNumber(typedScale));
        EXPECT_TRUE(tool->finished);
        const auto w = windows();
        return w.empty() ? 0 : w.back()->id;
    }
    // The detail of the header: 100 × 100 (20 mm of paper at five times
    // the plan's scale), its frame moved to (250, 40) clear of the plan's
    // growth, as the user may move it.
    void makeDetail() {
        detail = callout(plan, {21, 171, 0}, {41, 191, 0}, 1);
        ASSERT_NE(detail, plan);
        const Object& d = object(detail);
        EXPECT_EQ(d.extras->vp->detailOf, plan);
        EXPECT_DOUBLE_EQ(d.extras->vp->scale, 1);
        expectTarget(d, 25, 25, 150);
        Object moved = d;
        const Vec3 by = Vec3{250, 40, 0} - viewportFrameBox(d).min;
        for (Vec3& p : moved.points.edit()) p = p + by;
        activeDocument().replace(detail, std::move(moved));
        expectFrame(object(detail), 250, 40, 100, 100);
    }
    // The box from x0 to x1 (500 deep, 300 high), then F5.
    void boxFromTo(double x0, double x1) {
        modelDocument().replace(boxId, sheetTestBox({x0, 0, 0}, {x1, 500, 300}));
        updateSheetViews();
    }
    // The sheet's objects that are no windows (the callout's frame and
    // label), by id with their points.
    static std::vector<std::pair<int32_t, std::vector<Vec3>>> marks() {
        std::vector<std::pair<int32_t, std::vector<Vec3>>> out;
        for (const auto& o : activeDocument().objects)
            if (o->annot != AnnotViewport) {
                std::vector<Vec3> points = o->points.get();
                const std::vector<Vec3>& control = o->controlPoints.get();
                points.insert(points.end(), control.begin(), control.end());
                out.emplace_back(o->id, points);
            }
        return out;
    }
    int32_t boxId = 0, plan = 0, detail = 0;
};

TEST_F(DetailWindowUpdate, F5AfterThePartMovedMovesTheDetailByTheSameDisplacement) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    const auto callout = marks();
    ASSERT_EQ(callout.size(), 2u);

    // The box moved 20 mm along x: the plan is centred on its middle
    // (520, 250, 150), its frame as it was; the detail's centre moves the
    // same 20 mm, to (45, 25, 150), its frame and scale as they were; the
    // callout's frame and label stay on the plan, over the corner, which
    // the plan shows where it showed it.
    boxFromTo(20, 1020);
    expectFrame(object(plan), 20, 170, 212, 112);
    expectTarget(object(plan), 520, 250, 150);
    expectTarget(object(detail), 45, 25, 150);
    expectFrame(object(detail), 250, 40, 100, 100);
    EXPECT_DOUBLE_EQ(object(detail).extras->vp->scale, 1);
    EXPECT_EQ(object(detail).extras->vp->detailOf, plan);
    EXPECT_EQ(marks(), callout);

    // Nothing more to do the second time: no undo step, no move.
    const size_t steps = activeSpace().undoStack.size();
    updateSheetViews();
    EXPECT_EQ(activeSpace().undoStack.size(), steps);
    expectTarget(object(detail), 45, 25, 150);
    // One Ctrl+Z takes the whole update back, the detail's move with it.
    undo();
    expectTarget(object(detail), 25, 25, 150);
    expectTarget(object(plan), 500, 250, 150);
}

// The box grown or shrunk at one end: the plan keeps its top left corner
// and its scale, its middle showing the new box's middle; the detail shows
// what the plan now shows under the callout's centre (31, 181), so that the
// corner under the callout stays in the detail.
struct GrownCase {
    const char* what;
    double x0, x1;   // the box's new ends along x
    double targetX;  // of the detail after F5
};

void PrintTo(const GrownCase& c, std::ostream* out) { *out << c.what; }

class DetailOfAGrownPart : public DetailWindowUpdate, public ::testing::WithParamInterface<GrownCase> {};

TEST_P(DetailOfAGrownPart, TheDetailKeepsShowingThePartUnderItsCallout) {
    const GrownCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    boxFromTo(c.x0, c.x1);
    // 0.2 · length + 12 wide from (20, 170).
    expectFrame(object(plan), 20, 170, 0.2 * (c.x1 - c.x0) + 12, 112);
    expectTarget(object(detail), c.targetX, 25, 150);
    expectFrame(object(detail), 250, 40, 100, 100);
}

INSTANTIATE_TEST_SUITE_P(
    DetailWindowUpdate, DetailOfAGrownPart,
    ::testing::Values(
        // Grown to 1200 at its far end: the middle (146, 226) shows
        // (600, 250); under (31, 181) lies 600 + (31 − 146)·5 = 25, where
        // the corner (0, 0) still shows at (26, 176): the detail stays.
        GrownCase{"GrownAtTheFarEndTheDetailStays", 0, 1200, 25},
        // Grown 200 at the near end (from −200): the middle shows (400, 250);
        // under (31, 181) lies 400 − 575 = −175, 25 from the corner now at
        // −200: the detail goes with the corner.
        GrownCase{"GrownAtTheNearEndTheDetailGoesWithTheCorner", -200, 1000, -175}),
    [](const ::testing::TestParamInfo<GrownCase>& i) { return std::string(i.param.what); });

// The three views of the box at 1:5: the elevation 212 × 72 from
// (20, 210), the plan 28 mm under it, 212 × 112 from (20, 70), its middle
// (126, 126) showing (500, 250, 150). The detail framed from (21, 71) to
// (41, 91) shows (25, 25, 150), as on the single plan. The box made 400
// high: the elevation 212 × 92, its top left corner kept, so the plan,
// 28 mm under it, moves 20 mm down the sheet, (20, 50) to (232, 162), its
// middle (126, 106) showing (500, 250, 200). The callout's frame and label
// go down with it, and the detail shows what the plan shows at the
// callout's new centre (31, 61): (25, 25, 200), the same corner. A locked
// detail keeps its view, but its callout goes down with the plan all the
// same.
class DetailOfAPlanMovedDown : public DetailWindowUpdate, public ::testing::WithParamInterface<bool> {};

TEST_P(DetailOfAPlanMovedDown, TheCalloutGoesWithThePlan) {
    const bool locked = GetParam();
    boxId = modelDocument().add(sheetTestBox())->id;
    placeModelViews(-1, false, 0.2);
    for (const auto& w : windows())
        if (w->extras->vp->kind == 0) plan = w->id;
    ASSERT_NE(plan, 0);
    expectFrame(object(plan), 20, 70, 212, 112);
    detail = callout(plan, {21, 71, 0}, {41, 91, 0}, 1);
    expectTarget(object(detail), 25, 25, 150);
    Object moved = object(detail);
    const Vec3 by = Vec3{250, 40, 0} - viewportFrameBox(moved).min;
    for (Vec3& p : moved.points.edit()) p = p + by;
    moved.extras.edit().vp.edit().locked = locked;
    activeDocument().replace(detail, std::move(moved));
    const auto callout = marks();
    ASSERT_EQ(callout.size(), 2u);

    modelDocument().replace(boxId, sheetTestBox({0, 0, 0}, {1000, 500, 400}));
    updateSheetViews();
    expectFrame(object(plan), 20, 50, 212, 112);
    expectTarget(object(plan), 500, 250, 200);
    expectTarget(object(detail), 25, 25, locked ? 150 : 200);
    expectFrame(object(detail), 250, 40, 100, 100);
    const auto after = marks();
    ASSERT_EQ(after.size(), callout.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].first, callout[i].first);
        ASSERT_EQ(after[i].second.size(), callout[i].second.size());
        for (size_t k = 0; k < after[i].second.size(); ++k) {
            EXPECT_NEAR(after[i].second[k].x, callout[i].second[k].x, 1e-9);
            EXPECT_NEAR(after[i].second[k].y, callout[i].second[k].y - 20, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DetailWindowUpdate, DetailOfAPlanMovedDown, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "LockedDetail" : "Detail");
                         });

TEST_F(DetailWindowUpdate, ADetailOfADetailFollowsToo) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    // On the detail (1:1, its middle (300, 90) showing (25, 25)), a frame
    // from (305, 90) to (325, 100): its centre (315, 95) shows (40, 30).
    const int32_t second = callout(detail, {305, 90, 0}, {325, 100, 0}, 1);
    ASSERT_NE(second, detail);
    EXPECT_EQ(object(second).extras->vp->detailOf, detail);
    expectTarget(object(second), 40, 30, 150);
    boxFromTo(20, 1020);
    expectTarget(object(detail), 45, 25, 150);
    expectTarget(object(second), 60, 30, 150);
}

// A detail that has no source to follow, or whose user keeps its framing,
// stays where it was after the box moved 20 mm and F5. The elevation, placed
// too, gives F5 something to bring up to the model.
struct StayCase {
    const char* what;
    void (*change)(int32_t plan, int32_t detail);
};

void PrintTo(const StayCase& c, std::ostream* out) { *out << c.what; }

class DetailThatStays : public DetailWindowUpdate, public ::testing::WithParamInterface<StayCase> {};

TEST_P(DetailThatStays, TheDetailKeepsItsView) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    placeModelViews(1, false, 0);
    const auto w = windows();
    ASSERT_EQ(w.size(), 3u);
    const int32_t elevation = w[2]->id;
    GetParam().change(plan, detail);
    boxFromTo(20, 1020);
    EXPECT_NEAR(object(elevation).extras->vp->target.x, 520, 1e-9);
    expectTarget(object(detail), 25, 25, 150);
    expectFrame(object(detail), 250, 40, 100, 100);
}

INSTANTIATE_TEST_SUITE_P(
    DetailWindowUpdate, DetailThatStays,
    ::testing::Values(StayCase{"SourceDeleted", [](int32_t plan, int32_t) { activeDocument().erase(plan); }},
                      StayCase{"DetailLocked",
                               [](int32_t, int32_t detail) {
                                   Object locked = *activeDocument().find(detail);
                                   locked.extras.edit().vp.edit().locked = true;
                                   activeDocument().replace(detail, std::move(locked));
                               }},
                      // A link that names the detail itself (a damaged file).
                      StayCase{"LinkedToItself",
                               [](int32_t, int32_t detail) {
                                   Object self = *activeDocument().find(detail);
                                   self.extras.edit().vp.edit().detailOf = detail;
                                   activeDocument().replace(detail, std::move(self));
                               }}),
    [](const ::testing::TestParamInfo<StayCase>& i) { return std::string(i.param.what); });

TEST_F(DetailWindowUpdate, TheLinkTravelsThroughTheSheetsFileAndAnOldFileOpensAsBefore) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    const std::string text = writeDocumentSvg(activeDocument());
    EXPECT_NE(text.find("data-detalle=\"" + std::to_string(plan) + "\""), std::string::npos) << text;
    // Written for the detail only.
    EXPECT_EQ(text.find("data-detalle="), text.rfind("data-detalle=")) << text;

    // Read back: linked, and it follows the moved box.
    Document read;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(text, read, message)) << message;
    activeDocument() = read;
    EXPECT_EQ(object(detail).extras->vp->detailOf, plan);
    boxFromTo(20, 1020);
    expectTarget(object(detail), 45, 25, 150);

    // A file written before the link: it opens as it always did, and F5
    // leaves the detail where it is while the plan follows the box.
    const std::string old = std::regex_replace(text, std::regex(" data-detalle=\"[^\"]*\""), "");
    ASSERT_EQ(old.find("data-detalle"), std::string::npos);
    Document before;
    ASSERT_TRUE(readDocumentSvg(old, before, message)) << message;
    modelDocument().replace(boxId, sheetTestBox());
    activeDocument() = before;
    EXPECT_EQ(object(detail).extras->vp->detailOf, 0);
    boxFromTo(20, 1020);
    expectTarget(object(plan), 520, 250, 150);
    expectTarget(object(detail), 25, 25, 150);

    // A damaged value, or one naming no object of the file, is no link.
    for (const char* bad : {"0", "-3", "1.5", "tres", "1 2", "99999"}) {
        Document d;
        const std::string damaged = std::regex_replace(text, std::regex("data-detalle=\"[^\"]*\""),
                                                       std::string("data-detalle=\"") + bad + "\"");
        ASSERT_TRUE(readDocumentSvg(damaged, d, message)) << message;
        for (const auto& o : d.objects) EXPECT_EQ(o->extras->vp->detailOf, 0) << bad;
    }
}

// The roads that copy windows on a sheet: copies of the plan and its
// detail made together are linked to each other; a copy of the detail alone
// follows no window.
struct CopyRoad {
    const char* what;
    // Copies the objects 150 mm down the sheet.
    void (*copy)(const std::vector<std::shared_ptr<const Object>>&);
};

void PrintTo(const CopyRoad& road, std::ostream* out) { *out << road.what; }

class DetailCopy : public DetailWindowUpdate, public ::testing::WithParamInterface<CopyRoad> {
protected:
    // The windows other than the plan and the detail, in drawing order.
    std::vector<std::shared_ptr<const Object>> copies() const {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& w : windows())
            if (w->id != plan && w->id != detail) out.push_back(w);
        return out;
    }
};

TEST_P(DetailCopy, CopiesMadeTogetherStayLinkedAndADetailCopiedAloneFollowsNothing) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    GetParam().copy({activeDocument().find(plan), activeDocument().find(detail)});
    auto made = copies();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->extras->vp->detailOf, made[0]->id);
    EXPECT_EQ(object(detail).extras->vp->detailOf, plan);
    // The box moved: each detail follows its own plan.
    boxFromTo(20, 1020);
    expectTarget(object(detail), 45, 25, 150);
    expectTarget(object(made[1]->id), 45, 25, 150);

    undo();
    undo();
    ASSERT_TRUE(copies().empty());
    GetParam().copy({activeDocument().find(detail)});
    made = copies();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->extras->vp->detailOf, 0);
    EXPECT_EQ(object(detail).extras->vp->detailOf, plan);
}

INSTANTIATE_TEST_SUITE_P(
    DetailWindowUpdate, DetailCopy,
    ::testing::Values(CopyRoad{"Copy",
                               [](const std::vector<std::shared_ptr<const Object>>& objects) {
                                   transformObjects(objects, translationMatrix({0, -150, 0}), true);
                               }},
                      CopyRoad{"Array",
                               [](const std::vector<std::shared_ptr<const Object>>& objects) {
                                   pushUndo();
                                   addArrayCopies(activeDocument(), objects, {translationMatrix({0, -150, 0})}, 0);
                               }}),
    [](const ::testing::TestParamInfo<CopyRoad>& i) { return std::string(i.param.what); });

TEST_F(DetailWindowUpdate, ALinkedCopyOfADetailKeepsFollowingNothingWhenTheDetailIsEdited) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    // The detail alone made into an array of two: the copy is linked to it
    // and follows no window.
    std::vector<std::shared_ptr<const Object>> members{activeDocument().find(detail)};
    const int32_t group = makeArrayGroup(activeDocument(), "Matriz", members);
    addArrayCopies(activeDocument(), members, {translationMatrix({0, -150, 0})}, group);
    const auto w = windows();
    ASSERT_EQ(w.size(), 3u);
    const int32_t copy = w[2]->id;
    EXPECT_EQ(object(copy).extras->vp->detailOf, 0);
    // The detail's scale edited: the copy follows it, but not into its link.
    Object edited = object(detail);
    edited.extras.edit().vp.edit().scale = 0.5;
    activeDocument().replace(detail, std::move(edited));
    syncComponentCopies(detail);
    EXPECT_EQ(object(copy).extras->vp->scale, 0.5);
    EXPECT_EQ(object(copy).extras->vp->detailOf, 0);
    EXPECT_EQ(object(detail).extras->vp->detailOf, plan);
}

TEST_F(DetailWindowUpdate, ADuplicatedSheetsDetailFollowsItsOwnPlan) {
    ASSERT_NO_FATAL_FAILURE(placePlan());
    ASSERT_NO_FATAL_FAILURE(makeDetail());
    ASSERT_FALSE(duplicateCurrentPage(activeDocument()).empty());
    const auto w = windows();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NE(w[0]->id, plan);
    EXPECT_EQ(w[1]->extras->vp->detailOf, w[0]->id);
    boxFromTo(20, 1020);
    expectTarget(object(w[1]->id), 45, 25, 150);
    activeDocument().setActivePage(0);
    expectTarget(object(detail), 45, 25, 150);
}

}  // namespace
