// A section placed on an A3 sheet (420 × 297 mm, drawing scale 1) with its
// key plan, then the model grown and F5: the key plan is framed around the
// grown model, stays beside the grown section and inside the paper's room
// for windows (20 mm from the left, 15 mm from the right and the top, 31 mm
// from the bottom), and its cut line and letters follow it. The link
// travels through the sheets file; a file without it opens as before.
// Expected places are worked out by hand in the comments.

#include <algorithm>
#include <functional>
#include <regex>

#include "app/sheets/sheet_views_command.h"
#include "app/sheets/view_placement.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "app/commands/svg_import_command.h"
#include "platform/files.h"
#include "sheets/page_duplicate.h"
#include "geom/array_ops.h"
#include "tools/common/array_copies.h"
#include "tools/common/transform_objects.h"
#include "workspace/component_copies.h"
#include "sheet_tools_fixtures.h"

namespace {

class KeyPlanUpdate : public SheetToolsTest {
protected:
    static const Object* named(const std::string& name) {
        for (const auto& o : activeDocument().objects)
            if (o->name == name) return o.get();
        return nullptr;
    }
    static std::vector<const Object*> texts() {
        std::vector<const Object*> out;
        for (const auto& o : activeDocument().objects)
            if (o->annot == AnnotText) out.push_back(o.get());
        return out;
    }
    static void expectPoint(Vec3 p, double x, double y) {
        EXPECT_NEAR(p.x, x, 1e-9);
        EXPECT_NEAR(p.y, y, 1e-9);
    }
    // The line across the key plan at height y from x0 to x1, the letters
    // 4 mm above its ends.
    static void expectMarks(double x0, double x1, double y) {
        // The dash-dot line (read back from a file it is no longer named).
        const Object* line = nullptr;
        for (const auto& o : activeDocument().objects)
            if (o->lineType == 2 && o->annot == AnnotNone) line = o.get();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->points.size(), 2u);
        expectPoint(line->points[0], x0, y);
        expectPoint(line->points[1], x1, y);
        const std::vector<const Object*> letters = texts();
        ASSERT_EQ(letters.size(), 2u);
        EXPECT_EQ(*letters[0]->text, "A");
        EXPECT_EQ(*letters[1]->text, "A'");
        expectPoint(letters[0]->controlPoints[0], x0, y + 4);
        expectPoint(letters[1]->controlPoints[0], x1, y + 4);
    }
    // Within the room and clear of each other.
    static void expectInsideAndApart(const Object& section, const Object& key) {
        for (const Object* w : {&section, &key}) {
            EXPECT_GE(w->bounds.min.x, 20 - 1e-9);
            EXPECT_LE(w->bounds.max.x, 405 + 1e-9);
            EXPECT_GE(w->bounds.min.y, 31 - 1e-9);
            EXPECT_LE(w->bounds.max.y, 282 + 1e-9);
        }
        const bool apart = key.bounds.min.x >= section.bounds.max.x || key.bounds.max.x <= section.bounds.min.x ||
                           key.bounds.min.y >= section.bounds.max.y || key.bounds.max.y <= section.bounds.min.y;
        EXPECT_TRUE(apart);
    }
    // The section of the 1000 × 500 × 300 box along y = 250, seen as placed:
    // cut 1000 × 300 at 1:5 (1:2 would be 500 wide), a 212 × 72 window in the
    // first row; the key plan at 55/1000, 63 × 35.5, 8 mm to its right with
    // the bottoms level; the line across it at its middle height.
    void placeBoxSection() {
        boxId = modelDocument().add(sheetTestBox())->id;
        placeSectionView({-100, 250, 0}, {1100, 250, 0}, {0, 0, 1}, 0, false, 0);
        const auto w = windows();
        ASSERT_EQ(w.size(), 2u);
        section = w[0]->id;
        key = w[1]->id;
        expectFrame(*w[0], 20, 210, 212, 72);
        expectFrame(*w[1], 240, 210, 63, 35.5);
        ASSERT_NO_FATAL_FAILURE(expectMarks(240, 303, 210 + 35.5 / 2));
    }
    // The box grown to 1500 long ("P" on its end face), then F5.
    void growAndUpdate() {
        modelDocument().replace(boxId, sheetTestBox({0, 0, 0}, {1500, 500, 300}));
        updateSheetViews();
    }
    const Object& object(int32_t id) { return *activeDocument().find(id); }
    int32_t boxId = 0, section = 0, key = 0;
};

TEST_F(KeyPlanUpdate, F5KeepsTheKeyPlanItsLineAndLettersInStepWithAGrownSection) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    growAndUpdate();
    // The cut is 1500 × 300: 312 × 72, its top left corner kept. The key
    // plan at 55/1500 is 63 × (500·55/1500 + 8) = 26.333…, still 8 mm to
    // the right of the section with the bottoms level; the line at the
    // model's y = 250, its middle height.
    expectFrame(object(section), 20, 210, 312, 72);
    const Object& k = object(key);
    expectFrame(k, 340, 210, 63, 8 + 55.0 / 3);
    EXPECT_NEAR(k.extras->vp->scale, 55.0 / 1500, 1e-15);
    EXPECT_NEAR(k.extras->vp->target.x, 750, 1e-9);
    EXPECT_NEAR(k.extras->vp->target.y, 250, 1e-9);
    ASSERT_NO_FATAL_FAILURE(expectMarks(340, 403, 210 + (8 + 55.0 / 3) / 2));
    expectInsideAndApart(object(section), k);

    // Nothing more to do the second time: no second undo step.
    const size_t steps = activeSpace().undoStack.size();
    updateSheetViews();
    EXPECT_EQ(activeSpace().undoStack.size(), steps);
    expectFrame(object(key), 340, 210, 63, 8 + 55.0 / 3);
    // One Ctrl+Z takes the whole update back.
    undo();
    expectFrame(object(key), 240, 210, 63, 35.5);
    ASSERT_NO_FATAL_FAILURE(expectMarks(240, 303, 210 + 35.5 / 2));
}

TEST_F(KeyPlanUpdate, AKeyPlanThatNoLongerFitsBesideGoesUnderTheSection) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    // 1800 long: the cut is 360 × 60 at 1:5, a 372 × 72 window; 8 mm to
    // its right the key plan would end at 463, past the room's 405: it goes
    // under the section, left edges aligned, its top 14 mm below; 55/1800
    // makes it 63 × (500·55/1800 + 8).
    modelDocument().replace(boxId, sheetTestBox({0, 0, 0}, {1800, 500, 300}));
    updateSheetViews();
    expectFrame(object(section), 20, 210, 372, 72);
    const double h = 8 + 500 * 55.0 / 1800;
    expectFrame(object(key), 20, 210 - 14 - h, 63, h);
    expectInsideAndApart(object(section), object(key));
    ASSERT_NO_FATAL_FAILURE(expectMarks(20, 83, 210 - 14 - h / 2));
}

// Where the key plan goes when the section is placed.
struct FirstPlaceCase {
    const char* what;
    Vec3 high;  // the far corner of the model's box
    double x, y, width, height;
};

class KeyPlanFirstPlace : public KeyPlanUpdate, public ::testing::WithParamInterface<FirstPlaceCase> {};

TEST_P(KeyPlanFirstPlace, TheKeyPlanStaysInsideThePaper) {
    const FirstPlaceCase& c = GetParam();
    modelDocument().add(sheetTestBox({0, 0, 0}, c.high));
    placeSectionView({-100, 250, 0}, {c.high.x + 100, 250, 0}, {0, 0, 1}, 0, false, 0);
    const auto w = windows();
    ASSERT_EQ(w.size(), 2u);
    expectFrame(*w[1], c.x, c.y, c.width, c.height);
    expectInsideAndApart(*w[0], *w[1]);
    EXPECT_FALSE(w[0]->extras->vp->keyPlan.empty());
}

INSTANTIATE_TEST_SUITE_P(
    KeyPlanUpdate, KeyPlanFirstPlace,
    ::testing::Values(
        // A plate 20 thick: the cut 1000 × 20 at 1:5 is a 212 × 16 window
        // at (20, 266); the 63 × 35.5 key plan beside it with the bottoms
        // level would reach 301.5, above the paper: it comes down until its
        // top is 15 mm under the paper's top, 282 − 35.5.
        FirstPlaceCase{"AThinSectionsKeyPlanComesDownUnderThePaperTop", {1000, 500, 20}, 240, 246.5, 63, 35.5},
        // 1800 long: the cut is a 372 × 72 window; beside it the key plan
        // would end at 463: it goes under, its top 14 mm below the window's
        // bottom at 210; 500·55/1800 + 8 high.
        FirstPlaceCase{"AWideSectionsKeyPlanGoesUnderIt", {1800, 500, 300}, 20, 210 - 14 - (8 + 500 * 55.0 / 1800), 63,
                       8 + 500 * 55.0 / 1800}),
    [](const ::testing::TestParamInfo<FirstPlaceCase>& i) { return std::string(i.param.what); });

TEST_F(KeyPlanUpdate, APlacedWindowThatGrowsPastTheRoomComesBackIn) {
    // A window drawn by hand, 100 × 200 at (20, 82), then the plan of the box:
    // 1:5, 212 × 112, at the first free place of the first row, x = 125.
    modelDocument().add(sheetTestBox());
    switchSpace(true);
    addViewportWindow(newVpData(0), 100, 200, Vec3{20, 82, 0});
    placeModelViews(0, false, 0);
    auto w = windows();
    ASSERT_EQ(w.size(), 2u);
    expectFrame(*w[1], 125, 170, 212, 112);
    // 1400 long: 292 wide would end at 417, past 405. Moved 12 mm left it
    // would cover the window drawn by hand (up to 120), and no place clear
    // of it lies in the room: it stays 5 mm beside it, past the room's edge.
    modelDocument().replace(modelDocument().objects[0]->id, sheetTestBox({0, 0, 0}, {1400, 500, 300}));
    updateSheetViews();
    expectFrame(*activeDocument().find(w[1]->id), 125, 170, 292, 112);
    // Without the window drawn by hand it moves the 12 mm back into the room.
    undo();
    activeDocument().erase(w[0]->id);
    updateSheetViews();
    expectFrame(*activeDocument().find(w[1]->id), 113, 170, 292, 112);
    // A window the user put outside the room stays where it was put.
    Object parked = *activeDocument().find(w[1]->id);
    for (Vec3& p : parked.points) p.x += 100;
    activeDocument().replace(parked.id, std::move(parked));
    modelDocument().replace(modelDocument().objects[0]->id, sheetTestBox({0, 0, 0}, {1500, 500, 300}));
    updateSheetViews();
    expectFrame(*activeDocument().find(w[1]->id), 213, 170, 312, 112);
}

// Three views of a 200 × 100 × 80 box at 1:2 and, beside them, the section
// along y = 50 at 1:2 with its key plan; the box then grown and F5. The
// views' group grows to the right: the profile moves right with the wider
// elevation and the section is pushed on, as a whole with its key plan,
// keeping its gap, or, when the room ends first, goes under the profile.
// No two windows of the sheet overlap afterwards.
struct GrownViewsCase {
    const char* what;
    double length;          // of the grown box
    double x, y, w, h;      // the section's frame after F5
};

class GrownViewsBesideASection : public KeyPlanUpdate, public ::testing::WithParamInterface<GrownViewsCase> {};

TEST_P(GrownViewsBesideASection, F5KeepsEveryWindowClearOfTheOthers) {
    const GrownViewsCase& c = GetParam();
    boxId = modelDocument().add(sheetTestBox({0, 0, 0}, {200, 100, 80}))->id;
    placeModelViews(-1, false, 0.5);
    placeSectionView({-10, 50, 0}, {210, 50, 0}, {0, 0, 1}, 0, false, 0.5);
    // At 1:2: the elevation 112 × 52 at (20, 230), the profile 62 × 52 at
    // 146, the plan 112 × 62 at (20, 140); the section's cut 200 × 80 gives
    // 112 × 52 at the first free place of the first row (x = 220, 12 mm
    // from the profile); its key plan 63 × 35.5, 8 mm to its right.
    auto w = windows();
    ASSERT_EQ(w.size(), 5u);
    expectFrame(*w[2], 146, 230, 62, 52);
    expectFrame(*w[3], 220, 230, 112, 52);
    expectFrame(*w[4], 340, 230, 63, 35.5);

    modelDocument().replace(boxId, sheetTestBox({0, 0, 0}, {c.length, 100, 80}));
    updateSheetViews();
    w = windows();
    ASSERT_EQ(w.size(), 5u);
    // The elevation 0.5 · length + 12 wide, its top left corner kept; the
    // profile 14 mm to its right.
    const double elevation = 0.5 * c.length + 12;
    expectFrame(*w[0], 20, 230, elevation, 52);
    expectFrame(*w[2], 20 + elevation + 14, 230, 62, 52);
    expectFrame(*w[3], c.x, c.y, c.w, c.h);
    for (size_t i = 0; i < w.size(); ++i)
        for (size_t j = i + 1; j < w.size(); ++j) {
            const Box3 &a = w[i]->bounds, &b = w[j]->bounds;
            const bool apart = a.min.x >= b.max.x - 1e-9 || b.min.x >= a.max.x - 1e-9 ||
                               a.min.y >= b.max.y - 1e-9 || b.min.y >= a.max.y - 1e-9;
            EXPECT_TRUE(apart) << w[i]->extras->vp->name << " and " << w[j]->extras->vp->name;
        }
    for (const auto& o : w) {
        EXPECT_GE(o->bounds.min.x, 20 - 1e-9);
        EXPECT_LE(o->bounds.max.x, 405 + 1e-9);
        EXPECT_GE(o->bounds.min.y, 31 - 1e-9);
        EXPECT_LE(o->bounds.max.y, 282 + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeyPlanUpdate, GrownViewsBesideASection,
    ::testing::Values(
        // 240 long: the profile ends at 20 + 132 + 14 + 62 = 228; the
        // section, 132 wide, keeps its 12 mm: from 240 to 372.
        GrownViewsCase{"TheSectionIsPushedOnKeepingItsGap", 240, 240, 230, 132, 52},
        // 300 long: the profile ends at 258; pushed on, the 162 wide section
        // would end at 432, past 405. It goes 14 mm under the profile's
        // bottom (230), its left edge kept, clear of the plan (up to 182).
        GrownViewsCase{"WithoutRoomBesideTheSectionGoesUnderTheProfile", 300, 220, 164, 162, 52}),
    [](const ::testing::TestParamInfo<GrownViewsCase>& i) { return std::string(i.param.what); });

TEST_F(KeyPlanUpdate, TheLinkTravelsThroughTheSheetsFileAndAnOldFileOpensAsBefore) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    const std::vector<int32_t> link = object(section).extras->vp->keyPlan;
    ASSERT_EQ(link.size(), 4u);
    EXPECT_EQ(link[0], key);
    EXPECT_EQ(link[1], named("L\u00ednea de corte")->id);
    EXPECT_EQ(link[2], texts()[0]->id);
    EXPECT_EQ(link[3], texts()[1]->id);
    const std::string text = writeDocumentSvg(activeDocument());
    const std::string attribute = "data-esquema=\"" + std::to_string(link[0]) + " " + std::to_string(link[1]) + " " +
                                  std::to_string(link[2]) + " " + std::to_string(link[3]) + "\"";
    EXPECT_NE(text.find(attribute), std::string::npos) << text;

    // Read back and brought up to the grown model: as in the first test.
    Document read;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(text, read, message)) << message;
    activeDocument() = read;
    EXPECT_EQ(object(section).extras->vp->keyPlan, link);
    growAndUpdate();
    expectFrame(object(section), 20, 210, 312, 72);
    expectFrame(object(key), 340, 210, 63, 8 + 55.0 / 3);
    ASSERT_NO_FATAL_FAILURE(expectMarks(340, 403, 210 + (8 + 55.0 / 3) / 2));

    // A file of today's main has no such key: it opens as it always did,
    // and F5 frames the section again but leaves its key plan as it was.
    // The grown section (up to 332) would cover that window, which keeps
    // its frame, and to its right it would leave the room: it goes under
    // it, its top 14 mm below the key plan's bottom (210).
    const std::string old = std::regex_replace(text, std::regex(" data-esquema=\"[^\"]*\""), "");
    ASSERT_EQ(old.find("data-esquema"), std::string::npos);
    Document before;
    ASSERT_TRUE(readDocumentSvg(old, before, message)) << message;
    modelDocument().replace(boxId, sheetTestBox());
    activeDocument() = before;
    EXPECT_TRUE(object(section).extras->vp->keyPlan.empty());
    growAndUpdate();
    expectFrame(object(section), 20, 124, 312, 72);
    expectFrame(object(key), 240, 210, 63, 35.5);
    ASSERT_NO_FATAL_FAILURE(expectMarks(240, 303, 210 + 35.5 / 2));

    // A damaged value is no link.
    for (const char* bad : {"1 2 3", "-1 2 3 4", "tres", "1.5 2 3 4", "0 2 3 4"}) {
        Document d;
        const std::string damaged = std::regex_replace(text, std::regex("data-esquema=\"[^\"]*\""),
                                                       std::string("data-esquema=\"") + bad + "\"");
        ASSERT_TRUE(readDocumentSvg(damaged, d, message)) << message;
        for (const auto& o : d.objects) EXPECT_TRUE(o->extras->vp->keyPlan.empty()) << bad;
    }
}

TEST_F(KeyPlanUpdate, ADuplicatedSheetsSectionIsLinkedToItsOwnKeyPlan) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    const std::vector<int32_t> source = object(section).extras->vp->keyPlan;
    ASSERT_FALSE(duplicateCurrentPage(activeDocument()).empty());
    // The copy is current: its section names its own key plan and marks.
    const auto w = windows();
    ASSERT_EQ(w.size(), 2u);
    const std::vector<int32_t>& link = w[0]->extras->vp->keyPlan;
    ASSERT_EQ(link.size(), 4u);
    EXPECT_EQ(link[0], w[1]->id);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(link[i], source[i]);
        EXPECT_TRUE(activeDocument().find(link[i])) << i;
    }
    // F5 brings the key plans of both sheets up to the grown model.
    section = w[0]->id;
    key = w[1]->id;
    growAndUpdate();
    expectFrame(object(key), 340, 210, 63, 8 + 55.0 / 3);
    ASSERT_NO_FATAL_FAILURE(expectMarks(340, 403, 210 + (8 + 55.0 / 3) / 2));
    activeDocument().setActivePage(0);
    expectFrame(*windows()[1], 340, 210, 63, 8 + 55.0 / 3);
    ASSERT_NO_FATAL_FAILURE(expectMarks(340, 403, 210 + (8 + 55.0 / 3) / 2));
}

// The roads that copy a section's window on its sheet: a copy of the
// section with its key plan, line and letters goes with the copies of those
// pieces; a copy of the section alone has no key plan; the source keeps its
// own either way.
struct CopyRoad {
    const char* what;
    // Copies the objects 150 mm down the sheet (or in place, from a file).
    std::function<void(const std::vector<std::shared_ptr<const Object>>&, const std::string& folder)> copy;
};

void PrintTo(const CopyRoad& road, std::ostream* out) { *out << road.what; }

class KeyPlanCopy : public KeyPlanUpdate, public ::testing::WithParamInterface<CopyRoad> {
protected:
    // The sections other than the source, in drawing order.
    std::vector<std::shared_ptr<const Object>> copiedSections() const {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& w : windows())
            if (w->id != section && w->id != key && w->extras->vp->kind != 0) out.push_back(w);
        return out;
    }
};

TEST_P(KeyPlanCopy, ACopiedSectionGoesWithTheCopyOfItsKeyPlanOrWithNone) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    const std::vector<int32_t> source = object(section).extras->vp->keyPlan;
    ASSERT_EQ(source.size(), 4u);

    // The section with its key plan, line and letters.
    std::vector<std::shared_ptr<const Object>> pieces{activeDocument().find(section)};
    for (int32_t id : source) pieces.push_back(activeDocument().find(id));
    GetParam().copy(pieces, dir.path());
    auto copies = copiedSections();
    ASSERT_EQ(copies.size(), 1u);
    const std::vector<int32_t> link = copies[0]->extras->vp->keyPlan;
    ASSERT_EQ(link.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(link[i], source[i]) << i;
        ASSERT_TRUE(activeDocument().find(link[i])) << i;
    }
    EXPECT_EQ(activeDocument().find(link[0])->annot, AnnotViewport);
    EXPECT_EQ(activeDocument().find(link[1])->lineType, 2);
    EXPECT_EQ(*activeDocument().find(link[2])->text, "A");
    EXPECT_EQ(*activeDocument().find(link[3])->text, "A'");
    EXPECT_EQ(object(section).extras->vp->keyPlan, source);

    // The section alone: its copy holds no key plan.
    undo();
    GetParam().copy({activeDocument().find(section)}, dir.path());
    copies = copiedSections();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0]->extras->vp->keyPlan.empty());
    EXPECT_EQ(object(section).extras->vp->keyPlan, source);
}

// A copy of a placed window is placed apart from its source: F5 frames it
// again on its own, never as one of its source's placing.
TEST_P(KeyPlanCopy, ACopiedPlacedWindowTakesAPlacingOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    const int32_t placing = object(section).extras->vp->placement;
    ASSERT_GT(placing, 0);
    std::vector<int32_t> taken;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const auto& w : windows()) taken.push_back(w->extras->vp->placement);
        GetParam().copy({activeDocument().find(section)}, dir.path());
        const auto copies = copiedSections();
        ASSERT_EQ(copies.size(), size_t(round + 1));
        const int32_t own = copies.back()->extras->vp->placement;
        EXPECT_GT(own, 0);
        EXPECT_EQ(std::count(taken.begin(), taken.end(), own), 0) << own;
        EXPECT_EQ(object(section).extras->vp->placement, placing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeyPlanUpdate, KeyPlanCopy,
    ::testing::Values(
        CopyRoad{"Copy",
                 [](const std::vector<std::shared_ptr<const Object>>& objects, const std::string&) {
                     transformObjects(objects, translationMatrix({0, -150, 0}), true);
                 }},
        CopyRoad{"Array",
                 [](const std::vector<std::shared_ptr<const Object>>& objects, const std::string&) {
                     pushUndo();
                     addArrayCopies(activeDocument(), objects, {translationMatrix({0, -150, 0})}, 0);
                 }},
        // A sheets file of this program imported into the sheet: its links
        // named the file's ids.
        CopyRoad{"SheetsFileImported",
                 [](const std::vector<std::shared_ptr<const Object>>& objects, const std::string& folder) {
                     Document only = activeDocument();
                     only.objects = objects;
                     const std::string path = folder + "/copia.svg";
                     ASSERT_TRUE(writeFileAtomic(path, writeDocumentSvg(only)));
                     pushUndo();
                     std::string message;
                     ASSERT_TRUE(importSvgIntoSheet(path, activeDocument(), message)) << message;
                 }}),
    [](const ::testing::TestParamInfo<CopyRoad>& i) { return std::string(i.param.what); });

TEST_F(KeyPlanUpdate, ALinkedCopyOfASectionKeepsItsOwnKeyPlanWhenTheSourceIsEdited) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    const std::vector<int32_t> source = object(section).extras->vp->keyPlan;
    // The section alone made into an array of two: the copy is linked to
    // it and holds no key plan.
    std::vector<std::shared_ptr<const Object>> members{activeDocument().find(section)};
    const int32_t group = makeArrayGroup(activeDocument(), "Matriz", members);
    addArrayCopies(activeDocument(), members, {translationMatrix({0, -150, 0})}, group);
    const auto w = windows();
    ASSERT_EQ(w.size(), 3u);
    const int32_t copy = w[2]->id;
    EXPECT_TRUE(object(copy).extras->vp->keyPlan.empty());
    // The source's scale edited: the copy follows it, but not into the
    // source's key plan.
    Object edited = object(section);
    edited.extras.edit().vp.edit().scale = 0.1;
    activeDocument().replace(section, std::move(edited));
    syncComponentCopies(section);
    EXPECT_EQ(object(copy).extras->vp->scale, 0.1);
    EXPECT_TRUE(object(copy).extras->vp->keyPlan.empty());
    EXPECT_EQ(object(section).extras->vp->keyPlan, source);
}

TEST_F(KeyPlanUpdate, AnArrayOfASectionWithItsKeyPlanLinksEachCopyToTheKeyPlanBesideIt) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    // The section and its key plan's pieces made into an array of three
    // rows 80 mm apart, down the sheet, and the array rebuilt as the panel
    // rebuilds it.
    std::vector<std::shared_ptr<const Object>> members{activeDocument().find(section)};
    for (int32_t id : object(section).extras->vp->keyPlan) members.push_back(activeDocument().find(id));
    const int32_t group = makeArrayGroup(activeDocument(), "Matriz", members);
    Group* g = activeDocument().findGroup(group);
    ASSERT_NE(g, nullptr);
    g->rule.edit().counts = {1, 3, 1};
    g->rule.edit().spacing = {0, -80, 0};
    std::string message;
    ASSERT_TRUE(rebuildArray(activeDocument(), group, message)) << message;
    // Each section names pieces of its own, its key plan level with it.
    std::vector<int32_t> named;
    int sections = 0;
    for (const auto& w : windows()) {
        if (w->extras->vp->kind == 0) continue;
        ++sections;
        const std::vector<int32_t>& link = w->extras->vp->keyPlan;
        ASSERT_EQ(link.size(), 4u) << w->id;
        for (int32_t id : link) {
            ASSERT_TRUE(activeDocument().find(id)) << id;
            named.push_back(id);
        }
        EXPECT_NEAR(object(link[0]).bounds.min.y, w->bounds.min.y, 1e-9) << w->id;
        EXPECT_NEAR(object(link[1]).points[0].y, w->bounds.min.y + 35.5 / 2, 1e-9) << w->id;
    }
    EXPECT_EQ(sections, 3);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(std::adjacent_find(named.begin(), named.end()), named.end());
}

TEST_F(KeyPlanUpdate, F5KeepsACopiedSectionsKeyPlanBesideTheCopy) {
    ASSERT_NO_FATAL_FAILURE(placeBoxSection());
    std::vector<std::shared_ptr<const Object>> pieces{activeDocument().find(section)};
    for (int32_t id : object(section).extras->vp->keyPlan) pieces.push_back(activeDocument().find(id));
    // Copied 150 mm down: the copy's section at (20, 60), its key plan at
    // (240, 60), both wholly inside the room.
    transformObjects(pieces, translationMatrix({0, -150, 0}), true);
    const auto w = windows();
    ASSERT_EQ(w.size(), 4u);
    const Object& copy = *w[2];
    ASSERT_EQ(copy.extras->vp->keyPlan.size(), 4u);
    const int32_t copyKey = copy.extras->vp->keyPlan[0], copyLine = copy.extras->vp->keyPlan[1];
    expectFrame(copy, 20, 60, 212, 72);
    expectFrame(object(copyKey), 240, 60, 63, 35.5);
    // The grown model: each key plan framed again beside its own section,
    // as in the first test; the copy's 150 mm lower, its line at its middle.
    growAndUpdate();
    const double h = 8 + 55.0 / 3;
    expectFrame(object(section), 20, 210, 312, 72);
    expectFrame(object(key), 340, 210, 63, h);
    expectFrame(object(copy.id), 20, 60, 312, 72);
    expectFrame(object(copyKey), 340, 60, 63, h);
    const Object& line = object(copyLine);
    ASSERT_EQ(line.points.size(), 2u);
    expectPoint(line.points[0], 340, 60 + h / 2);
    expectPoint(line.points[1], 403, 60 + h / 2);
}

}  // namespace
