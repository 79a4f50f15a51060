#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../app/window_test_support.h"
#include "project_save_support.h"

// Shapes drawn on a sheet in the running program under Xvfb, by keys only:
// a rectangle typed with "rec" is saved, opened again and saved again, and
// both sheets files still call it a rectangle (its polygon carries the
// name: other SVG readers draw the polygon and ignore the mark); "QD"
// (Acotación rápida) takes the point typed on the rectangle's side while
// the pointer rests over empty paper, and the saved sheets hold the
// dimension of that side.

namespace {

// The program on the sheets, the only drawing on them a rectangle from
// (20, 20) to (120, 80) typed with "rec". Checks each step (call it
// through ASSERT_NO_FATAL_FAILURE).
void rectangleOnTheSheet(const ScratchDir& dir, ProgramLayout& layout, const std::string& log) {
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("botón 2D"); }));
    const WindowRect sheets = layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(sheets.centreX(), sheets.centreY(), dir.file("layout.txt"), "espacio\tláminas"));
    ASSERT_TRUE(startTool(log, "rec", "Rect\u00e1ngulo")) << readWhole(log);
    pause(500);
    typeLine("20,20");
    pause(500);
    typeLine("120,80");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
}

// The element of the saved sheets that holds the attribute text; empty
// when none does.
std::string elementWith(const std::string& sheets, const std::string& piece) {
    const size_t at = sheets.find(piece);
    if (at == std::string::npos) return {};
    const size_t open = sheets.rfind('<', at), close = sheets.find('>', at);
    return sheets.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
}

TEST(SheetShapesWindow, ARectangleIsStillOneAfterSavingAndOpeningTheProjectAgain) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ASSERT_NO_FATAL_FAILURE(rectangleOnTheSheet(dir, program.layout, log));

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::string first = savedProjectSheets(dir);
    const std::string rectangle = elementWith(first, "data-nombre-objeto=\"Rect\u00e1ngulo\"");
    EXPECT_EQ(rectangle.rfind("<polygon", 0), 0u) << first;
    EXPECT_NE(rectangle.find("points=\""), std::string::npos) << rectangle;

    // Opened again, then saved again: the rectangle read back is the same
    // rectangle, not a polygon.
    const bool archive = std::filesystem::exists(dir.file("proyecto.fendro"));
    writeWhole(answer, dir.file(archive ? "proyecto.fendro" : "proyecto/proyecto.obj") + "\n");
    run("mousemove 1590 990");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "Proyecto \u00abproyecto\u00bb: ", 30)) << readWhole(log);
    // The project opens on the model: the sheets hold the rectangle alone.
    ASSERT_TRUE(waitForLayout(dir, program.layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "modelo" && l.has("botón 2D");
    })) << readWhole(dir.file("layout.txt"));
    const WindowRect sheets = program.layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(sheets.centreX(), sheets.centreY(), dir.file("layout.txt"), "espacio\tláminas"));
    ASSERT_TRUE(waitForLayout(dir, program.layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && l.text("fendros") == "1";
    })) << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(saveNthProject(dir, answer, 2, model)) << readWhole(log);
    const std::string second = savedProjectSheets(dir);
    EXPECT_EQ(elementWith(second, "data-nombre-objeto=\"Rect\u00e1ngulo\"").rfind("<polygon", 0), 0u) << second;

    program.close();
}

TEST(SheetShapesWindow, AQuickDimensionTakesThePointTypedOnASideWhereverThePointerRests) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    ASSERT_NO_FATAL_FAILURE(rectangleOnTheSheet(dir, layout, log));

    // The pointer rests near the top right corner of the sheet's view, far
    // from the rectangle at the paper's lower left; the point on its right
    // side (x = 120, 60 long) is typed.
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("área de vistas"); }));
    const WindowRect area = layout.rect("área de vistas");
    ASSERT_TRUE(startTool(log, "QD", "Acotaci\u00f3n r\u00e1pida")) << readWhole(log);
    run("mousemove " + std::to_string(area.screenX(area.width - 40)) + " " + std::to_string(area.screenY(40)));
    pause(800);
    typeLine("120,50");
    pause(800);
    EXPECT_EQ(countIn(log, "Haz clic sobre un tramo recto de una curva."), 0) << readWhole(log);
    run("key Return");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "2"; }))
        << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::string sheets = savedProjectSheets(dir);
    const size_t text = sheets.find(">60</text>");
    ASSERT_NE(text, std::string::npos) << sheets;
    // The side's two ends, (120, 20) and (120, 80), in its defining points.
    const size_t at = sheets.rfind("data-cota=", text);
    ASSERT_NE(at, std::string::npos) << sheets;
    const std::string dimension = sheets.substr(at, sheets.find('"', at + 11) - at);
    EXPECT_NE(dimension.find("120,20"), std::string::npos) << dimension;
    EXPECT_NE(dimension.find("120,80"), std::string::npos) << dimension;

    program.close();
}

}  // namespace
