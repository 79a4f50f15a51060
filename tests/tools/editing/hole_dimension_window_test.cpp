#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../project_save_support.h"
#include "solid_fixtures.h"

// A hole dimensioned through a window in the running program under Xvfb,
// by keys and clicks only: a project of one drilled plate (80 × 40 × 10,
// a through hole of 10 mm at (20, 20)), written by the test, is opened with
// Ctrl+O; "Archivo → Vistas: alzado, planta y perfil…" puts its three views
// on the sheet; "DDI" (Cota de diámetro), a click on the hole's outline in
// the plan window and a click for the text add a diameter that reads the
// model's 10 mm whatever the window's scale; the saved sheets hold it,
// tied to the plan window.

namespace {

// The plate as an OBJ object, its vertices at full precision.
std::string plateObj() {
    const TriMesh m = fixtures::plateWithHole(20, 20, 5);
    std::string text = "o Placa\n";
    char line[160];
    for (const Vec3& v : m.vertices) {
        std::snprintf(line, sizeof line, "v %.17g %.17g %.17g\n", v.x, v.y, v.z);
        text += line;
    }
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        std::snprintf(line, sizeof line, "f %d %d %d\n", m.triangles[t] + 1, m.triangles[t + 1] + 1,
                      m.triangles[t + 2] + 1);
        text += line;
    }
    return text;
}

// The scale of "… a 1:2, alineados." (or "2:1") in the log; 0 when absent.
double placedScale(const std::string& log) {
    const std::string head = "Alzado, planta y perfil a ";
    const size_t at = log.rfind(head);
    if (at == std::string::npos) return 0;
    double a = 0, b = 0;
    if (std::sscanf(log.c_str() + at + head.size(), "%lf:%lf", &a, &b) != 2 || !(b > 0)) return 0;
    return a / b;
}

// The sheets file of the project saved as "proyecto" (folder or archive).
std::string savedSheets(const ScratchDir& dir) {
    const std::string folder = readWhole(dir.file("proyecto/proyecto.svg"));
    if (!folder.empty()) return folder;
    return commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' laminas.svg");
}

// The plate opened ("placa.obj", written by the test) and its three views
// placed on the sheet at the scale the program chooses, s. Checks each step
// (call it through ASSERT_NO_FATAL_FAILURE).
void openThePlateAndPlaceItsViews(const ScratchDir& dir, ProgramLayout& layout, const std::string& log,
                                  const std::string& answer, double& s) {
    ScreenImage empty, opened;
    ChangedBox box;
    ASSERT_TRUE(openAndFindBox(dir, answer, "placa.obj", layout.rect("vista 0"), 200, empty, opened, box))
        << readWhole(log);
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"))
        << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("diálogo botón Aceptar"); }));
    const WindowRect accept = layout.rect("diálogo botón Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, ", alineados.")) << readWhole(log);
    s = placedScale(readWhole(log));
    ASSERT_GT(s, 0) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && l.namesStartingWith("ventana de lámina ").size() == 3;
    })) << readWhole(dir.file("layout.txt"));
}

TEST(HoleDimensionWindow, ADiameterOnAHoleInThePlanWindowReadsTheModelSize) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("placa.obj"), plateObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    double s = 0;
    ASSERT_NO_FATAL_FAILURE(openThePlateAndPlaceItsViews(dir, layout, log, answer, s));

    // The plan is the second window, 80·s + 12 mm of paper wide, its drawing
    // 6 mm inside the frame: the hole's centre lies 6 + 20·s mm right of the
    // frame's left side and as far below its top (the plate is 40 deep).
    const WindowRect plan = layout.rect("ventana de lámina 2");
    const double perMm = plan.width / (80 * s + 12);
    ASSERT_GT(perMm, 0.5);
    const double offset = (6 + 20 * s) * perMm, radius = 5 * s * perMm;
    const int cx = plan.screenX(int(std::lround(offset))), cy = plan.screenY(int(std::lround(offset)));

    // "DDI", a click on the outline (its rightmost point), a click for the text.
    ASSERT_TRUE(startTool(log, "DDI", "Cota de diámetro")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(cx + int(std::lround(radius)), cy));
    pause(800);
    EXPECT_EQ(countIn(log, "Eso no es un círculo ni un arco."), 0) << readWhole(log);
    ASSERT_TRUE(click(cx + int(std::lround(radius + 12 * perMm)), cy - int(std::lround(8 * perMm))));
    pause(800);

    // Saved: one diameter dimension reading 10 mm, tied to the plan window.
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, {"placa.obj"})) << readWhole(log);
    const std::string sheets = savedSheets(dir);
    const size_t at = sheets.find("data-cota=\"5 ");
    ASSERT_NE(at, std::string::npos) << sheets;
    const size_t end = sheets.find("</g>", at);
    const std::string dimension = sheets.substr(at, end - at);
    EXPECT_NE(dimension.find(">\u00D8 10</text>"), std::string::npos) << dimension;
    EXPECT_NE(dimension.find("data-anclas=\"-"), std::string::npos) << dimension;
    EXPECT_NE(dimension.find(" -1 -1\""), std::string::npos) << dimension;

    program.close();
}

// The same views, then "QD" (Acotación rápida) and a click on the plan's
// long bottom edge: an aligned dimension of that line of the view, reading
// the model's 80 mm whatever the window's scale, tied to the plan window.
TEST(HoleDimensionWindow, AQuickDimensionOnAnEdgeOfThePlanWindowReadsTheModelLength) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("placa.obj"), plateObj());
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 0")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    double s = 0;
    ASSERT_NO_FATAL_FAILURE(openThePlateAndPlaceItsViews(dir, layout, log, answer, s));

    // The plan's bottom edge lies 6 + 40·s mm under the frame's top, from
    // 6 to 6 + 80·s mm right of its left side: a click on its middle.
    const WindowRect plan = layout.rect("ventana de lámina 2");
    const double perMm = plan.width / (80 * s + 12);
    ASSERT_GT(perMm, 0.5);
    const int x = plan.screenX(int(std::lround((6 + 40 * s) * perMm)));
    const int y = plan.screenY(int(std::lround((6 + 40 * s) * perMm)));
    ASSERT_TRUE(startTool(log, "QD", "Acotación rápida")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(x, y));
    pause(800);
    EXPECT_EQ(countIn(log, "Haz clic sobre un tramo recto de una curva."), 0) << readWhole(log);
    run("key Return");
    pause(500);

    // Saved: a dimension reading 80, tied to the plan window.
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model, {"placa.obj"})) << readWhole(log);
    const std::string sheets = savedSheets(dir);
    const size_t text = sheets.find(">80</text>");
    ASSERT_NE(text, std::string::npos) << sheets;
    const size_t at = sheets.rfind("data-cota=", text);
    ASSERT_NE(at, std::string::npos) << sheets;
    const std::string dimension = sheets.substr(at, text - at);
    EXPECT_NE(dimension.find("data-anclas=\"-"), std::string::npos) << dimension;

    program.close();
}

}  // namespace
