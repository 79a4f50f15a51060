#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "project_save_support.h"

// A point of a polyline dragged by its grip in the running program under
// Xvfb, by keys and clicks only: a polyline of three points drawn in the
// plan view ("PL", three clicks, Enter), selected by a click on it, its
// middle grip pressed and dragged 120 pixels down with no tool running. The
// saved model holds the moved point, the screen shows it and the grips
// where the points now are; Ctrl+Z puts the point back.

namespace {

void mouseTo(int x, int y) { run("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

using Point = std::array<double, 3>;

// The vertices of the first object of that name in the saved model text;
// empty when it is not there.
std::vector<Point> savedPoints(const std::string& model, const std::string& name) {
    std::istringstream in(model);
    std::vector<Point> points;
    bool inside = false, found = false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "o") {
            std::string n;
            std::getline(ls >> std::ws, n);
            inside = !found && n == name;
            found = found || inside;
        } else if (tag == "v" && inside) {
            Point p{};
            ls >> p[0] >> p[1] >> p[2];
            points.push_back(p);
        }
    }
    return points;
}

class PointGripsRoad : public ::testing::Test {
protected:
    // Ctrl+S until the saved polyline satisfies the test; points holds the
    // last reading.
    template <class Test>
    bool saveUntil(Test test) {
        std::string text;
        return saveProjectUntil(dir, text, [&](const std::string& t) {
            points = savedPoints(t, "Polilínea");
            return test(points);
        });
    }
    // The views as they are now, the pointer resting on an empty spot of
    // the plan view (so no grip is hovered; outside the window the last
    // frame would stay).
    ScreenImage views() { return settledScreen(shot, rest[0], rest[1]); }
    // Whether a grip is drawn around a screen point: its square is filled
    // with pure white, which neither the view's background nor its grid
    // nor the polyline shows.
    static bool gripAround(const ScreenImage& s, int x, int y) {
        int white = 0;
        for (int row = y - 7; row <= y + 7; ++row)
            for (int col = x - 7; col <= x + 7; ++col) {
                Rgb c = s.at(col, row);
                if (c.r >= 253 && c.g >= 253 && c.b >= 253) ++white;
            }
        return white >= 9;
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png");
    std::vector<Point> points;
    std::array<int, 2> rest{0, 0};
};

TEST_F(PointGripsRoad, AGripDraggedMovesThePointAndUndoPutsItBack) {
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect plan = layout.rect("vista 0");
    const WindowRect area = layout.rect("área de vistas");
    rest = {plan.screenX(plan.width / 10), plan.screenY(plan.height / 4)};

    // "PL", three points in the plan view, Enter.
    ASSERT_TRUE(startTool(log, "pl", "Polilínea")) << readWhole(log);
    const int x0 = plan.screenX(plan.width * 3 / 10), y0 = plan.screenY(plan.height * 6 / 10);
    // The middle point 80 pixels above the middle of the polyline's box,
    // beyond the reach of the selection gizmo drawn there (its arrows end
    // 66 pixels out), which would take a press before the grip.
    const std::array<std::array<int, 2>, 3> clicks{{{x0, y0}, {x0 + 100, y0 - 160}, {x0 + 200, y0}}};
    for (const auto& c : clicks) {
        ASSERT_TRUE(click(c[0], c[1], 150));
        pause(600);
    }
    run("key Return");
    ASSERT_TRUE(saveUntil([](const auto& p) { return p.size() == 3; })) << readWhole(log);
    const std::vector<Point> drawn = points;
    // Millimetres per pixel from the first and last points, 200 pixels apart.
    const double mmPerPixel = (drawn[2][0] - drawn[0][0]) / 200;
    ASSERT_GT(mmPerPixel, 0);

    // No tool; a click on the first segment selects the polyline.
    run("key Escape");
    pause(500);
    ASSERT_TRUE(clickUntilText(x0 + 50, y0 - 80, dir.file("layout.txt"), "selección\t1")) << readWhole(log);
    const ScreenImage before = views();
    const int gx = clicks[1][0], gy = clicks[1][1];
    EXPECT_TRUE(gripAround(before, gx, gy)) << "no grip on the middle point";
    EXPECT_FALSE(gripAround(before, gx, gy + 120));

    // The middle grip pressed and dragged 120 pixels down.
    mouseTo(gx, gy);
    pause(800);
    run("mousedown 1");
    for (int step = 1; step <= 12; ++step) {
        pause(120);
        mouseTo(gx, gy + 10 * step);
    }
    pause(800);
    run("mouseup 1");
    ASSERT_TRUE(saveUntil([&](const auto& p) { return p.size() == 3 && p[1][1] < drawn[1][1] - 1e-6; }))
        << readWhole(log);
    EXPECT_NEAR(points[1][1] - drawn[1][1], -120 * mmPerPixel, 8 * mmPerPixel);
    EXPECT_NEAR(points[1][0], drawn[1][0], 8 * mmPerPixel);
    for (size_t i : {size_t(0), size_t(2)})
        for (int k = 0; k < 3; ++k) EXPECT_EQ(points[i][size_t(k)], drawn[i][size_t(k)]);
    const ScreenImage moved = views();
    EXPECT_GT(moved.differing(before, area.screenX(), area.screenY(), area.screenX(area.width), area.screenY(area.height)),
              200);
    // The grips follow: one where the point now is, none where it was.
    EXPECT_TRUE(gripAround(moved, gx, gy + 120));
    EXPECT_FALSE(gripAround(moved, gx, gy));

    // Ctrl+Z puts the point back.
    run("key ctrl+z");
    ASSERT_TRUE(waitForText(log, "Deshecho.", 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([&](const auto& p) { return p.size() == 3 && p[1] == drawn[1]; })) << readWhole(log);
    const ScreenImage undone = views();
    EXPECT_GT(undone.differing(moved, area.screenX(), area.screenY(), area.screenX(area.width), area.screenY(area.height)),
              200);

    program.close();
}

}  // namespace
