#include "view/base_point_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gfx/recorder.h"
#include "model/document.h"
#include "view/view_camera.h"
#include "view_fixtures.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

// The marks at the base points of the selected groups, read from the
// recording back end: which groups get one, and the sizes of the cross and
// the diamond at two UI scales.

namespace {

// A tool in the middle of a drag, as the drag of the selection is.
class DraggingTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return "Destino"; }
    bool takesDragRelease() override { return true; }
};

struct BasePointMarksTest : ::testing::Test {
    gfx::Recorder* rec = &gfx::useRecordingBackend(1000, 700);
    std::array<View, kViewRecordCount> savedRecords = viewRecords();
    View* view = nullptr;

    BasePointMarksTest() {
        setUiScale(1);
        resetSpaces(Document{});
        giveViewRecordsRoles({0, 1, 2});
        view = &viewRecords()[0];
        view->pane = {100, 50, 500, 350};
        setupView(*view, Box3{{-100, -100, -100}, {100, 100, 100}});
        rec->clearCalls();
    }
    ~BasePointMarksTest() override {
        cancelTool();
        setUiScale(1);
        viewRecords() = savedRecords;
        resetSpaces(Document{});
        gfx::resetRecording();
    }
    // A line in a new group (with a base point at the point given, or
    // without one), selected.
    static int32_t memberOf(int32_t group) {
        Document& doc = activeDocument();
        Object o = viewfix::curveObject({{0, 0, 0}, {10, 0, 0}});
        o.groupId = group;
        const int32_t id = doc.add(std::move(o))->id;
        doc.selection.push_back(id);
        return id;
    }
    static int32_t groupWithBase(const Vec3* base) {
        Document& doc = activeDocument();
        const int32_t id = doc.addGroup("Grupo", false);
        if (base) {
            doc.findGroup(id)->hasBasePoint = true;
            doc.findGroup(id)->basePoint = *base;
        }
        return id;
    }
    std::vector<gfx::RecordedCall> lines() const { return rec->find("drawThickLine"); }
};

double spanOf(const gfx::RecordedCall& c) { return std::hypot(c.args[2] - c.args[0], c.args[3] - c.args[1]); }

TEST_F(BasePointMarksTest, TwoMembersOfOneGroupGiveOneMarkOfCrossAndDiamondAtTheBasePoint) {
    const Vec3 base{5, 5, 0};
    const int32_t g = groupWithBase(&base);
    memberOf(g);
    memberOf(g);
    memberOf(0);                      // outside any group
    memberOf(groupWithBase(nullptr)); // a group without base point
    activeDocument().selection.push_back(9999);  // an id no object has
    EXPECT_EQ(selectedGroupIds(activeDocument()), (std::vector<int32_t>{g, g + 1}));

    drawBasePointMarks(*view);
    const auto drawn = lines();
    ASSERT_EQ(drawn.size(), 6u);
    gfx::Vec2 at;
    ASSERT_TRUE(worldToScreen(*view, base, at));
    // The cross spans 14 pixels through the point, the diamond 8.
    EXPECT_NEAR(drawn[0].args[0], at.x - 7, 1e-3);
    EXPECT_NEAR(drawn[0].args[1], at.y, 1e-3);
    EXPECT_NEAR(spanOf(drawn[0]), 14, 1e-3);
    EXPECT_NEAR(spanOf(drawn[1]), 14, 1e-3);
    EXPECT_NEAR(drawn[2].args[1], at.y - 4, 1e-3);
    EXPECT_NEAR(drawn[3].args[0], at.x + 4, 1e-3);
    EXPECT_NEAR(drawn[4].args[1], at.y + 4, 1e-3);
    EXPECT_NEAR(drawn[5].args[0], at.x - 4, 1e-3);
    EXPECT_NEAR(drawn[0].args[4], 1.3, 1e-6);
    // Clipped to the pane.
    const auto scissors = rec->find("setScissor");
    ASSERT_FALSE(scissors.empty());
    EXPECT_EQ(scissors[0].args, (std::vector<double>{100, 50, 500, 350}));
}

TEST_F(BasePointMarksTest, AtScaleTwoTheCrossSpans28AndTheDiamond16) {
    const Vec3 base{0, 0, 0};
    memberOf(groupWithBase(&base));
    setUiScale(2);
    drawBasePointMarks(*view);
    const auto drawn = lines();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_NEAR(spanOf(drawn[0]), 28, 1e-3);
    EXPECT_NEAR(std::fabs(drawn[2].args[1] - drawn[4].args[1]), 16, 1e-3);
    EXPECT_NEAR(drawn[0].args[4], 2.6, 1e-6);
}

TEST_F(BasePointMarksTest, NothingWithoutABasePointInANarrowPaneOrWhileTheSelectionIsDragged) {
    memberOf(groupWithBase(nullptr));
    drawBasePointMarks(*view);
    EXPECT_TRUE(lines().empty());

    const Vec3 base{0, 0, 0};
    memberOf(groupWithBase(&base));
    View narrow = *view;
    narrow.pane.width = 3;
    rec->clearCalls();
    drawBasePointMarks(narrow);
    EXPECT_TRUE(rec->calls.empty());

    setActiveTool(std::make_unique<DraggingTool>());
    drawBasePointMarks(*view);
    EXPECT_TRUE(lines().empty());
    cancelTool();
    drawBasePointMarks(*view);
    EXPECT_EQ(lines().size(), 6u);
}

}  // namespace
