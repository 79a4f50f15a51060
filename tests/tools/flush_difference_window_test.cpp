#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../app/window_test_support.h"
#include "project_save_support.h"

// A box with a cylinder through it, flush at the top and the bottom, made
// and subtracted in the running program under Xvfb by keys and clicks as a
// person does it: "REC" 0,0 and 60,40, extruded 20; "CIL" at 30,20, radius
// 8, height 20; "DIF" with the box picked, Enter, the cylinder picked,
// Enter. The saved model holds one closed solid with a hole through it: the
// box's volume less the cylinder's, and nothing left over the hole's mouths.

namespace {

// One object's faces of a saved OBJ text, with its corners as the file
// gives them (every "f" line a triangle).
struct SavedFaces {
    std::string name;
    std::vector<std::array<double, 3>> corners;   // the file's vertices, in order
    std::vector<std::array<long, 3>> triangles;   // indices into corners
};

// The objects of the text that have faces, in file order.
std::vector<SavedFaces> meshesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<SavedFaces> out;
    std::vector<std::array<double, 3>> all;
    std::string line, name;
    bool fresh = false;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "o") {
            std::getline(ls >> std::ws, name);
            fresh = true;
        } else if (tag == "v") {
            std::array<double, 3> p{};
            ls >> p[0] >> p[1] >> p[2];
            all.push_back(p);
        } else if (tag == "f") {
            if (fresh) out.push_back({name, all, {}});
            fresh = false;
            std::array<long, 3> t{};
            std::string ref;
            for (long& i : t) {
                ls >> ref;
                i = std::stol(ref.substr(0, ref.find('/'))) - 1;
            }
            out.back().triangles.push_back(t);
        }
    }
    return out;
}

// True when every directed edge of the triangles has its reverse and none
// occurs twice, joining corners at the same place.
bool closedByPlace(const SavedFaces& m) {
    std::map<std::array<double, 3>, long> id;
    std::map<std::pair<long, long>, int> edges;
    auto at = [&](long i) { return id.emplace(m.corners[size_t(i)], long(id.size())).first->second; };
    for (const auto& t : m.triangles)
        for (int k = 0; k < 3; ++k) ++edges[{at(t[size_t(k)]), at(t[size_t((k + 1) % 3)])}];
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return !edges.empty();
}

double volumeOf(const SavedFaces& m) {
    double v = 0;
    for (const auto& t : m.triangles) {
        const auto &a = m.corners[size_t(t[0])], &b = m.corners[size_t(t[1])], &c = m.corners[size_t(t[2])];
        v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
              a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
    }
    return v;
}

}  // namespace

TEST(FlushDifferenceWindow, ABoxLessACylinderFlushAtBothEndsIsAClosedSolidWithAHole) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");

    // The box: "REC" 0,0 and 60,40 typed with the pointer on the plan, all
    // selected, "EXT" 20.
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(300);
    ASSERT_NO_FATAL_FAILURE(typeRectangle(dir, layout, log, "60,40"));
    run("key Escape");
    ASSERT_NO_FATAL_FAILURE(extrudeTheOutline(dir, layout, log, "20"));
    run("key Escape");
    run("key Escape");

    // The cylinder: "CIL", centre 30,20, radius 8, height 20.
    ASSERT_NO_FATAL_FAILURE(typeCylinder(dir, layout, log, "30,20", "8", "20", "3"));
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selecci\u00f3n") == "0"; }));

    // "Zoom extensión" centres the plan on the 60 × 40 box and fits it with
    // a quarter to spare.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1500);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    const WindowRect fitted = layout.rect("vista 0");
    const double perMm = std::min(fitted.height / (40 * 1.25), fitted.width / (60 * 1.25));
    const double originX = fitted.screenX() + fitted.width / 2.0 - 30 * perMm;
    const double originY = fitted.screenY() + fitted.height / 2.0 + 20 * perMm;
    auto px = [&](double x) { return int(std::lround(originX + x * perMm)); };
    auto py = [&](double y) { return int(std::lround(originY - y * perMm)); };

    // "DIF": the box picked on its far side, Enter; the cylinder picked on
    // its rim, Enter.
    ASSERT_TRUE(startTool(log, "DIF", "Diferencia")) << readWhole(log);
    pause(500);
    ASSERT_TRUE(clickUntilText(px(45), py(40), dir.file("layout.txt"), "selecci\u00f3n\t1")) << readWhole(log);
    pause(500);
    run("key Return");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("selecci\u00f3n") == "0"; }));
    pause(500);
    ASSERT_TRUE(clickUntilText(px(30), py(28), dir.file("layout.txt"), "selecci\u00f3n\t1")) << readWhole(log);
    pause(500);
    run("key Return");
    ASSERT_TRUE(waitForText(log, "Diferencia booleana realizada.", 60)) << readWhole(log);
    // The box and the cylinder became one solid beside the rectangle.
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "2"; }))
        << readWhole(log);

    // Saved: the one object with faces is closed, holds the box less the
    // 64-sided prism of the cylinder, and no triangle lies over the hole's
    // mouths at z = 0 or z = 20.
    std::string model;
    std::vector<SavedFaces> meshes;
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string& text) {
        meshes = meshesOf(text);
        return meshes.size() == 1;
    })) << model.substr(0, 400);
    const SavedFaces& solid = meshes.front();
    EXPECT_TRUE(closedByPlace(solid));
    const double prism = 0.5 * 64 * 64 * std::sin(2 * std::numbers::pi / 64) * 20;
    // (The file keeps six decimals of each coordinate.)
    EXPECT_NEAR(volumeOf(solid), 60 * 40 * 20 - prism, 1e-3);
    int overHole = 0;
    for (const auto& t : solid.triangles) {
        double cx = 0, cy = 0;
        for (long i : t) cx += solid.corners[size_t(i)][0] / 3, cy += solid.corners[size_t(i)][1] / 3;
        // A triangle of the mouth lies within the polygon's inner circle.
        if (std::hypot(cx - 30, cy - 20) < 8 * std::cos(std::numbers::pi / 64) - 1e-6) ++overHole;
    }
    EXPECT_EQ(overHole, 0);
    program.close();
}
