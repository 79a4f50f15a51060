#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <sstream>
#include <string>

#include "window_test_support.h"

// The imports in the running program under Xvfb, by keyboard only: Ctrl+O
// opens the file dialog (here a stand-in for zenity that answers with the
// path the test left for it), a DXF drawing comes into the model, Ctrl+Z
// takes the whole import away, an inward STL cube comes in turned outward,
// and each state is checked in the model of the project saved with Ctrl+S.
// The status sentences are read from the program's log, which keeps every
// one. (The imports have no command-line name; Ctrl+O is the keyboard's
// way to them, and it sends .dxf and .stl files to the import commands.)

namespace {


// Six LINEs in model space: a 100 × 100 square and its diagonals; then the
// given LINE records as they are.
std::string squareDxf(const std::string& more = {}) {
    std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    const double lines[6][4] = {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100},
                                {0, 100, 0, 0},  {0, 0, 100, 100},   {100, 0, 0, 100}};
    for (const auto& l : lines) {
        std::ostringstream e;
        e << "  0\nLINE\n  8\n0\n 10\n" << l[0] << "\n 20\n" << l[1] << "\n 30\n0.0\n 11\n" << l[2] << "\n 21\n"
          << l[3] << "\n 31\n0.0\n";
        s += e.str();
    }
    return s + more + "  0\nENDSEC\n  0\nEOF\n";
}

// A 10 mm cube whose twelve triangles all face inward (ASCII STL).
std::string inwardCubeStl() {
    // Each face's corners counter-clockwise seen from outside.
    const int faces[6][4][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
    std::ostringstream s;
    s << "solid cubo\n";
    for (const auto& f : faces) {
        // Corners b and c swapped: the triangle turns inward.
        for (const std::array<int, 3>& t : {std::array<int, 3>{0, 2, 1}, std::array<int, 3>{0, 3, 2}}) {
            s << " facet normal 0 0 0\n  outer loop\n";
            for (int k : t) s << "   vertex " << f[k][0] * 10 << " " << f[k][1] * 10 << " " << f[k][2] * 10 << "\n";
            s << "  endloop\n endfacet\n";
        }
    }
    s << "endsolid cubo\n";
    return s.str();
}

// Waits until the log holds the text at least n times.
bool waitForCount(const std::string& path, const std::string& text, int n, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::string log = readWhole(path);
        int found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        if (found >= n) return true;
        pause(50);
    }
    return false;
}

// What the model of a saved project holds: its line elements and faces,
// and the signed volume the faces enclose (positive when they face out).
struct SavedModel {
    int lines = 0;
    int faces = 0;
    double volume = 0;
};

// The project is saved as the preferences say: a folder "proyecto" with
// proyecto.obj, or an archive proyecto.fendro holding modelo.obj.
SavedModel savedModel(const ScratchDir& dir) {
    SavedModel m;
    const std::string folderObj = dir.file("proyecto/proyecto.obj");
    std::istringstream in(std::filesystem::exists(folderObj)
                              ? readWhole(folderObj)
                              : commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' modelo.obj"));
    std::vector<std::array<double, 3>> v;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            std::array<double, 3> p{};
            ls >> p[0] >> p[1] >> p[2];
            v.push_back(p);
        } else if (tag == "l") {
            ++m.lines;
        } else if (tag == "f") {
            ++m.faces;
            std::vector<std::array<double, 3>> corner;
            std::string ref;
            while (ls >> ref) {
                long i = std::stol(ref.substr(0, ref.find('/')));
                long at = i > 0 ? i - 1 : long(v.size()) + i;
                if (at >= 0 && size_t(at) < v.size()) corner.push_back(v[size_t(at)]);
            }
            for (size_t k = 1; k + 1 < corner.size(); ++k) {
                const auto &a = corner[0], &b = corner[k], &c = corner[k + 1];
                m.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                             a[2] * (b[0] * c[1] - b[1] * c[0])) /
                            6;
            }
        }
    }
    return m;
}

// Dark pixels in the upper left of the window, where the model's views
// are: the imported lines are near black, the grid and the axes light or
// coloured. The bars at the bottom and the panel at the right stay out.
int darkInViews(const ScreenImage& s) { return s.darkInBox(160, 180, 160 + 800, 120 + 620); }

TEST(ImportCommandsWindow, ADxfAndAnInwardStlComeInByKeyboardAndUndoTakesEachAway) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    const std::string saved = "Proyecto guardado";
    writeWhole(dir.file("plano.dxf"), squareDxf());
    writeWhole(dir.file("cubo.stl"), inwardCubeStl());
    // The stand-in for zenity: a file dialog prints the path left in the
    // answer file; a question is answered yes.
    const std::string path =
        standInZenity(dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\ncat '" + answer + "'\n");
    ASSERT_FALSE(path.empty());

    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForFirstFrames(shot));
    pause(1000);
    run("windowfocus --sync " + std::to_string(window));
    // The pointer rests inside the window (keys only, no click).
    run("mousemove 700 400");
    ScreenImage before;
    ASSERT_TRUE(screenshot(shot) && before.load(shot));
    const int darkBefore = darkInViews(before);

    // Ctrl+O with a DXF: the drawing comes into the model and shows.
    writeWhole(answer, dir.file("plano.dxf") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "DXF importado: plano.dxf (6 elementos).", 60)) << readWhole(log);
    ScreenImage after;
    EXPECT_TRUE(waitForScreen(shot, after, 20, [&](const ScreenImage& s) { return darkInViews(s) > darkBefore + 150; }))
        << "dark pixels before " << darkBefore << ", after " << darkInViews(after);

    // Ctrl+Z takes the whole import away; the saved model is empty.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    EXPECT_TRUE(waitForScreen(shot, after, 20, [&](const ScreenImage& s) { return darkInViews(s) < darkBefore + 40; }))
        << "dark pixels before " << darkBefore << ", after undo " << darkInViews(after);
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, saved, 1, 30)) << readWhole(log);
    SavedModel empty = savedModel(dir);
    EXPECT_EQ(empty.lines + empty.faces, 0);

    // Ctrl+O with the inward STL cube: twelve triangles, turned outward.
    writeWhole(answer, dir.file("cubo.stl") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "STL importado: cubo.stl (12 triángulos).", 60)) << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, saved, 2, 30)) << readWhole(log);
    SavedModel cube = savedModel(dir);
    EXPECT_EQ(cube.faces, 12);
    EXPECT_NEAR(cube.volume, 1000, 1) << "the cube's faces do not all face out";

    // Ctrl+Z removes the cube as one step.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 2, 30)) << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, saved, 3, 30)) << readWhole(log);
    SavedModel gone = savedModel(dir);
    EXPECT_EQ(gone.lines + gone.faces, 0);

    // A DXF of an old writer with two lines whose numbers are not finite
    // (1.#INF, -1.#IND): the report counts the six lines made and names the
    // two left out, and the saved model holds the six.
    writeWhole(dir.file("antiguo.dxf"),
               squareDxf("  0\nLINE\n  8\n0\n 10\n1.#INF\n 20\n0.0\n 30\n0.0\n 11\n5.0\n 21\n5.0\n 31\n0.0\n"
                         "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n-1.#IND\n 30\n0.0\n 11\n5.0\n 21\n5.0\n 31\n0.0\n"));
    writeWhole(answer, dir.file("antiguo.dxf") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "DXF importado: antiguo.dxf (6 elementos). Sin leer: LINE (coordenadas no válidas) ×2.",
                            60))
        << readWhole(log);
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, saved, 4, 30)) << readWhole(log);
    EXPECT_EQ(savedModel(dir).lines, 6);

    // Everything saved: the window closes without a question.
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

// A drawing of 20,000 tiny LINEs (the kind of file that made the views keep
// far more per line than the document does) comes in whole: the views draw
// it, the pointer moving over it picks and snaps through it, and the saved
// model holds every line with its two ends. Line i runs from (i mod 200, ⌊i
// / 200⌋) one unit to the right: 20,000 lines of 40,000 ends over a 200 ×
// 100 field.
TEST(ImportCommandsWindow, ADrawingOfTwentyThousandTinyLinesComesInWhole) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 20000; ++i) {
        const int x = i % 200, y = i / 200;
        dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n11\n" +
               std::to_string(x + 1) + "\n21\n" + std::to_string(y) + "\n";
    }
    writeWhole(dir.file("lineas.dxf"), dxf + "0\nENDSEC\n0\nEOF\n");
    const std::string path = answeringZenity(dir, answer);
    ASSERT_FALSE(path.empty());

    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForFirstFrames(shot));
    pause(1000);
    run("windowfocus --sync " + std::to_string(window));
    run("mousemove 700 400");
    writeWhole(answer, dir.file("lineas.dxf") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "DXF importado: lineas.dxf (20000 elementos).", 120)) << readWhole(log);
    // The pointer crosses the drawing: each move picks and snaps over it.
    for (int k = 0; k < 4; ++k) {
        run("mousemove " + std::to_string(500 + 60 * k) + " " + std::to_string(300 + 40 * k));
        pause(400);
    }
    ScreenImage after;
    EXPECT_TRUE(screenshot(shot) && after.load(shot));
    EXPECT_GT(darkInViews(after), 0);

    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    run("key ctrl+s");
    ASSERT_TRUE(waitForCount(log, "Proyecto guardado", 1, 60)) << readWhole(log);
    EXPECT_EQ(savedModel(dir).lines, 20000);
    // Every line's two ends, as the file gives them: the model's points span
    // the field from (0, 0) to (200, 99).
    const std::string folderObj = dir.file("proyecto/proyecto.obj");
    std::istringstream in(std::filesystem::exists(folderObj)
                              ? readWhole(folderObj)
                              : commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' modelo.obj"));
    std::string line;
    int points = 0;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    while (std::getline(in, line)) {
        if (line.rfind("v ", 0) != 0) continue;
        std::istringstream ls(line.substr(2));
        double x = 0, y = 0;
        ls >> x >> y;
        ++points;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_EQ(points, 40000);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 200);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 99);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
