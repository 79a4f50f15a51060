#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../files/sheets_svg_fixtures.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "sheets/viewport_projection.h"
#include "window_test_support.h"

// A project whose sheets file holds two sheets numbered alike (two sheets
// written apart and put in one file) is opened in the running program under
// Xvfb: the section on the second sheet keeps its key plan, so F5 frames
// the key plan around the model and draws its section line across the
// middle, and the saved sheets say so. The program's log says when the
// views were updated and the project saved; the saved file is read back.

namespace {

// A folder project "proyecto": a 2000 mm square with its diagonals in the
// model, and the two sheets of keyPlanSheetsNumberedAlike. Returns the
// sheets file.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    const Vec3 a{0, 0, 0}, b{2000, 0, 0}, c{2000, 2000, 0}, d{0, 2000, 0};
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}, std::pair{a, c},
                               std::pair{b, d}}) {
        Object line;
        line.name = "Línea";
        line.points = {p, q};
        model.add(line);
    }
    std::filesystem::create_directories(dir.file("proyecto"));
    writeWhole(dir.file("proyecto/proyecto.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("proyecto/proyecto.svg");
    writeWhole(svg, writeDocumentSvg(keyPlanSheetsNumberedAlike(), &model));
    return svg;
}

TEST(KeyPlanFileWindow, ASectionOnASheetNumberedLikeTheFirstKeepsItsKeyPlan) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && !l.namesStartingWith("ventana de lámina ").empty();
    });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));
    run("mousemove 1590 990");

    // F5 brings the views of both sheets up to the model, then Ctrl+S saves.
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas de las 2 láminas actualizadas con el modelo", 30)) << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);

    Document saved;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(readWhole(svg), saved, message)) << message;
    ASSERT_EQ(saved.pages.size(), 2u);
    saved.setActivePage(1);
    std::shared_ptr<const Object> section;
    for (const auto& o : saved.objects)
        if (o->annot == AnnotViewport && o->extras->vp->kind == 4) section = o;
    ASSERT_TRUE(section);
    const std::vector<int32_t> link = section->extras->vp->keyPlan;
    ASSERT_EQ(link.size(), 4u) << readWhole(svg);
    const std::shared_ptr<const Object> key = saved.find(link[0]), line = saved.find(link[1]);
    ASSERT_TRUE(key && line) << readWhole(svg);
    ASSERT_EQ(key->annot, AnnotViewport);
    // The key plan framed around the model: its larger side 55 mm of paper
    // (55 / 2000 mm), with 4 mm around it, on a sheet at 1:1.
    EXPECT_NEAR(key->extras->vp->scale, 55.0 / 2000, 1e-9);
    const Box3 frame = viewportFrameBox(*key);
    EXPECT_NEAR(frame.max.x - frame.min.x, 63, 1e-6);
    EXPECT_NEAR(frame.max.y - frame.min.y, 63, 1e-6);
    // The section line runs across it through its middle (the cut is at
    // y = 1000, the middle of the square).
    ASSERT_EQ(line->points.size(), 2u);
    const double middle = (frame.min.y + frame.max.y) / 2;
    EXPECT_NEAR(line->points[0].y, middle, 1e-6);
    EXPECT_NEAR(line->points[1].y, middle, 1e-6);
    EXPECT_GT(std::fabs(line->points[1].x - line->points[0].x), 55);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
