#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "../../tools/project_save_support.h"
#include "../../tools/saved_sheets_support.h"
#include "files/svg/sheets_svg_reader.h"

// The drawing of a part in the running program under Xvfb, by keys, menus
// and clicks: an 80 × 40 × 65 box typed in, its three views put on the
// sheet with "Archivo → Vistas: alzado, planta y perfil…", dimensions drawn
// with "COT" on the elevation's corners, the elevation's scale changed from
// 1:1 to 1:2 in its panel, the box's top pulled up 10 mm, and F5; F5 once
// more and Ctrl+Z. The saved sheets say what the dimensions read and where
// the windows stand.

namespace {

// The sheets file of the project saved as "proyecto" (folder or archive).
std::string savedSheets(const ScratchDir& dir) {
    const std::string folder = readWhole(dir.file("proyecto/proyecto.svg"));
    if (!folder.empty()) return folder;
    return commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' laminas.svg");
}

// The scale of the first window of the sheets file; 0 when there is none.
double windowScale(const std::string& svg) {
    const size_t at = svg.find("data-ventana=\"");
    if (at == std::string::npos) return 0;
    const char* p = svg.c_str() + at + 14;
    double value = 0;
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        value = std::strtod(p, &end);
        if (end == p) return 0;
        p = end;
    }
    return value;
}

// A box typed in with the pointer on the plan.
void typeBoxOnThePlan(const ScratchDir& dir, ProgramLayout& layout, const std::string& log, const std::string& corner,
                      const std::string& height) {
    const WindowRect planView = layout.rect("vista 0");
    run("mousemove " + std::to_string(planView.centreX()) + " " + std::to_string(planView.centreY()));
    pause(300);
    typeBox(dir, layout, log, corner, height);
}

// The program started with file dialogs that answer the project's path.
class PlacedViewsWindow : public AnsweredProgramTest {};

TEST_F(PlacedViewsWindow, DimensionsReadTheModelAtEveryScaleAndFollowTheUpdatedViews) {
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));

    // The box: "rec" 0,0 to 80,40 with the pointer on the plan, extruded 65.
    ASSERT_NO_FATAL_FAILURE(typeBoxOnThePlan(dir, layout, log, "80,40", "65"));

    // Its three views on the sheet, at 1:1.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("di\u00e1logo bot\u00f3n Aceptar"); }));
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, "Alzado, planta y perfil a 1:1, alineados."))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "l\u00e1minas" && l.namesStartingWith("ventana de l\u00e1mina ").size() == 3;
    }));

    // The elevation is the first window; the box's drawing sits 6 mm inside
    // its frame, and the 14 mm to the profile give a paper millimetre.
    const WindowRect elevation = layout.rect("ventana de l\u00e1mina 1");
    const WindowRect profile = layout.rect("ventana de l\u00e1mina 3");
    const double perMm = double(profile.x - elevation.x - elevation.width) / 14;
    ASSERT_GT(perMm, 0.5);
    const int margin = int(std::lround(6 * perMm));
    const int left = elevation.screenX(margin), right = elevation.screenX(elevation.width - margin);
    const int bottom = elevation.screenY(elevation.height - margin), top = elevation.screenY(margin);

    // "COT" on the bottom corners (the 80 mm base), its line under them;
    // then on the right side (the 65 mm height), its line to the right.
    auto dimension = [&](int ax, int ay, int bx, int by, int lx, int ly, const std::string& count) {
        ASSERT_TRUE(startTool(log, "cot", "Cota")) << readWhole(log);
        pause(500);
        ASSERT_TRUE(click(ax, ay));
        pause(600);
        ASSERT_TRUE(click(bx, by));
        pause(600);
        ASSERT_TRUE(click(lx, ly));
        ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.text("fendros") == count; }))
            << readWhole(dir.file("layout.txt"));
        run("key Escape");
        pause(300);
    };
    // The lines' places lie in empty paper, off the edges' middles.
    ASSERT_NO_FATAL_FAILURE(
        dimension(left, bottom, right, bottom, (2 * left + 3 * right) / 5, bottom + 3 * margin / 2, "4"));
    ASSERT_NO_FATAL_FAILURE(
        dimension(right, bottom, right, top, right + 2 * margin, (2 * top + 3 * bottom) / 5, "5"));
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    EXPECT_EQ(dimensionTexts(savedSheets(dir)), (std::vector<std::string>{"80", "65"})) << savedSheets(dir);
    // Saved again until the sheets file passes the test (the log does not
    // repeat a line, so the file's time tells a save).
    auto saveSheetsUntil = [&](auto test) {
        return saveProjectUntil(dir, model, [&](const std::string&) { return test(savedSheets(dir)); });
    };

    // The elevation selected by its frame, its scale 1:2 from the panel.
    run("key Escape");
    ASSERT_TRUE(clickUntilText(elevation.screenX(0), elevation.centreY(), dir.file("layout.txt"), "selecci\u00f3n\t1"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("panel fila Escala"); }));
    const WindowRect scaleRow = layout.rect("panel fila Escala");
    ASSERT_TRUE(click(scaleRow.centreX(), scaleRow.centreY()));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("entrada 1:2"); }));
    const WindowRect half = layout.rect("entrada 1:2");
    ASSERT_TRUE(click(half.screenX(40), half.centreY()));
    pause(1000);
    ASSERT_TRUE(saveSheetsUntil([](const std::string& svg) { return windowScale(svg) == 0.5; })) << readWhole(log);
    std::string sheets = savedSheets(dir);
    EXPECT_EQ(dimensionTexts(sheets), (std::vector<std::string>{"80", "65"})) << sheets;

    // In 3D the box's top is pulled up 10 mm ("P", a click on it in plan);
    // back on the sheet, F5: the views and the dimensions follow the model.
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 0", "10"));
    EXPECT_EQ(readWhole(log).find("Esta l\u00e1mina no tiene vistas vinculadas"), std::string::npos) << readWhole(log);
    ASSERT_TRUE(saveSheetsUntil([](const std::string& svg) { return windowFrames(svg).size() == 3; }));
    sheets = savedSheets(dir);
    EXPECT_EQ(dimensionTexts(sheets), (std::vector<std::string>{"80", "75"})) << sheets;
    // The frames: the elevation 80 × 75 at 1:2 with 6 mm around, its top
    // left corner kept; the plan (1:1) 28 mm under it, the profile (1:1)
    // 14 mm to its right, 52 wide and 87 high.
    const std::vector<std::vector<double>> frames = windowFrames(sheets);
    ASSERT_EQ(frames.size(), 3u) << sheets;
    const std::vector<double>& e = frames[0];
    const std::vector<double>& p = frames[1];
    const std::vector<double>& s = frames[2];
    EXPECT_NEAR(e[2] - e[0], 52, 1e-6);
    EXPECT_NEAR(e[3] - e[1], 49.5, 1e-6);
    EXPECT_NEAR(e[0], 20, 1e-6);
    EXPECT_NEAR(e[3], 297 - 15, 1e-6);
    EXPECT_NEAR(p[0], e[0], 1e-6);
    EXPECT_NEAR(e[1] - p[3], 28, 1e-6);
    EXPECT_NEAR(s[0] - e[2], 14, 1e-6);
    EXPECT_NEAR(s[3], e[3], 1e-6);
    EXPECT_NEAR(s[2] - s[0], 52, 1e-6);
    EXPECT_NEAR(s[3] - s[1], 87, 1e-6);

    // F5 again with the model as it is changes nothing and adds no undo
    // step: Ctrl+Z then undoes the update itself, and the elevation's frame
    // is again the one it had at 1:1 (80 + 12 by 65 + 12), not the one F5
    // framed at 1:2.
    run("key F5");
    pause(1000);
    run("key ctrl+z");
    ASSERT_TRUE(waitForText(log, "Deshecho.", 30)) << readWhole(log);
    ASSERT_TRUE(saveSheetsUntil([](const std::string& svg) {
        const std::vector<std::vector<double>> f = windowFrames(svg);
        return f.size() == 3 && std::fabs(f[0][2] - f[0][0] - 92) < 1e-6 && std::fabs(f[0][3] - f[0][1] - 77) < 1e-6;
    })) << savedSheets(dir);
    program.close();
}

// An 80 × 50 × 30 box would fit an empty A3 at 2:1; the user picks 1:1 in
// the dialog and the three views are drawn at 1:1.
TEST_F(PlacedViewsWindow, TheScalePickedInTheDialogIsTheOneDrawnOnAnEmptySheet) {
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));

    ASSERT_NO_FATAL_FAILURE(typeBoxOnThePlan(dir, layout, log, "80,50", "30"));

    ASSERT_NO_FATAL_FAILURE(
        placeTheThreeViews(dir, layout, log, "Escala: 1:1", "Alzado, planta y perfil a 1:1, alineados."));
    EXPECT_EQ(readWhole(log).find("Alzado, planta y perfil a 2:1"), std::string::npos) << readWhole(log);
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    EXPECT_EQ(windowScale(savedSheets(dir)), 1) << savedSheets(dir);
    program.close();
}

// The sheets file read back, and the frame box of an object of it by id
// (empty when there is none).
Document readSheets(const std::string& svg) {
    Document sheets;
    std::string message;
    readDocumentSvg(svg, sheets, message);
    return sheets;
}

// A 1000 × 600 × 400 box typed in, "Archivo → Sección…" along y = 300 from
// x = 0 to 1000 typed on the plan, put on the sheet with its key plan;
// then the box's end face pushed 500 mm out with "P" and F5. The saved
// sheets show the key plan, its line and letters moved with the model, clear
// of the section window and inside the paper.
// The program started, a 1000 × 600 × 400 box typed in, and "Archivo →
// Sección…" along y = 300 from x = 0 to 1000 typed on the plan, put on the
// sheet with its key plan. Checks each step (call it through
// ASSERT_NO_FATAL_FAILURE).
void placeSectionOfABox(const ScratchDir& dir, AnsweredProgram& program, const std::string& answer,
                        const std::string& log) {
    ProgramLayout& layout = program.layout;
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));
    ASSERT_NO_FATAL_FAILURE(typeBoxOnThePlan(dir, layout, log, "1000,600", "400"));

    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Secci\u00f3n\u2026"));
    pause(800);
    const WindowRect planView = layout.rect("vista 0");
    run("mousemove " + std::to_string(planView.centreX()) + " " + std::to_string(planView.centreY()));
    pause(300);
    typeLine("0,300");
    pause(500);
    typeLine("1000,300");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("di\u00e1logo bot\u00f3n Aceptar"); }))
        << readWhole(log);
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    // The cut is 1000 × 400: 1:5 is the largest scale that fits the room.
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log,
                               "Secci\u00f3n A-A' a 1:5, con su esquema en planta."))
        << readWhole(log);
}

TEST_F(PlacedViewsWindow, ASectionsKeyPlanFollowsThePartGrownAtTheViewUpdate) {
    ASSERT_NO_FATAL_FAILURE(placeSectionOfABox(dir, program, answer, log));
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);

    // The section window 212 × 92 in the first row; the key plan at 55/1000,
    // 63 × 41, 8 mm to its right with the bottoms level; the line across it
    // at the model's y = 300, its middle height.
    struct Placed {
        Box3 section, key, line;
        Vec3 letters[2];
        bool linked = false;
    };
    // The pieces found by what they are: the section window (kind 4), the
    // plan window, the dash-dot line and the two texts; linked when the
    // section's record names exactly these.
    auto placed = [](const std::string& svg) {
        Placed p;
        const Document sheets = readSheets(svg);
        std::vector<int32_t> ids(4, 0);
        int32_t sectionId = 0;
        int letters = 0;
        for (const auto& o : sheets.objects) {
            if (o->annot == AnnotViewport && o->extras->vp->kind == 4) sectionId = o->id, p.section = o->bounds;
            if (o->annot == AnnotViewport && o->extras->vp->kind == 0) ids[0] = o->id, p.key = o->bounds;
            if (o->annot == AnnotNone && o->lineType == 2) ids[1] = o->id, p.line = o->bounds;
            if (o->annot == AnnotText && letters < 2 && !o->controlPoints.empty()) {
                ids[size_t(2 + letters)] = o->id;
                p.letters[letters++] = o->controlPoints[0];
            }
        }
        const auto section = sheets.find(sectionId);
        p.linked = section && section->extras->vp->keyPlan == ids;
        return p;
    };
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    auto expectBox = [&](const Box3& b, double x0, double y0, double x1, double y1) {
        EXPECT_NEAR(b.min.x, x0, 1e-6);
        EXPECT_NEAR(b.min.y, y0, 1e-6);
        EXPECT_NEAR(b.max.x, x1, 1e-6);
        EXPECT_NEAR(b.max.y, y1, 1e-6);
    };
    std::string sheets = savedSheets(dir);
    EXPECT_NE(sheets.find("data-esquema=\""), std::string::npos) << sheets;
    Placed first = placed(sheets);
    EXPECT_TRUE(first.linked) << sheets;
    expectBox(first.section, 20, 190, 232, 282);
    expectBox(first.key, 240, 190, 303, 231);
    expectBox(first.line, 240, 210.5, 303, 210.5);

    // In 3D the box's end face (x = 1000, seen by the right profile) is
    // pushed 500 mm out; back on the sheet, F5.
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 2", "500"));
    // The cut is now 1500 × 400: 312 × 92, its top left corner kept. The
    // key plan at 55/1500 is 63 × (600·55/1500 + 8) = 30, 8 mm to the right
    // of the grown section with the bottoms level; the line at its middle
    // height, the letters 4 mm above its ends.
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        return near(placed(savedSheets(dir)).section.max.x, 332);
    })) << savedSheets(dir);
    sheets = savedSheets(dir);
    const Placed after = placed(sheets);
    EXPECT_TRUE(after.linked) << sheets;
    expectBox(after.section, 20, 190, 332, 282);
    expectBox(after.key, 340, 190, 403, 220);
    expectBox(after.line, 340, 205, 403, 205);
    EXPECT_NEAR(after.letters[0].x, 340, 1e-6);
    EXPECT_NEAR(after.letters[0].y, 209, 1e-6);
    EXPECT_NEAR(after.letters[1].x, 403, 1e-6);
    EXPECT_NEAR(after.letters[1].y, 209, 1e-6);
    // Clear of the section window, inside the paper's margins.
    EXPECT_GE(after.key.min.x, after.section.max.x);
    for (const Box3& b : {after.section, after.key}) {
        EXPECT_GE(b.min.x, 20 - 1e-6);
        EXPECT_LE(b.max.x, 420 - 15 + 1e-6);
        EXPECT_GE(b.min.y, 31 - 1e-6);
        EXPECT_LE(b.max.y, 297 - 15 + 1e-6);
    }
    program.close();
}

// The section window alone copied 150 mm down the sheet with "CO" (picked
// by a click on its frame, base point and destination typed): the saved
// sheets hold two sections, the source still linked to its key plan and the
// copy to none, so F5 never moves the source's key plan for the copy.
// "Detalle ampliado" on the 1:5 section: a frame 30 mm wide typed from the
// section's middle would fill 80 mm at 1:1.875; the detail is offered the
// standard 1:2 instead, and the window saved at that scale.
TEST_F(PlacedViewsWindow, ADetailOfTheSectionIsOfferedAStandardScale) {
    ASSERT_NO_FATAL_FAILURE(placeSectionOfABox(dir, program, answer, log));
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.namesStartingWith("ventana de l\u00e1mina ").size() == 2;
    }));
    WindowRect section;
    for (const std::string& name : layout.namesStartingWith("ventana de l\u00e1mina ")) {
        const WindowRect r = layout.rect(name);
        if (r.width * r.height > section.width * section.height) section = r;
    }
    ASSERT_FALSE(section.empty());
    ASSERT_TRUE(makeDetail(log, section.centreX(), section.centreY(), "@30,20")) << readWhole(log);
    EXPECT_NE(readWhole(log).find("\u00abDetalle 1\u00bb: marco en la vista y ventana ampliada a 1:2."), std::string::npos)
        << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const Document sheets = readSheets(savedSheets(dir));
    std::vector<double> scales;
    for (const auto& o : sheets.objects)
        if (o->annot == AnnotViewport && o->extras->vp->name == "Detalle 1") scales.push_back(o->extras->vp->scale);
    ASSERT_EQ(scales.size(), 1u) << savedSheets(dir);
    EXPECT_DOUBLE_EQ(scales[0], 0.5);
    program.close();
}

TEST_F(PlacedViewsWindow, ASectionCopiedAloneHoldsNoKeyPlan) {
    ASSERT_NO_FATAL_FAILURE(placeSectionOfABox(dir, program, answer, log));
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.namesStartingWith("ventana de l\u00e1mina ").size() == 2;
    }));
    // The section's frame is the larger of the two windows.
    WindowRect section;
    for (const std::string& name : layout.namesStartingWith("ventana de l\u00e1mina ")) {
        const WindowRect r = layout.rect(name);
        if (r.width * r.height > section.width * section.height) section = r;
    }
    ASSERT_FALSE(section.empty());
    ASSERT_TRUE(startTool(log, "CO", "Copiar")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(clickUntilText(section.screenX(0), section.centreY(), dir.file("layout.txt"), "selecci\u00f3n\t1"));
    run("key Return");
    pause(500);
    typeLine("0,0");
    pause(500);
    typeLine("0,-150");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.namesStartingWith("ventana de l\u00e1mina ").size() == 3;
    })) << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::string svg = savedSheets(dir);
    const Document sheets = readSheets(svg);
    std::vector<const Object*> sections;
    int32_t key = 0;
    for (const auto& o : sheets.objects) {
        if (o->annot == AnnotViewport && o->extras->vp->kind == 4) sections.push_back(o.get());
        if (o->annot == AnnotViewport && o->extras->vp->kind == 0) key = o->id;
    }
    ASSERT_EQ(sections.size(), 2u) << svg;
    ASSERT_EQ(sections[0]->extras->vp->keyPlan.size(), 4u) << svg;
    EXPECT_EQ(sections[0]->extras->vp->keyPlan[0], key) << svg;
    EXPECT_TRUE(sections[1]->extras->vp->keyPlan.empty()) << svg;
    EXPECT_NEAR(sections[1]->bounds.min.y, sections[0]->bounds.min.y - 150, 1e-6) << svg;
    program.close();
}

}  // namespace
