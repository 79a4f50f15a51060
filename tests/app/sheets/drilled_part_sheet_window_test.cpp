#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "../../tools/project_save_support.h"
#include "../../tools/saved_sheets_support.h"
#include "files/svg/sheets_svg_reader.h"
#include "model/document.h"

// A part drawn and edited in the running program under Xvfb, by keys, menus
// and clicks, its sheet read back from the saved project: an 80 × 40 × 65
// box typed in and its three views put on the sheet at 1:1 (the elevation's
// frame (20, 205)–(112, 282), its middle (66, 243.5) showing the box's
// middle (40, 20, 32.5)). A length dimensioned on the elevation stays on
// the box after a hole is cut through it with "DIF" and follows its end
// face pulled out; a centre line drawn with "EJE" on the elevation follows
// the window's scale changed in its panel.

namespace {

// The sheets file read back.
Document readSheets(const std::string& svg) {
    Document sheets;
    std::string message;
    readDocumentSvg(svg, sheets, message);
    return sheets;
}

// The points of the centre lines of the saved sheets, in file order.
std::vector<std::vector<Vec3>> axisLines(const std::string& svg) {
    std::vector<std::vector<Vec3>> out;
    for (const auto& o : readSheets(svg).objects)
        if (o->kind == ObjectKind::AxisLine) out.push_back(o->points);
    return out;
}

// The scale of the elevation ("Alzado") window of the saved sheets; 0 when
// there is none.
double elevationScale(const std::string& svg) {
    for (const auto& o : readSheets(svg).objects)
        if (o->annot == AnnotViewport && o->extras->vp->kind == 1) return o->extras->vp->scale;
    return 0;
}

class DrilledPartSheetWindow : public AnsweredProgramTest {
protected:
    // The box typed with the pointer on the plan and its three views put on
    // the sheet at 1:1. Checks each step (call it through
    // ASSERT_NO_FATAL_FAILURE).
    void placeTheBoxsViews() {
        ASSERT_TRUE(program.start(dir, answer, "vista 1"));
        const WindowRect plan = layout.rect("vista 0");
        run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
        pause(300);
        ASSERT_NO_FATAL_FAILURE(typeBox(dir, layout, log, "80,40", "65"));
        run("key Delete");
        ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
            << readWhole(log);
        ASSERT_NO_FATAL_FAILURE(
            placeTheThreeViews(dir, layout, log, "Escala: 1:1", "Alzado, planta y perfil a 1:1, alineados."));
    }
};

// The length between the elevation's bottom corners, (26, 211) and
// (106, 211), reads 80. In 3D a cylinder of radius 8 through the box's
// middle ("CIL" at 40,20, 65 high) is subtracted ("DIF": the box picked on
// its far edge in the plan, Enter, the cylinder on its rim, Enter); the
// box's end face (the middle of the right view) is pulled 10 mm out; on the
// sheet F5: the dimension reads 90. (It stayed at 80: the difference made
// a new solid, and the dimension's anchors named the box that was gone.)
TEST_F(DrilledPartSheetWindow, ALengthDimensionFollowsThePartAfterAHoleIsCutWithADifference) {
    ASSERT_NO_FATAL_FAILURE(placeTheBoxsViews());
    ASSERT_TRUE(startTool(log, "cot", "Cota")) << readWhole(log);
    for (const std::string& point : {"26,211", "106,211", "66,200"}) {
        typeLine(point);
        pause(400);
    }
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    ASSERT_EQ(dimensionTexts(savedProjectSheets(dir)), (std::vector<std::string>{"80"})) << savedProjectSheets(dir);

    // The cylinder, typed with the pointer on the plan.
    run("key Escape");
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const WindowRect plan = layout.rect("vista 0");
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(300);
    ASSERT_NO_FATAL_FAILURE(typeCylinder(dir, layout, log, "40,20", "8", "65", "2"));
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selecci\u00f3n") == "0"; }));

    // "DIF" with the pieces picked in the plan fitted to the 80 × 40 box.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1500);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const FittedView top = fittedView(layout.rect("vista 0"), 0, 80, 0, 40);
    ASSERT_TRUE(startTool(log, "DIF", "Diferencia")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(clickUntilText(top.x(65), top.y(40), dir.file("layout.txt"), "selecci\u00f3n\t1")) << readWhole(log);
    pause(500);
    run("key Return");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selecci\u00f3n") == "0"; }));
    pause(500);
    ASSERT_TRUE(clickUntilText(top.x(40), top.y(28), dir.file("layout.txt"), "selecci\u00f3n\t1")) << readWhole(log);
    pause(500);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Diferencia booleana realizada.", 60)) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);

    // The end face pulled 10 mm out, then F5 on the sheet.
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 2", "10"));
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        return dimensionTexts(savedProjectSheets(dir)) == std::vector<std::string>{"90"};
    })) << savedProjectSheets(dir);
    program.close();
}

// A vertical centre line typed on the elevation at x = 46 (the model's
// x = 20) from 210 to 277 runs 4 mm past its points, 206 to 281. The
// elevation selected by its frame and set to 1:2 in its panel keeps its
// frame and middle: the line is at 66 − 20 / 2 = 56, from
// 243.5 − 37.5 / 2 = 224.75 to 243.5 + 37.5 / 2 = 262.25, on the part as
// the dimensions are. (It stayed where it was drawn.)
TEST_F(DrilledPartSheetWindow, ACentreLineFollowsTheWindowsScaleChangedInItsPanel) {
    ASSERT_NO_FATAL_FAILURE(placeTheBoxsViews());
    ASSERT_TRUE(startTool(log, "EJE", "L\u00ednea de eje")) << readWhole(log);
    typeLine("46,210");
    pause(400);
    typeLine("46,277");
    pause(400);
    run("key Escape");
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    std::vector<std::vector<Vec3>> axes = axisLines(savedProjectSheets(dir));
    ASSERT_EQ(axes.size(), 1u) << savedProjectSheets(dir);
    ASSERT_EQ(axes[0].size(), 2u);
    EXPECT_NEAR(axes[0][0].x, 46, 1e-6);

    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("ventana de l\u00e1mina 1"); }));
    const WindowRect elevation = layout.rect("ventana de l\u00e1mina 1");
    ASSERT_TRUE(clickUntilText(elevation.screenX(0), elevation.centreY(), dir.file("layout.txt"), "selecci\u00f3n\t1"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("panel fila Escala"); }));
    const WindowRect scaleRow = layout.rect("panel fila Escala");
    ASSERT_TRUE(click(scaleRow.centreX(), scaleRow.centreY()));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("entrada 1:2"); }));
    const WindowRect half = layout.rect("entrada 1:2");
    ASSERT_TRUE(click(half.screenX(40), half.centreY()));
    pause(1000);
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        return elevationScale(savedProjectSheets(dir)) == 0.5;
    })) << readWhole(log);
    axes = axisLines(savedProjectSheets(dir));
    ASSERT_EQ(axes.size(), 1u);
    ASSERT_EQ(axes[0].size(), 2u);
    const double low = std::min(axes[0][0].y, axes[0][1].y), high = std::max(axes[0][0].y, axes[0][1].y);
    EXPECT_NEAR(axes[0][0].x, 56, 1e-6);
    EXPECT_NEAR(axes[0][1].x, 56, 1e-6);
    EXPECT_NEAR(low, 224.75, 1e-6);
    EXPECT_NEAR(high, 262.25, 1e-6);
    program.close();
}

}  // namespace
