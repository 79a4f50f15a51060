#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/window_test_support.h"

// Views on the sheet, measuring and the drawing aids in the running program
// under Xvfb, by keys and clicks only: a 1000 × 600 × 400 box made with
// "Rectángulo" and "Extruir" from typed coordinates, measured with
// "Distancia" and "Área"; "Archivo → Vistas: alzado, planta y perfil…" with
// the dialog's "Aceptar" puts three windows on the sheet (they show on the
// screen), F5 then says the sheet has no generated views, Ctrl+Z takes the
// windows away; back in 3D a work plane by three points, then a clip plane
// across the box cuts the views, and the clip tool's own "Quitar plano de
// corte" brings back the picture from before.

namespace {

class ViewsAndAids : public ::testing::Test {
protected:
    // The views as they are now, the pointer away.
    ScreenImage views() { return settledScreen(shot); }
    int changed(const ScreenImage& a, const ScreenImage& b) const {
        return a.differing(b, area.screenX(), area.screenY(), area.screenX(area.width), area.screenY(area.height));
    }
    int sheetWindows() {
        layout.load(dir.file("layout.txt"));
        return int(layout.namesStartingWith("ventana de lámina ").size());
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png");
    ProgramLayout layout;
    WindowRect area;
};

TEST_F(ViewsAndAids, ABoxMeasuredPutOnTheSheetAndCutByAClipPlane) {
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const unsigned long window = waitForProgramFocused(dir, layout, "vista 1");
    ASSERT_NE(window, 0u);
    area = layout.rect("área de vistas");

    // The box: a rectangle from typed corners, selected and extruded 400.
    ASSERT_NO_FATAL_FAILURE(typeBox(dir, layout, log));

    // Measuring: a distance between typed points, the area of everything.
    ASSERT_TRUE(startTool(log, "di", "Distancia")) << readWhole(log);
    typeLine("0,0,0");
    pause(500);
    typeLine("1000,600,0");
    EXPECT_TRUE(waitForText(log, "Distancia: 1166.19 mm   (en X 1000  \u00b7  en Y 600  \u00b7  en Z 0)", 30))
        << readWhole(log);
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selección") == "2"; }));
    ASSERT_TRUE(startTool(log, "aa", "Área")) << readWhole(log);
    // The box's 2.48 m² and 240000 cm³, the rectangle's 0.6 m² and 3200 mm.
    EXPECT_TRUE(waitForText(
        log, "\u00c1rea: 3.08 m\u00b2   \u00b7   Per\u00edmetro: 3200 mm   \u00b7   Volumen: 240000 cm\u00b3", 30))
        << readWhole(log);
    EXPECT_EQ(layout.text("fendros"), "2");

    // Archivo → the three views, placed on the sheet with "Aceptar".
    ScreenImage before = views();
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"))
        << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("diálogo botón Aceptar"); }));
    const WindowRect accept = layout.rect("diálogo botón Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, "Alzado, planta y perfil a 1:10, alineados."))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && l.namesStartingWith("ventana de lámina ").size() == 3;
    })) << readWhole(dir.file("layout.txt"));
    area = layout.rect("área de vistas");
    ScreenImage sheet = views();
    EXPECT_GT(changed(before, sheet), 2000);

    // F5: the windows the views command placed follow the model; it is one
    // step of its own to undo.
    run("key F5");
    EXPECT_TRUE(waitForText(log, "Vistas actualizadas con el modelo.", 30)) << readWhole(log);
    run("key ctrl+z");
    ASSERT_TRUE(waitForText(log, "Deshecho.", 30)) << readWhole(log);

    // The next Ctrl+Z takes the three windows away.
    run("key ctrl+z");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.namesStartingWith("ventana de lámina ").empty();
    })) << readWhole(dir.file("layout.txt"));
    EXPECT_GT(changed(sheet, views()), 2000);

    // Back in 3D.
    const WindowRect model = layout.rect("botón 3D");
    ASSERT_TRUE(clickUntilText(model.centreX(), model.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("espacio") == "modelo"; }));
    area = layout.rect("área de vistas");

    // A work plane by three points: the option button, then typed points.
    ASSERT_TRUE(startTool(log, "pt", "Plano de trabajo")) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("opción Por 3 puntos"); }));
    const WindowRect byPoints = layout.rect("opción Por 3 puntos");
    ASSERT_TRUE(clickUntilText(byPoints.centreX(), byPoints.centreY(), dir.file("layout.txt"), "opción Por cara"));
    typeLine("0,0,0");
    pause(500);
    typeLine("10,0,0");
    pause(500);
    typeLine("0,10,0");
    EXPECT_TRUE(waitForText(log, "Plano de trabajo cambiado en la vista Perspectiva.", 30)) << readWhole(log);

    // The clip plane: a line across the box at x = 500, the side x > 500
    // kept; the views change.
    before = views();
    ASSERT_TRUE(startTool(log, "pc", "Plano de corte")) << readWhole(log);
    typeLine("500,-200");
    pause(500);
    typeLine("500,800");
    pause(500);
    typeLine("800,300");
    ASSERT_TRUE(waitForText(log, "Plano de corte activo. Se quita con la misma herramienta o en el men\u00fa Ver.", 30))
        << readWhole(log);
    ScreenImage cut = views();
    EXPECT_GT(changed(before, cut), 2000);

    // The tool again, "Quitar plano de corte": the picture of before.
    ASSERT_TRUE(startTool(log, "pc", "Plano de corte")) << readWhole(log);
    ASSERT_TRUE(
        waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("opción Quitar plano de corte"); }));
    const WindowRect remove = layout.rect("opción Quitar plano de corte");
    ASSERT_TRUE(clickUntilText(remove.centreX(), remove.centreY(), log, "Plano de corte quitado."));
    ScreenImage after = views();
    EXPECT_LT(changed(before, after), 50);
    EXPECT_GT(changed(cut, after), 2000);
    (void)window;
}

}  // namespace
