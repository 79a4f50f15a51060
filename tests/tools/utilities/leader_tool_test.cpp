#include "tools/utilities/leader_tool.h"

#include "model/number_format.h"
#include "real_tools_fixtures.h"

namespace {

constexpr const char* kElbowPrompt = " (opcional)  ·  o Intro para ir directo a la posición del texto";

class LeaderToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        enterSheets();
        activeDocument().page.textHeight = 2.5;
        activeDocument().page.scale = 0.25;
    }
    void TearDown() override {
        press("[Codos: 1]", "Codos: 1");
        press("[Cerrada]", "Cerrada");
        ToolsTest::TearDown();
    }
    static std::vector<std::string> labels(Tool* t) {
        std::vector<ToolOpt> opts;
        t->options(opts);
        std::vector<std::string> out;
        for (const ToolOpt& o : opts) out.push_back(o.label);
        return out;
    }
    // Presses the option button of a fresh leader tool that has one of the
    // two labels.
    static void press(const std::string& a, const std::string& b) {
        std::unique_ptr<Tool> t = newLeaderTool();
        std::vector<ToolOpt> opts;
        t->options(opts);
        for (ToolOpt& o : opts)
            if (o.label == a || o.label == b) o.action();
    }
    static const Object& leader() {
        EXPECT_FALSE(doc().objects.empty());
        return *doc().objects.back();
    }
};

TEST_F(LeaderToolTest, TipElbowTextAndNote) {
    Tool* t = start("Directriz");
    EXPECT_EQ(t->prompt(), "Punto al que señala la flecha");
    EXPECT_EQ(labels(t), (std::vector<std::string>{"[Codos: 1]", "Codos: 2", "Codos: 3", "[Cerrada]", "Abierta",
                                                   "Oblicua", "Sin flecha", "Punto"}));
    Vec3 base;
    EXPECT_FALSE(t->basePoint(base));
    point({0, 0, 5});
    EXPECT_EQ(t->prompt(), std::string("Codo") + kElbowPrompt);
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {0, 0, 0});
    point({0, 0, 0});  // the same point again is ignored
    EXPECT_EQ(t->prompt(), std::string("Codo") + kElbowPrompt);
    point({10, 10, 0});
    EXPECT_EQ(t->prompt(), "Posición del texto");
    ToolPreview& preview = toolPreview();
    clearToolPreview(preview);
    t->drawPreview({30, 12, 4}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    ASSERT_EQ(preview.polylines[0].size(), 3u);
    expectNear(preview.polylines[0][2], {30, 12, 0});
    EXPECT_EQ(preview.closedFlags[0], 0);
    point({30, 10, 0});
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    EXPECT_TRUE(t->wantsRawText());
    EXPECT_EQ(t->prompt(), "Texto de la nota (Mayús+Intro: otra línea; hasta 10 líneas)  ·  Intro para crear");
    EXPECT_TRUE(labels(t).empty());
    EXPECT_FALSE(t->basePoint(base));
    typeLine("");  // an empty Enter waits
    EXPECT_EQ(activeTool(), t);
    EXPECT_TRUE(doc().objects.empty());

    typeLine("Muro de carga\nh = 3 m");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "Directriz creada.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = leader();
    EXPECT_EQ(o.name, "Directriz");
    EXPECT_EQ(o.annot, AnnotLeader);
    EXPECT_EQ(*o.text, "Muro de carga\nh = 3 m");
    ASSERT_EQ(o.controlPoints->size(), 3u);
    expectNear((*o.controlPoints)[0], {0, 0, 0});
    expectNear((*o.controlPoints)[1], {10, 10, 0});
    expectNear((*o.controlPoints)[2], {30, 10, 0});
    EXPECT_EQ(o.p0, 0);
    EXPECT_EQ(o.textHeight, 2.5);
    EXPECT_EQ(o.extras->annotScale, 4);
    EXPECT_EQ(o.groupId, 0);
}

TEST_F(LeaderToolTest, EnterAfterTheTipGoesStraightToTheText) {
    press("Codos: 3", "");
    Tool* t = start("Directriz");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), std::string("Codo 1 de 3") + kElbowPrompt);
    typeLine("");
    EXPECT_EQ(t->prompt(), std::string("Codo 1 de 3") + kElbowPrompt);  // the prompt stays
    point({20, 0, 0});
    EXPECT_EQ(t->pickMode(), PickMode::TypedInput);
    typeLine("Nota");
    ASSERT_EQ(leader().controlPoints->size(), 2u);
    expectNear((*leader().controlPoints)[1], {20, 0, 0});

    // Three elbows asked for, three given.
    t = start("Directriz");
    for (double x : {0.0, 1.0, 2.0}) {
        point({x, x, 0});
        EXPECT_EQ(t->pickMode(), PickMode::Points);
    }
    EXPECT_EQ(t->prompt(), std::string("Codo 3 de 3") + kElbowPrompt);
    point({3, 3, 0});
    EXPECT_EQ(t->prompt(), "Posición del texto");
    point({4, 3, 0});
    typeLine("Otra");
    EXPECT_EQ(leader().controlPoints->size(), 5u);
}

TEST_F(LeaderToolTest, EnterWithoutPointsEndsTheTool) {
    start("Directriz");
    typeLine("");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(LeaderToolTest, LongNotesAreCutAndSaidSo) {
    std::string note;
    for (int i = 1; i <= 12; ++i) note += (i > 1 ? "\n" : "") + std::string("línea ") + std::to_string(i);
    Tool* t = start("Directriz");
    point({0, 0, 0});
    point({5, 5, 0});
    point({9, 5, 0});
    t->onText(note);
    EXPECT_EQ(statusText(),
              "Directriz creada. El texto pasaba de 10 líneas o de 200 caracteres por línea: se ha recortado.");
    EXPECT_EQ(splitLines(*leader().text).size(), 10u);
    EXPECT_EQ(splitLines(*leader().text).back(), "línea 10");

    // 250 two-byte characters keep their first 200.
    std::string wide;
    for (int i = 0; i < 250; ++i) wide += "\xC3\xB1";
    t = start("Directriz");
    point({0, 0, 0});
    point({5, 5, 0});
    point({9, 5, 0});
    t->onText(wide);
    EXPECT_EQ(leader().text->size(), 400u);
}

TEST_F(LeaderToolTest, ArrowAndElbowChoicesLastAndTheCurrentArrowIsStored) {
    Tool* t = start("Directriz");
    point({0, 0, 0});
    press("Oblicua", "");
    press("Codos: 2", "");
    EXPECT_EQ(labels(t), (std::vector<std::string>{"Codos: 1", "[Codos: 2]", "Codos: 3", "Cerrada", "Abierta",
                                                   "[Oblicua]", "Sin flecha", "Punto"}));
    // The new elbow count holds from the next click on.
    EXPECT_EQ(t->prompt(), std::string("Codo 1 de 2") + kElbowPrompt);
    point({1, 0, 0});
    EXPECT_EQ(t->prompt(), std::string("Codo 2 de 2") + kElbowPrompt);
    press("Punto", "");
    point({2, 0, 0});
    point({3, 0, 0});
    typeLine("Nota");
    EXPECT_EQ(leader().p0, 4);
    EXPECT_EQ(leader().controlPoints->size(), 4u);
    EXPECT_TRUE(activeSpace().undoStack.size() == 1u);  // the choices took no undo step
}

}  // namespace
