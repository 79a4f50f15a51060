/*
 * Drives the tool that copies objects along a guide curve through its whole sequence: select the
 * objects, start the tool, click the guide, choose options, type a number and press Enter. The
 * option buttons appear only after a guide is accepted, and a typed number goes to whichever of
 * count or spacing is active. These settings outlive the tool, so the teardown puts them back for
 * the next test. An ungrouped source becomes a live array with a rule, while a grouped one gets
 * plain copies.
 */
#include "tools/utilities/path_array_tool.h"

#include "../pointer_view_fixtures.h"

namespace {

class PathArrayToolTest : public PointerViewTest {
protected:
    // The guide runs 20 along x, so a click at (10, 0, 0) lands on its middle and the expected
    // positions can be read as x values.
    void SetUp() override {
        PointerViewTest::SetUp();
        guide = addCurve({{0, 0, 0}, {20, 0, 0}}, false, "Línea");
    }
    void TearDown() override {
        // Back to the settings a fresh program starts with.
        cancelTool();
        // The order matters: each number goes to the mode pressed just before it, and the mode
        // pressed last stays active. Spacing is therefore set first and count last, which leaves
        // count 5 with fixed orientation.
        if (startPicked({post()})) {
            press("Separación");
            number(50);
            press("Número");
            number(5);
            press("Fija");
        }
        cancelTool();
        PointerViewTest::TearDown();
    }
    // A short upright post at (x, 0): 0 to 1 high.
    int32_t post(double x = 0) { return addCurve({{x, 0, 0}, {x, 0, 1}}, false, "Línea"); }
    // An active option shows its label in brackets, so both forms match and a test need not know
    // the current state. The function returns right after the action, and a label that is not
    // found fails the test.
    static void press(const std::string& label) {
        std::vector<ToolOpt> opts;
        activeTool()->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") return o.action();
        ADD_FAILURE() << "no option " << label;
    }
    // The tool on the objects with the guide clicked.
    Tool* startPicked(std::vector<int32_t> ids) {
        // The selection is set before the start because the tool takes its sources from it; the
        // click that follows is then free to mean the guide.
        activeDocument().selection = std::move(ids);
        Tool* t = start("Matriz sobre curva");
        if (!t) return nullptr;
        clickAt({10, 0, 0});
        return t;
    }
    // New objects go to the end of the list, so a caller notes the object count before Enter and
    // passes it as from to see only the copies.
    std::vector<double> copyXs(size_t from) {
        std::vector<double> xs;
        for (size_t i = from; i < doc().objects.size(); ++i) xs.push_back(doc().objects[i]->points[0].x);
        return xs;
    }
    int32_t guide = 0;
};

TEST_F(PathArrayToolTest, AnUngroupedObjectBecomesALiveArrayOverTheWholeGuide) {
    const int32_t p = post();
    activeDocument().selection = {p};
    Tool* t = start("Matriz sobre curva");
    EXPECT_EQ(t->prompt().rfind("Clic en la curva guía (abierta o cerrada)", 0), 0u);
    EXPECT_TRUE(t->noSnap());
    EXPECT_TRUE(optionLabels().empty());
    clickAt({10, 12, 0});  // nothing there
    EXPECT_EQ(statusText(), "Haz clic sobre una curva.");
    clickAt({10, 0, 0});
    EXPECT_FALSE(t->noSnap());
    press("Número");
    press("Fija");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"[Número]", "Separación", "[Fija]", "Tangente"}));
    EXPECT_TRUE(number(5));
    EXPECT_EQ(t->prompt(), "Número de copias <5> (con la original)  ·  Intro para crear");
    const size_t before = doc().objects.size();
    t->onEnter();
    EXPECT_EQ(statusText(), "4 copias a lo largo de la curva (orientación fija). Al seleccionar la matriz puedes "
                            "cambiar el número o la separación.");
    EXPECT_TRUE(t->finished);
    // The count includes the original, so 5 positions over a length of 20 lie 20 / 4 = 5 apart.
    // The post at x = 0 is the first, which leaves 5, 10, 15 and 20.
    EXPECT_EQ(copyXs(before), (std::vector<double>{5, 10, 15, 20}));
    const Group& g = doc().groups.back();
    EXPECT_EQ(g.name, "Matriz sobre curva");
    EXPECT_TRUE(g.isArray);
    EXPECT_EQ(g.rule->arrayKind, 2);
    EXPECT_EQ(g.rule->guideId, guide);
    EXPECT_EQ(g.rule->pathCount, 5);
    // The source joins the group and gets a link as well, so the selection below holds 5 objects:
    // the source and its 4 copies.
    EXPECT_EQ(doc().find(p)->groupId, g.id);
    EXPECT_NE(doc().find(p)->linkId, 0);
    EXPECT_EQ(doc().selection.size(), 5u);
    // One undo takes it all back, the group and the source's link included.
    undo();
    EXPECT_EQ(doc().objects.size(), before);
    EXPECT_TRUE(doc().groups.empty());
    EXPECT_EQ(doc().find(p)->linkId, 0);
}

TEST_F(PathArrayToolTest, GroupedObjectsGetPlainCopiesWithGroupsOfTheirOwn) {
    const int32_t p = post();
    const int32_t g = activeDocument().addGroup("Poste", false);
    activeDocument().setObjectGroup(p, g);
    startPicked({p});
    press("Separación");
    press("Desde el inicio");
    EXPECT_TRUE(number(8));
    const size_t before = doc().objects.size();
    activeTool()->onEnter();
    EXPECT_EQ(statusText(), "2 copias a lo largo de la curva (orientación fija).");
    // Steps of 8 from the start give 8 and 16; the next, 24, would pass the end of the guide at
    // 20.
    EXPECT_EQ(copyXs(before), (std::vector<double>{8, 16}));
    // The source's own group and one new group for each of the two copies.
    ASSERT_EQ(doc().groups.size(), 3u);
    EXPECT_NE(doc().objects[before]->groupId, doc().objects[before + 1]->groupId);
    EXPECT_EQ(doc().findGroup(doc().objects[before]->groupId)->name, "Poste");
}

TEST_F(PathArrayToolTest, RefusalsKeepTheToolAndTheDocument) {
    const int32_t p = post();
    // The guide is among the objects to copy, so the click on it is refused and the options stay
    // hidden.
    activeDocument().selection = {p, guide};
    Tool* t = start("Matriz sobre curva");
    clickAt({10, 0, 0});
    EXPECT_EQ(statusText(), "La guía no puede ser uno de los fendros que se copian.");
    EXPECT_TRUE(optionLabels().empty());
    cancelTool();

    t = startPicked({p});
    press("Número");
    EXPECT_TRUE(number(0.4));
    EXPECT_EQ(statusText(), "Entre 1 y 4000 copias.");
    // A count that is not whole is rounded: 2.5 becomes 3.
    EXPECT_TRUE(number(2.5));
    EXPECT_EQ(t->prompt(), "Número de copias <3> (con la original)  ·  Intro para crear");
    // A count of 1 is valid input but means the original alone, so the refusal comes only at Enter
    // and the tool stays open.
    EXPECT_TRUE(number(1));
    t->onEnter();
    EXPECT_EQ(statusText(), "Con esos valores no sale ninguna copia nueva.");
    EXPECT_FALSE(t->finished);
    press("Separación");
    EXPECT_TRUE(number(-3));
    EXPECT_EQ(statusText(), "La separación debe ser mayor que 0.");
    EXPECT_EQ(optionLabels().size(), 6u);  // an open guide: from the start or to the end
    EXPECT_EQ(undoSteps(), 0u);
    cancelTool();

    // 2001 objects × 2 positions.
    std::vector<int32_t> many;
    // The posts stand from x = -5 to x = -7, clear of the guide, so the click at x = 10 still
    // finds it.
    for (int k = 0; k < 2001; ++k) many.push_back(post(-5 - 0.001 * k));
    t = startPicked(many);
    press("Número");
    // Three positions less the original leave 2 new ones: 2001 × 2 = 4002 copies, just over the
    // limit of 4000.
    EXPECT_TRUE(number(3));
    const size_t before = doc().objects.size();
    t->onEnter();
    EXPECT_EQ(statusText(), "Demasiadas copias (máximo 4000).");
    EXPECT_EQ(doc().objects.size(), before);
}

}  // namespace
