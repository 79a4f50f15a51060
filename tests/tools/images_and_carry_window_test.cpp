#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../app/window_test_support.h"
#include "../files/image_fixtures.h"
#include "saved_model_support.h"

// A reference image and a carried curve in the running program under Xvfb,
// by keys and clicks only: the project is saved into a folder; "Imagen"
// takes a test-made 400 × 200 PNG from another folder (the file dialog is
// answered by a stand-in), a typed corner and a typed width of 100, and the
// picture is copied beside the project; on the sheet a circle is drawn,
// selected and carried with "Edición → Llevar las curvas al modelo 3D".
// The saved model holds the image 100 × 50 at half opacity and the circle
// at the same coordinates.

namespace {

// The first file of that extension under the folder, "" when none.
std::string firstFile(const std::string& folder, const std::string& ext) {
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.path().extension() == ext) return e.path().string();
    return {};
}

TEST(ImagesAndCarryWindow, APictureIsPlacedBesideTheProjectAndASheetCircleIsCarriedToTheModel) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("fotos"));
    const std::string picture = makePng(400, 200, 8, 2, std::string(size_t(400 * 200 * 3), '\x90'));
    writeWhole(dir.file("fotos/plano.png"), picture);
    const std::string path = standInZenity(dir,
                                           "for a in \"$@\"; do\n"
                                           "  [ \"$a\" = --question ] && exit 0\n"
                                           "  [ \"$a\" = '--title=Imagen de referencia' ] && { echo '" +
                                               dir.file("fotos/plano.png") +
                                               "'; exit 0; }\n"
                                               "done\necho '" +
                                               dir.file("proyecto.obj") + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramFocused(dir, layout, "botón 2D");
    ASSERT_NE(window, 0u);
    const std::string log = dir.file("Fendro.log"), layoutFile = dir.file("layout.txt");
    const std::string project = dir.file("proyecto");

    // Saved first, so the project has its folder.
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);

    // The picture: its file from the dialog, a typed corner, a typed width.
    ASSERT_TRUE(startTool(log, "im", "Imagen")) << readWhole(log);
    pause(800);
    typeLine("10,20");
    pause(500);
    typeLine("100");
    ASSERT_TRUE(waitForText(log, "Imagen colocada. El\u00edgela con un clic", 30)) << readWhole(log);
    EXPECT_EQ(readWhole(project + "/plano.png"), picture);

    // On the sheet: a circle of radius 20 about (50, 40), selected, carried.
    const WindowRect sheets = layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(sheets.centreX(), sheets.centreY(), layoutFile, "espacio\tláminas"));
    ASSERT_TRUE(startTool(log, "c", "Círculo")) << readWhole(log);
    pause(800);
    typeLine("50,40");
    pause(500);
    typeLine("20");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selección") == "1"; }));
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Edici\u00f3n", "Llevar las curvas al modelo 3D")) << readWhole(layoutFile);
    ASSERT_TRUE(waitForText(log, "1 curva llevada al modelo 3D (en el plano XY). Cambia al espacio 3D para verla.", 30))
        << readWhole(log);

    // Saved again: the model holds the picture and the circle.
    std::string obj;
    for (int attempt = 0; attempt < 10; ++attempt) {
        run("key ctrl+s");
        pause(1500);
        obj = readWhole(firstFile(project, ".obj"));
        if (obj.find("#@imagen") != std::string::npos && obj.find("C\u00edrculo") != std::string::npos) break;
    }
    ASSERT_NE(obj.find("#@imagen \"plano.png\""), std::string::npos) << obj;
    // On the plane the typed point was given in: the corner at (10, 20) of
    // that plane (through the origin), 100 along u and 50 along v, opacity
    // 0.5.
    std::istringstream line(obj.substr(obj.find("#@imagen \"plano.png\"") + 21));
    std::vector<double> n(12);
    for (double& v : n) line >> v;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[size_t(i)], 10 * n[size_t(3 + i)] + 20 * n[size_t(6 + i)], 1e-6) << obj;
    EXPECT_NEAR(n[3] * n[3] + n[4] * n[4] + n[5] * n[5], 1, 1e-9);
    EXPECT_NEAR(n[6] * n[6] + n[7] * n[7] + n[8] * n[8], 1, 1e-9);
    EXPECT_NEAR(n[3] * n[6] + n[4] * n[7] + n[5] * n[8], 0, 1e-9);
    EXPECT_NEAR(n[9], 100, 1e-6);
    EXPECT_NEAR(n[10], 50, 1e-6);
    EXPECT_NEAR(n[11], 0.5, 1e-9);

    bool found = false;
    for (const SavedObject& o : readSavedModel(obj)) {
        if (o.name.rfind("C\u00edrculo", 0) != 0) continue;
        found = true;
        ASSERT_FALSE(o.points.empty());
        for (const auto& p : o.points) {
            EXPECT_NEAR(std::hypot(p[0] - 50, p[1] - 40), 20, 1e-3);
            EXPECT_NEAR(p[2], 0, 1e-9);
        }
    }
    EXPECT_TRUE(found) << obj;
    (void)window;
}

}  // namespace
