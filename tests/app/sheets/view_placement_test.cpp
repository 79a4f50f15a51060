// Standard views and sections put on the sheet as viewport windows: the
// scale that fits, the aligned places of the three views, the names and
// letters of sections, the key plan, one undo step, and the refusals.

#include "app/sheets/view_placement.h"

#include "app/sheets/sheet_views_command.h"
#include "sheet_tools_fixtures.h"
#include "tools/common/transform_objects.h"

namespace {

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

using ViewPlacement = SheetToolsTest;

std::vector<std::shared_ptr<const Object>> windowsOf(const Document& doc) {
    std::vector<std::shared_ptr<const Object>> out;
    for (const auto& o : doc.objects)
        if (o->annot == AnnotViewport) out.push_back(o);
    return out;
}

void expectCorner(const Object& w, double x, double y, double width, double height) {
    EXPECT_NEAR(w.bounds.min.x, x, 1e-9) << w.extras->vp->kind;
    EXPECT_NEAR(w.bounds.min.y, y, 1e-9) << w.extras->vp->kind;
    EXPECT_NEAR(w.bounds.max.x - w.bounds.min.x, width, 1e-9) << w.extras->vp->kind;
    EXPECT_NEAR(w.bounds.max.y - w.bounds.min.y, height, 1e-9) << w.extras->vp->kind;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST_F(ViewPlacement, ThreeViewsOfABoxOnAnEmptyA3AreAlignedAtTheScaleThatFits) {
    modelDocument().add(sheetTestBox({0, 0, 0}, {1000, 600, 400}));
    placeModelViews(-1, false, 0.5);  // a free sheet: the fitting scale wins
    ASSERT_TRUE(sheetsActive());
    EXPECT_TRUE(startsWith(statusText(), "Alzado, planta y perfil a 1:10, alineados. Doble clic dentro"))
        << statusText();
    const auto windows = windowsOf(activeDocument());
    ASSERT_EQ(windows.size(), 3u);
    // 1600·s + 38 ≤ 380 and 1000·s + 52 ≤ 237 first hold at 1:10.
    EXPECT_EQ(windows[0]->extras->vp->kind, 1);
    EXPECT_EQ(windows[1]->extras->vp->kind, 0);
    EXPECT_EQ(windows[2]->extras->vp->kind, 3);
    expectCorner(*windows[0], 20, 297 - 15 - 52, 112, 52);
    expectCorner(*windows[1], 20, 230 - 28 - 72, 112, 72);
    expectCorner(*windows[2], 20 + 112 + 14, 230, 72, 52);
    for (const auto& w : windows) {
        EXPECT_EQ(w->extras->vp->scale, 0.1);
        expectNear(w->extras->vp->target, {500, 300, 200});
    }
    EXPECT_TRUE(activeDocument().selection.empty());
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    undo();
    EXPECT_TRUE(windowsOf(activeDocument()).empty());

    // On a sheet that holds a window, the asked scale stays and the group
    // goes to a free place, keeping its arrangement.
    redo();
    placeModelViews(-1, true, 0.05);
    const auto more = windowsOf(activeDocument());
    ASSERT_EQ(more.size(), 6u);
    EXPECT_EQ(more[3]->extras->vp->scale, 0.05);
    EXPECT_TRUE(more[3]->extras->vp->showHidden);
    EXPECT_NEAR(more[5]->bounds.min.x - more[3]->bounds.max.x, 14, 1e-9);
    EXPECT_NEAR(more[3]->bounds.min.y - more[4]->bounds.max.y, 28, 1e-9);
    EXPECT_NEAR(more[3]->bounds.min.x, more[4]->bounds.min.x, 1e-9);
}

TEST_F(ViewPlacement, ACopyOfPlacedViewsIsAPlacingOfItsOwnAtF5) {
    const int32_t box = modelDocument().add(sheetTestBox({0, 0, 0}, {1000, 600, 400}))->id;
    placeModelViews(-1, false, 0.5);  // at 1:10, as in the first test
    const auto placed = windowsOf(activeDocument());
    ASSERT_EQ(placed.size(), 3u);
    const int32_t placing = placed[0]->extras->vp->placement;
    // The three views copied together: one new placing for the three.
    pushUndo();
    transformObjects(placed, translationMatrix({250, -150, 0}), true);
    auto all = windowsOf(activeDocument());
    ASSERT_EQ(all.size(), 6u);
    const int32_t copied = all[3]->extras->vp->placement;
    EXPECT_GT(copied, 0);
    EXPECT_NE(copied, placing);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i]->extras->vp->placement, placing) << i;
        EXPECT_EQ(all[3 + i]->extras->vp->placement, copied) << i;
    }
    undo();
    // The elevation alone copied 250 right and 150 down: (270, 80), 112 × 52.
    transformObjects({placed[0]}, translationMatrix({250, -150, 0}), true);
    all = windowsOf(activeDocument());
    ASSERT_EQ(all.size(), 4u);
    expectCorner(*all[3], 270, 80, 112, 52);
    // The box 600 high: the elevations 100 × 60 at 1:10, 112 × 72 framed.
    // The source keeps its top left corner (20, 282); so does the copy
    // (270, 132), which no longer follows the source's grown bottom edge.
    modelDocument().replace(box, sheetTestBox({0, 0, 0}, {1000, 600, 600}));
    updateSheetViews();
    expectCorner(*activeDocument().find(placed[0]->id), 20, 210, 112, 72);
    expectCorner(*activeDocument().find(all[3]->id), 270, 60, 112, 72);
}

TEST_F(ViewPlacement, OneViewFitsOnAFreeSheetAndKeepsItsScaleBesideAWindow) {
    modelDocument().add(sheetTestBox({0, 0, 0}, {1000, 600, 400}));
    placeModelViews(0, false, 1);  // 1:1 does not fit a free sheet
    auto windows = windowsOf(activeDocument());
    ASSERT_EQ(windows.size(), 1u);
    // The largest choice within 368 × 225: 1:5 gives 200 × 120.
    EXPECT_EQ(windows[0]->extras->vp->scale, 0.2);
    EXPECT_TRUE(startsWith(statusText(), "Ventana \u00abPlanta\u00bb a 1:5."));
    placeModelViews(0, false, 1);
    windows = windowsOf(activeDocument());
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->extras->vp->scale, 1);
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
}

// On an empty A3 (room 380 × 237 mm) a part of 80 × 50 × 30 mm fits at 2:1,
// but the scale the user picked, 1:1 or 1:2, is the one drawn; only
// "Ajustar" (0) takes the fitting scale.
struct ChosenScaleCase {
    const char* what;
    int32_t kind;  // -1 three views, 4 a section
    double chosen, expected;
};

class ChosenScale : public SheetToolsTest, public ::testing::WithParamInterface<ChosenScaleCase> {};

TEST_P(ChosenScale, AScaleThatFitsAnEmptySheetIsKept) {
    const ChosenScaleCase& c = GetParam();
    modelDocument().add(sheetTestBox({0, 0, 0}, {80, 50, 30}));
    if (c.kind == 4)
        placeSectionView({-10, 25, 0}, {90, 25, 0}, {0, 0, 1}, 0, false, c.chosen);
    else
        placeModelViews(c.kind, false, c.chosen);
    const auto windows = windowsOf(activeDocument());
    ASSERT_FALSE(windows.empty());
    for (const auto& w : windows)
        if (w->extras->vp->kind == c.kind || c.kind < 0) {
            EXPECT_EQ(w->extras->vp->scale, c.expected);
        }
}

INSTANTIATE_TEST_SUITE_P(
    ViewPlacement, ChosenScale,
    ::testing::Values(ChosenScaleCase{"ThreeViewsAtOneToOne", -1, 1, 1},
                      ChosenScaleCase{"ThreeViewsAtOneToTwo", -1, 0.5, 0.5},
                      // 130·2 + 38 ≤ 380 and 80·2 + 52 ≤ 237; 5:1 does not fit.
                      ChosenScaleCase{"ThreeViewsFitted", -1, 0, 2},
                      ChosenScaleCase{"OneViewAtOneToOne", 1, 1, 1},
                      ChosenScaleCase{"SectionAtOneToOne", 4, 1, 1},
                      ChosenScaleCase{"SectionAtOneToTwo", 4, 0.5, 0.5},
                      // 80 × 30 within 368 × 225: 2:1 fits, 5:1 (400 wide) does not.
                      ChosenScaleCase{"SectionFitted", 4, 0, 2}),
    [](const ::testing::TestParamInfo<ChosenScaleCase>& i) { return std::string(i.param.what); });

TEST_F(ViewPlacement, AnEmptyModelOrAnEmptyCutChangesNothing) {
    placeModelViews(-1, false, 0);
    EXPECT_EQ(statusText(), "El modelo est\u00e1 vac\u00edo: no hay nada que llevar a la l\u00e1mina.");
    EXPECT_FALSE(sheetsActive());
    modelDocument().add(sheetTestBox());
    placeSectionView({0, 5000, 0}, {1000, 5000, 0}, {0, 0, 1}, 0, false, 0);
    EXPECT_EQ(statusText(), "El plano no corta nada del modelo.");
    EXPECT_FALSE(sheetsActive());
    EXPECT_TRUE(storedSpace().undoStack.empty());
    EXPECT_TRUE(storedSpace().document.objects.empty());
}

TEST_F(ViewPlacement, SectionsAreLetteredAndGetAKeyPlanWithTheirLine) {
    modelDocument().add(sheetTestBox());
    placeSectionView({-100, 250, 0}, {1100, 250, 0}, {0, 0, 1}, 0, false, 0);
    ASSERT_TRUE(sheetsActive());
    EXPECT_TRUE(startsWith(statusText(), "Secci\u00f3n A-A' a 1:")) << statusText();
    EXPECT_NE(statusText().find(", con su esquema en planta. Doble clic"), std::string::npos) << statusText();
    auto windows = windowsOf(activeDocument());
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->extras->vp->kind, 4);
    EXPECT_EQ(windows[0]->extras->vp->name, "Secci\u00f3n A-A'");
    const Object& key = *windows[1];
    EXPECT_EQ(key.extras->vp->kind, 0);
    EXPECT_EQ(key.extras->vp->name, "Esquema \u00b7 Secci\u00f3n A-A'");
    EXPECT_FALSE(key.extras->vp->showScale);
    EXPECT_NEAR(key.extras->vp->scale, 55.0 / 1000, 1e-12);
    // 8 mm to the right of the section window, bottoms level.
    EXPECT_NEAR(key.bounds.min.x, windows[0]->bounds.max.x + 8, 1e-9);
    EXPECT_NEAR(key.bounds.min.y, windows[0]->bounds.min.y, 1e-9);
    std::vector<std::string> texts;
    const Object* line = nullptr;
    for (const auto& o : activeDocument().objects) {
        if (o->annot == AnnotText) texts.push_back(*o->text);
        if (o->name == "L\u00ednea de corte") line = o.get();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "A'"}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->lineType, 2);
    EXPECT_EQ(line->lineWeight, 0.35);
    // The line crosses the key window from side to side at the cut's y.
    EXPECT_NEAR(line->bounds.min.x, key.bounds.min.x, 1e-6);
    EXPECT_NEAR(line->bounds.max.x, key.bounds.max.x, 1e-6);
    EXPECT_NEAR(line->bounds.min.y, (key.bounds.min.y + key.bounds.max.y) / 2, 1e-6);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);

    placeSectionView({500, -100, 0}, {500, 600, 0}, {0, 0, 1}, 0, false, 0);
    EXPECT_EQ(windowsOf(activeDocument())[2]->extras->vp->name, "Secci\u00f3n B-B'");
    placeSectionView({-100, 100, 0}, {1100, 100, 0}, {0, 0, 1}, -1, true, 0);
    const auto cut = windowsOf(activeDocument())[4];
    EXPECT_EQ(cut->extras->vp->kind, 5);
    EXPECT_EQ(cut->extras->vp->name, "Corte C-C'");
    EXPECT_EQ(cut->extras->vp->sectionSide, -1);

    // A vertical work plane: no key plan, the sentence ends at the scale.
    const size_t before = windowsOf(activeDocument()).size();
    placeSectionView({0, 250, 150}, {1000, 250, 150}, {0, 1, 0}, 0, false, 0);
    EXPECT_EQ(windowsOf(activeDocument()).size(), before + 1);
    EXPECT_EQ(statusText().find("esquema"), std::string::npos) << statusText();
}

TEST_F(ViewPlacement, SectionLettersRunFromAToZThenWithANumber) {
    EXPECT_EQ(sectionLetter(0, 0), "A");
    EXPECT_EQ(sectionLetter(3, 0), "A");
    EXPECT_EQ(sectionLetter(3, 2), "C");
    EXPECT_EQ(sectionLetter(30, 25), "Z");
    EXPECT_EQ(sectionLetter(30, 26), "A1");
    EXPECT_EQ(sectionLetter(30, 27), "B1");
    EXPECT_EQ(sectionLetter(90, 52), "A2");
}

TEST_F(ViewPlacement, NothingHappensWhileATemplateIsDesigned) {
    modelDocument().add(sheetTestBox());
    templateDesignState().active = true;
    setStatus("");
    placeModelViews(-1, false, 0);
    placeSectionView({-100, 250, 0}, {1100, 250, 0}, {0, 0, 1}, 0, false, 0);
    EXPECT_EQ(statusText(), "");
    EXPECT_FALSE(sheetsActive());
    EXPECT_TRUE(storedSpace().document.objects.empty());
}

}  // namespace
