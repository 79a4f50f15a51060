#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../project_save_support.h"

// Two tools of the fifth set in the running program under Xvfb, by keys and
// clicks only, each on a project the test writes and opens with Ctrl+O.
// Stitch: the six loose faces of a 100 mm cube, all selected with Ctrl+A,
// "coser", Enter to check and Enter to create: the saved model holds one
// closed "Sólido" of the cube's volume in place of the faces; "cm" and
// "rep" then find it sound. Fence trim:
// two lines crossing in an X, "rc", two clicks of a fence across the lower
// arm of one line and Enter: the saved model holds that line from the
// crossing on, the other line unchanged.

namespace {

// The six faces of the cube from (0, 0, 0) to (100, 100, 100), each its own
// object with its own four corners, turned outward.
std::string looseCubeFacesObj() {
    const int c[8][3] = {{0, 0, 0},       {100, 0, 0},     {100, 100, 0}, {0, 100, 0},
                         {0, 0, 100},     {100, 0, 100},   {100, 100, 100}, {0, 100, 100}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::string out;
    int base = 0;
    for (const auto& q : quads) {
        out += "o Cara\n";
        for (int k : q)
            out += "v " + std::to_string(c[k][0]) + " " + std::to_string(c[k][1]) + " " + std::to_string(c[k][2]) + "\n";
        const std::string a = std::to_string(base + 1), b = std::to_string(base + 2), d = std::to_string(base + 3),
                          e = std::to_string(base + 4);
        out += "f " + a + " " + b + " " + d + "\nf " + a + " " + d + " " + e + "\n";
        base += 4;
    }
    return out;
}

class MendAndFenceWindow : public ::testing::Test {
protected:
    // Starts the program, opens the file with Ctrl+O and finds the box of
    // the plan view that changed on the screen (what the file drew).
    bool openAndFind(const std::string& fileName, const std::string& content) {
        writeWhole(dir.file(fileName), content);
        if (!program.start(dir, answer, "vista 0")) return false;
        ScreenImage empty, opened;
        ChangedBox box;
        if (!openAndFindBox(dir, answer, fileName, program.layout.rect("vista 0"), 100, empty, opened, box)) return false;
        bx0 = box.x0, by0 = box.y0, bx1 = box.x1, by1 = box.y1;
        return box.width() > 40 && box.height() > 40;
    }
    // Ctrl+S as "proyecto.obj"; the objects of the saved model.
    std::vector<SavedObject> save(const std::string& opened, int nth) {
        std::string model;
        EXPECT_TRUE(saveNthProject(dir, answer, nth, model, {opened})) << readWhole(log);
        return readSavedModel(model);
    }
    void close() { program.close(); }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    AnsweredProgram program;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
};

TEST_F(MendAndFenceWindow, SixLooseFacesStitchedBecomeOneClosedSolidThatCheckAndRepairFindSound) {
    ASSERT_TRUE(openAndFind("caras.obj", looseCubeFacesObj())) << readWhole(log);
    run("mousemove " + std::to_string((bx0 + bx1) / 2) + " " + std::to_string((by0 + by1) / 2));
    pause(300);
    run("key ctrl+a");
    ASSERT_TRUE(waitForText(dir.file("layout.txt"), "selección\t6", 30)) << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(startTool(log, "coser", "Coser")) << readWhole(log);
    pause(500);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Comprobación: se cierra (12 triángulos). Intro para crear el sólido.", 30))
        << readWhole(log);
    pause(500);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Caras cosidas: sólido cerrado creado.", 30)) << readWhole(log);
    // The new solid stays selected: the check and the repair find it sound.
    pause(500);
    typeLine("cm");
    ASSERT_TRUE(waitForText(log, "«Sólido»: Malla correcta: cerrada, orientada y sin defectos (12 triángulos).", 30))
        << readWhole(log);
    pause(500);
    run("key Return");
    pause(500);
    typeLine("rep");
    ASSERT_TRUE(waitForText(log, "«Sólido»: se hará: No hay nada que reparar con esas opciones.", 30))
        << readWhole(log);
    pause(500);
    run("key Escape");
    pause(500);
    const std::vector<SavedObject> saved = save("caras.obj", 1);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Sólido");
    EXPECT_EQ(saved[0].faces, 12);
    EXPECT_NEAR(saved[0].volume, 1e6, 1e-3);
    close();
}

TEST_F(MendAndFenceWindow, AFenceClickedAcrossOneArmOfAnXTrimsThatLineAtTheCrossing) {
    // a from (0, 0) to (100, 100), b from (0, 100) to (100, 0).
    ASSERT_TRUE(openAndFind("cruz.obj", "o Línea\nv 0 0 0\nv 100 100 0\nl 1 2\n"
                                        "o Línea\nv 0 100 0\nv 100 0 0\nl 3 4\n"))
        << readWhole(log);
    // The screen point of the model point (x, y), from the box of the X.
    auto sx = [&](double x) { return int(std::lround(bx0 + (bx1 - bx0) * x / 100)); };
    auto sy = [&](double y) { return int(std::lround(by1 - (by1 - by0) * y / 100)); };
    ASSERT_TRUE(startTool(log, "rc", "Recortar con cerca")) << readWhole(log);
    // A fence from (5, 35) to (35, 5) crosses a at (20, 20), below the
    // crossing at (50, 50), and keeps far from b and from every end.
    ASSERT_TRUE(click(sx(5), sy(35), 150));
    pause(600);
    ASSERT_TRUE(click(sx(35), sy(5), 150));
    pause(600);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Recortada 1 curva.", 30)) << readWhole(log);
    const std::vector<SavedObject> saved = save("cruz.obj", 1);
    ASSERT_EQ(saved.size(), 2u);
    for (const SavedObject& o : saved) {
        EXPECT_EQ(o.name, "Línea");
        ASSERT_EQ(o.points.size(), 2u);
    }
    // a keeps its place in the drawing order, now from the crossing to its
    // far end; b is unchanged.
    EXPECT_NEAR(saved[0].points[0][0], 50, 1e-6);
    EXPECT_NEAR(saved[0].points[0][1], 50, 1e-6);
    EXPECT_NEAR(saved[0].points[1][0], 100, 1e-6);
    EXPECT_NEAR(saved[0].points[1][1], 100, 1e-6);
    EXPECT_EQ(saved[1].points[0], (std::array<double, 3>{0, 100, 0}));
    EXPECT_EQ(saved[1].points[1], (std::array<double, 3>{100, 0, 0}));
    close();
}

}  // namespace
