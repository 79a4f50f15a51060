#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "../../app/window_test_support.h"
#include "../project_save_support.h"

// A level mark in the running program under Xvfb, by keys and clicks only:
// a 1000 × 600 × 400 box made from typed coordinates, its three views put
// on the sheet with "Archivo → Vistas: alzado, planta y perfil…"; "cota de
// nivel" and a click on the top corner of the box in the elevation window
// give a live mark that follows the model; back in 3D the box is moved up
// 100 mm, and in 2D the mark's text reads the new height in the saved
// sheets.

namespace {

TEST(LevelMarkWindow, ALiveLevelMarkFollowsTheModel) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png");
    ProgramLayout layout;
    // The save dialog's stand-in answers with the project's path.
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    const std::string zenity = answeringZenity(dir, answer);
    ASSERT_FALSE(zenity.empty());
    RunningProgram program(dir, windowTestEnv(dir, {zenity}));
    ASSERT_TRUE(program.started());
    const unsigned long window = waitForProgramFocused(dir, layout, "vista 1");
    ASSERT_NE(window, 0u);

    // The box.
    ASSERT_NO_FATAL_FAILURE(typeBox(dir, layout, log));

    // Its views on the sheet.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"))
        << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("diálogo botón Aceptar"); }));
    const WindowRect accept = layout.rect("diálogo botón Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, "Alzado, planta y perfil a 1:10, alineados."))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && l.namesStartingWith("ventana de lámina ").size() == 3;
    })) << readWhole(dir.file("layout.txt"));

    // The elevation is the first window: the box's drawing sits 6 mm of
    // paper inside its frame, and the 14 mm between the elevation and the
    // profile beside it give the pixels of a paper millimetre.
    const WindowRect elevation = layout.rect("ventana de lámina 1");
    const WindowRect profile = layout.rect("ventana de lámina 3");
    const double perMm = double(profile.x - elevation.x - elevation.width) / 14;
    ASSERT_GT(perMm, 0.5);
    const int cornerX = elevation.screenX(int(std::lround(6 * perMm)));
    const int cornerY = elevation.screenY(int(std::lround(6 * perMm)));

    // The level of the box's top corner, clicked in the elevation: snapped
    // to the corner, it follows the model.
    ASSERT_TRUE(startTool(log, "cota de nivel", "Cota de nivel")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(click(cornerX, cornerY));
    ASSERT_TRUE(waitForText(log, " (sigue al modelo: está sobre un vértice).", 30)) << readWhole(log);
    run("key Return");
    // The mark reads the corner's height in millimetres ("+600,00"); the
    // same text 100 higher is what it must read once the box moves up.
    const std::string firstMark = readWhole(log);
    std::smatch level;
    ASSERT_TRUE(std::regex_search(firstMark, level, std::regex("Cota de nivel \\+([0-9]+)([,.][0-9]+) ")))
        << firstMark;
    const std::string beforeText = "+" + level[1].str() + level[2].str();
    const std::string afterText = "+" + std::to_string(std::stoi(level[1].str()) + 100) + level[2].str();
    auto markArea = [&] {
        run("mousemove 1590 990");
        pause(1500);
        ScreenImage s;
        EXPECT_TRUE(screenshot(shot) && s.load(shot));
        return s;
    };
    const ScreenImage before = markArea();

    // In 3D everything goes up 100 mm.
    const WindowRect model = layout.rect("botón 3D");
    ASSERT_TRUE(clickUntilText(model.centreX(), model.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    run("key ctrl+a");
    ASSERT_TRUE(startTool(log, "m", "Mover")) << readWhole(log);
    pause(500);
    typeLine("0,0,0");
    pause(500);
    typeLine("0,0,100");
    pause(1000);

    // Back on the sheet the mark reads the new height.
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("botón 2D"); }));
    const WindowRect sheets = layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(sheets.centreX(), sheets.centreY(), dir.file("layout.txt"), "espacio\tláminas"));
    const ScreenImage after = markArea();
    EXPECT_GT(before.differing(after, cornerX - 10, cornerY - 60, cornerX + 120, cornerY + 10), 20);
    // The saved sheets hold the mark's new text, 500 mm.
    std::string savedModel;
    ASSERT_TRUE(saveProjectUntil(dir, savedModel, [](const std::string& m) { return !m.empty(); })) << readWhole(log);
    const std::string savedSheets = savedProjectSheets(dir);
    EXPECT_NE(savedSheets.find(">" + afterText + "<"), std::string::npos) << afterText << "\n" << savedSheets.substr(0, 4000);
    EXPECT_EQ(savedSheets.find(">" + beforeText + "<"), std::string::npos) << beforeText;
}

}  // namespace
