#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../project_save_support.h"

// The curve utilities in the running program under Xvfb, by keys and
// clicks only: three lines drawn in the plan view with "L" (a long one
// below, a short one above and an upright one to the right of the short
// one's prolongation); the long one picked, "dividir", Enter, 4, Enter
// marks it with three crosses; picked again, the toolbar button of
// "Invertir" turns it round; "extender", Enter and a click near the short
// line's right end take that end to the upright line. The saved model
// shows each step.

namespace {

class CurveUtilitiesRoad : public ::testing::Test {
protected:
    // Ctrl+S until the saved model satisfies the test; the model holds the
    // last reading.
    template <class Test>
    bool saveUntil(Test test) {
        return saveModelUntil(dir, model, test);
    }
    // "L", Enter and two clicks; the model is saved with the new line (the
    // save's line in the log parts the tool's lines, which the log writes
    // only when they differ from the line before).
    void drawLine(int x0, int y0, int x1, int y1) {
        typeLine("l");
        ASSERT_TRUE(waitForCount(log, "Herramienta: Línea", ++lines, 30)) << readWhole(log);
        click(x0, y0);
        pause(800);
        click(x1, y1);
        pause(800);
        const size_t count = size_t(lines);
        ASSERT_TRUE(saveUntil([count](const auto& m) { return named(m, "Línea").size() == count; }))
            << readWhole(log);
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log");
    std::vector<SavedObject> model;
    int lines = 0;
};

TEST_F(CurveUtilitiesRoad, ALineDividedInFourReversedAndAnotherExtendedToACrossing) {
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");

    const int cx = plan.centreX(), cy = plan.centreY();
    drawLine(cx - 120, cy + 40, cx + 40, cy + 40);  // the long line
    drawLine(cx - 120, cy - 40, cx - 20, cy - 40);  // the short line
    drawLine(cx + 80, cy - 80, cx + 80, cy);        // the upright line
    const SavedObject longLine = model[0], shortLine = model[1], upright = model[2];
    ASSERT_EQ(longLine.points.size(), 2u);
    ASSERT_LT(longLine.points[0][0], longLine.points[1][0]);
    ASSERT_LT(shortLine.max(0), upright.min(0));

    // Picked with no tool running, then divided into 4 with marks.
    ASSERT_TRUE(clickUntilText(cx - 100, cy + 40, dir.file("layout.txt"), "selección\t1")) << readWhole(log);
    ASSERT_TRUE(startTool(log, "dividir", "Dividir")) << readWhole(log);
    typeLine("4");
    ASSERT_TRUE(waitForText(log, "3 marcas en la capa actual.", 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([](const auto& m) { return named(m, "Marca").size() == 6; })) << readWhole(log);
    // The crosses stand at a quarter, a half and three quarters of it.
    const double x0 = longLine.points[0][0], x1 = longLine.points[1][0], y = longLine.points[0][1];
    const auto marks = named(model, "Marca");
    for (int k = 0; k < 3; ++k) {
        const SavedObject& a = *marks[size_t(2 * k)];
        ASSERT_EQ(a.points.size(), 2u);
        EXPECT_NEAR((a.points[0][0] + a.points[1][0]) / 2, x0 + (x1 - x0) * (k + 1) / 4, 1e-6);
        EXPECT_NEAR((a.points[0][1] + a.points[1][1]) / 2, y, 1e-6);
    }

    // Picked again (Escape first lets the selection go); the button of
    // "Invertir", found by name, turns it round.
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selección") == "0"; }));
    ASSERT_TRUE(clickUntilText(cx - 100, cy + 40, dir.file("layout.txt"), "selección\t1")) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("herramienta Invertir"); }))
        << "no toolbar button for the reverse tool";
    const WindowRect reverse = layout.rect("herramienta Invertir");
    ASSERT_TRUE(click(reverse.centreX(), reverse.centreY()));
    ASSERT_TRUE(waitForText(log, "Sentido invertido en 1 fendro.", 30)) << readWhole(log);

    // The short line's right end runs to the upright line.
    ASSERT_TRUE(startTool(log, "extender", "Extender")) << readWhole(log);
    click(cx - 30, cy - 40);
    ASSERT_TRUE(waitForText(log, "Curva extendida.", 30)) << readWhole(log);
    run("key Return");
    ASSERT_TRUE(saveUntil([&](const auto& m) {
        const auto l = named(m, "Línea");
        return l.size() == 3 && l[1]->max(0) > shortLine.max(0) + 1e-6;
    })) << readWhole(log);
    const auto after = named(model, "Línea");
    const SavedObject& reversed = *after[0];
    ASSERT_EQ(reversed.points.size(), 2u);
    EXPECT_NEAR(reversed.points[0][0], x1, 1e-6);
    EXPECT_NEAR(reversed.points[1][0], x0, 1e-6);
    const SavedObject& extended = *after[1];
    EXPECT_NEAR(extended.min(0), shortLine.min(0), 1e-6);
    EXPECT_NEAR(extended.max(0), upright.min(0), 1e-6);
    EXPECT_NEAR(extended.max(1), shortLine.max(1), 1e-6);

    program.close();
}

}  // namespace
