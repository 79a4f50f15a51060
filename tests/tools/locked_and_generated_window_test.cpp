#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "model/primitives.h"
#include "project_save_support.h"
#include "sheets/sheet_views_update.h"
#include "workspace/shell_services.h"

// Two seams between the tools and the rest of the program, in the running
// program under Xvfb, by keys and the mouse only.
//
// A box on a locked layer, opened with Ctrl+O: push and pull, the drill,
// the face offset, edge rounding and the mold are each tried on it (a click
// on its top face or edge, then a typed number and Esc); each answers with
// its sentence, and the saved model holds the box as it was.
//
// A sheet with a generated plan of a cylinder: the rim circle is offset
// inwards, the copy is chosen with a window and deleted, and F5 still draws
// the rim where it was; the saved sheets hold it, and nothing suppressed.

namespace {

// A box 200 × 200 × 100 from the origin on the locked layer "Bloqueada";
// the current layer stays the free "Capa 01".
std::string lockedBoxObj() {
    Document model;
    model.layers.push_back(Layer{});
    model.layers.back().name = "Bloqueada";
    model.layers.back().locked = true;
    Object box = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {200, 200, 0}, 100), "Caja", activeDocument().currentLayer);
    box.layer = 1;
    model.add(std::move(box));
    return writeObj(model, ObjWriteOptions{});
}

}  // namespace

TEST(LockedAndGeneratedWindow, EveryFaceAndEdgeToolLeavesALockedBoxAsItWas) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("caja.obj"), lockedBoxObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    const WindowRect plan = program.layout.rect("vista 0");
    ScreenImage empty, opened;
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "caja.obj", plan, 200, empty, opened, box)) << readWhole(log);
    ASSERT_GT(box.width(), 60) << "the box does not show in the plan view";
    const int cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;

    const std::string locked = "Ese fendro está en una capa bloqueada.";
    struct Try {
        const char* alias;
        const char* name;
        int x, y, holdMs;
        std::string sentence;
    } tries[] = {
        {"empujar y tirar", "Empujar y tirar", cx, cy, 0, locked},
        {"taladro", "Taladro", cx, cy, 0, "El sólido está en una capa bloqueada."},
        {"desfase de cara", "Desfase de cara", cx, cy, 0, locked},
        // The left edge of the top face, seen from above.
        {"redondear aristas", "Redondear aristas", box.x0, cy, 0, "No hay ninguna arista viva bajo el cursor."},
        {"achaflanar aristas", "Achaflanar aristas", box.x0, cy, 0, "No hay ninguna arista viva bajo el cursor."},
        {"moldear", "Moldear", cx, cy, 400, "Ahí no hay ninguna superficie ni ningún sólido."},
    };
    for (const Try& t : tries) {
        SCOPED_TRACE(t.name);
        const int before = countIn(log, t.sentence);
        ASSERT_TRUE(startTool(log, t.alias, t.name)) << readWhole(log);
        ASSERT_TRUE(click(t.x, t.y, t.holdMs));
        EXPECT_TRUE(waitForCount(log, t.sentence, before + 1, 10)) << readWhole(log);
        // What would go on to edit the box: a distance, a depth, Enter.
        typeLine("5");
        pause(300);
        run("key Escape");
        pause(300);
    }
    EXPECT_EQ(countIn(log, "Deshecho"), 0);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, {"caja.obj"})) << readWhole(log);
    const std::vector<SavedObject> saved = readSavedModel(model);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NEAR(saved[0].volume, 200.0 * 200 * 100, 1e-3);
    EXPECT_EQ(saved[0].faces, 12);
    EXPECT_NEAR(saved[0].min(2), 0, 1e-6);
    EXPECT_NEAR(saved[0].max(2), 100, 1e-6);
    program.close();
}

namespace {

// The sheets' objects of the generated plan that are circles, read from the
// saved file.
std::vector<std::shared_ptr<const Object>> savedRims(const std::string& svg, Document& sheets) {
    sheets = Document{};
    sheets.holdsSheets = true;
    std::string message;
    EXPECT_TRUE(readDocumentSvg(readWhole(svg), sheets, message)) << message;
    std::vector<std::shared_ptr<const Object>> rims;
    for (const auto& o : sheets.objects)
        if (o->prim == PrimCircle && o->extras->viewId != 0) rims.push_back(o);
    return rims;
}

void moveAway() { run("mousemove 1590 990"); }

}  // namespace

TEST(LockedAndGeneratedWindow, AnOffsetCopyOfAGeneratedCircleDeletedLeavesTheCircleAfterF5) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png");
    // A cylinder of radius 500 and its plan at 1:10 from (200, 150) on the
    // sheet: the rim is a circle of radius 50 mm of paper.
    Document model;
    Object cylinder;
    cylinder.isMesh = true;
    cylinder.name = "Cilindro";
    cylinder.prim = PrimCylinder;
    cylinder.p0 = 500;
    cylinder.p1 = 200;
    cylinder.tessellate();
    model.add(std::move(cylinder));
    Document sheets;
    sheets.holdsSheets = true;
    ViewDef plan;
    plan.id = sheets.nextViewId++;
    plan.kind = 0;
    plan.scale = 0.1;
    plan.offsetX = 200;
    plan.offsetY = 150;
    sheets.viewDefs.push_back(plan);
    ViewUpdateCounts counts;
    regenerateSheetViews(sheets, model, counts);
    std::filesystem::create_directories(dir.file("proyecto"));
    writeWhole(dir.file("proyecto/proyecto.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("proyecto/proyecto.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    Document read;
    ASSERT_EQ(savedRims(svg, read).size(), 1u);
    const std::string pieces = std::to_string(read.objects.size());

    RunningProgram program(dir, windowTestEnv(dir), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.text("espacio") == "láminas"; });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.text("fendros") == pieces; }))
        << readWhole(log);

    // Where the rim is: what Ctrl+A highlights.
    moveAway();
    pause(1500);
    ScreenImage plain, chosen, after;
    ASSERT_TRUE(screenshot(shot) && plain.load(shot));
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.text("selección") == pieces; }));
    const WindowRect sheet = layout.rect("vista 4");
    const int x0 = sheet.screenX(), y0 = sheet.screenY(), x1 = sheet.screenX(sheet.width),
              y1 = sheet.screenY(sheet.height);
    ASSERT_TRUE(waitForScreen(shot, chosen, 20, [&](const ScreenImage& s) { return s.differing(plain, x0, y0, x1, y1) > 50; }));
    ChangedBox rim{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (chosen.differing(plain, x, y, x + 1, y + 1) > 0) {
                rim.x0 = std::min(rim.x0, x), rim.y0 = std::min(rim.y0, y);
                rim.x1 = std::max(rim.x1, x), rim.y1 = std::max(rim.y1, y);
            }
    const int cx = (rim.x0 + rim.x1) / 2, cy = (rim.y0 + rim.y1) / 2, r = rim.width() / 2;
    ASSERT_GT(r, 40) << "the rim does not show on the sheet";
    EXPECT_NEAR(rim.height(), rim.width(), 4);

    // "desfase" on the chosen rim, 20 mm inwards: a click at its centre.
    ASSERT_TRUE(startTool(log, "desfase", "Desfase")) << readWhole(log);
    typeLine("20");
    pause(400);
    ASSERT_TRUE(click(cx, cy));
    const std::string withCopy = std::to_string(read.objects.size() + 1);
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.text("fendros") == withCopy; }))
        << readWhole(log);

    // Esc lets the selection go; a window from left to right takes the copy
    // (radius 30 of 50) and not the rim; Supr deletes it.
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("selección") == "0"; }));
    const int h = int(0.8 * r);
    run("mousemove " + std::to_string(cx - h) + " " + std::to_string(cy - h));
    pause(300);
    run("mousedown 1");
    for (int step = 1; step <= 6; ++step) {
        run("mousemove " + std::to_string(cx - h + step * h / 3) + " " + std::to_string(cy - h + step * h / 3));
        pause(80);
    }
    pause(300);
    run("mouseup 1");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("selección") == "1"; }))
        << readWhole(log);
    moveAway();
    run("key Delete");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.text("fendros") == pieces; }))
        << readWhole(log);

    // F5: the rim is still drawn where it was.
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
    pause(1000);
    EXPECT_TRUE(waitForScreen(shot, after, 20, [&](const ScreenImage& s) {
        return s.differing(plain, rim.x0 - 4, rim.y0 - 4, rim.x1 + 5, rim.y1 + 5) < 20;
    })) << after.differing(plain, rim.x0 - 4, rim.y0 - 4, rim.x1 + 5, rim.y1 + 5) << " pixels differ";

    // Saved: the rim of radius 50, and no key suppressed.
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);
    pause(500);
    const std::vector<std::shared_ptr<const Object>> rims = savedRims(svg, read);
    ASSERT_EQ(rims.size(), 1u);
    EXPECT_NEAR(rims[0]->p0, 50, 1e-6);
    ASSERT_EQ(read.viewDefs.size(), 1u);
    EXPECT_TRUE(read.viewDefs[0].suppressed.empty());

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}
