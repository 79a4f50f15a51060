#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "project_save_support.h"

// A ring turned and mirrored in the running program under Xvfb, by keys and
// clicks only: a closed polyline drawn beside a vertical axis in the front
// view ("PL", five clicks, the last on the first corner), picked, revolved
// about two clicked axis ends ("revolucion", two clicks, Enter), then
// everything mirrored across a horizontal axis (Ctrl+A, the button of
// "Simetría" on its bar, two clicks). Each step changes the views and the model of the project saved
// with Ctrl+S; two Ctrl+Z bring back the polyline alone, as on the first
// screenshot.

namespace {

using Saved = SavedObject;

class RevolveMirrorRoad : public ::testing::Test {
protected:
    // Ctrl+S until the saved model satisfies the test; the model holds the
    // last reading.
    template <class Test>
    bool saveUntil(Test test) {
        return saveModelUntil(dir, model, test);
    }
    ScreenImage views() { return settledScreen(shot); }
    int changed(const ScreenImage& a, const ScreenImage& b) const {
        return a.differing(b, area.screenX(), area.screenY(), area.screenX(area.width), area.screenY(area.height));
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png");
    WindowRect area;
    std::vector<Saved> model;
};

TEST_F(RevolveMirrorRoad, AProfileRevolvedIntoARingMirroredAndUndone) {
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    const WindowRect front = layout.rect("vista 1");
    area = layout.rect("área de vistas");

    // The profile: 80 by 60 pixels, its lower left corner at the middle of
    // the front view; closed by a click on its first corner.
    ASSERT_TRUE(startTool(log, "pl", "Polilínea")) << readWhole(log);
    const int ax = front.centreX(), ay = front.centreY(), bx = ax + 80, ty = ay - 60;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{ax, ay}, {bx, ay}, {bx, ty}, {ax, ty}, {ax, ay}}) {
        click(x, y);
        pause(800);
    }
    ASSERT_TRUE(saveUntil([](const auto& m) { return named(m, "Polilínea").size() == 1; })) << readWhole(log);
    const Saved profile = *named(model, "Polilínea")[0];
    ASSERT_EQ(profile.points.size(), 4u);
    const double mmPerPixel = (profile.max(0) - profile.min(0)) / 80;
    ASSERT_GT(mmPerPixel, 0);
    EXPECT_NEAR(profile.max(1) - profile.min(1), 0, 1e-9);

    // Picked by its lower side, with no tool running.
    ASSERT_TRUE(clickUntilText((ax + bx) / 2, ay, dir.file("layout.txt"), "selección\t1")) << readWhole(log);
    const ScreenImage first = views();
    ScreenImage before = first, after;

    // The axis 50 pixels left of the profile, upwards; Enter turns it whole.
    ASSERT_TRUE(startTool(log, "revolucion", "Revolución")) << readWhole(log);
    const int axisX = ax - 50;
    click(axisX, ay);
    pause(800);
    click(axisX, ay - 100);
    pause(800);
    run("key Return");
    ASSERT_TRUE(saveUntil([](const auto& m) { return named(m, "Revolución").size() == 1; })) << readWhole(log);
    const Saved ring = *named(model, "Revolución")[0];
    // The clicks fall on the grid: the axis stands where the ring is
    // symmetric, about 50 pixels left of the profile.
    const double axisAt = (ring.max(0) + ring.min(0)) / 2;
    EXPECT_NEAR(profile.min(0) - axisAt, 50 * mmPerPixel, 15 * mmPerPixel);
    const double outer = profile.max(0) - axisAt, inner = profile.min(0) - axisAt;
    const double height = profile.max(2) - profile.min(2);
    EXPECT_NEAR(ring.max(0), profile.max(0), 1e-6);
    EXPECT_NEAR(ring.max(1), profile.min(1) + outer, 1e-6);
    EXPECT_NEAR(ring.min(1), profile.min(1) - outer, 1e-6);
    EXPECT_NEAR(ring.max(2) - ring.min(2), height, 1e-6);
    // A closed ring facing out: its volume is the profile's area swept
    // round, less the chords of 64 segments.
    const double swept = M_PI * (outer * outer - inner * inner) * height;
    EXPECT_NEAR(ring.volume, swept * std::sin(2 * M_PI / 64) / (2 * M_PI / 64), swept * 1e-6);
    after = views();
    EXPECT_GT(changed(before, after), 200);
    before = after;

    // Everything mirrored across a horizontal axis 25 pixels below it.
    // Its button on the transform bar, found by name in the layout.
    run("key ctrl+a");
    pause(500);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("herramienta Simetría"); }));
    const WindowRect mirrorButton = layout.rect("herramienta Simetría");
    click(mirrorButton.centreX(), mirrorButton.centreY());
    ASSERT_TRUE(waitForText(log, "Herramienta: Simetría", 30)) << readWhole(log);
    click(ax - 30, ay + 25);
    pause(800);
    click(bx + 40, ay + 25);
    ASSERT_TRUE(saveUntil([](const auto& m) { return m.size() == 4; })) << readWhole(log);
    const auto rings = named(model, "Revolución");
    ASSERT_EQ(rings.size(), 2u);
    ASSERT_EQ(named(model, "Polilínea").size(), 2u);
    const double mirrorAt = (rings[1]->max(2) + ring.min(2)) / 2;
    EXPECT_NEAR(profile.min(2) - mirrorAt, 25 * mmPerPixel, 15 * mmPerPixel);
    EXPECT_NEAR(rings[1]->min(2), 2 * mirrorAt - ring.max(2), 1e-6);
    EXPECT_NEAR(rings[1]->max(0), ring.max(0), 1e-6);
    EXPECT_NEAR(rings[1]->volume, ring.volume, ring.volume * 1e-9);
    after = views();
    EXPECT_GT(changed(before, after), 200);
    before = after;

    // Two undos: the copies go, then the ring.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([](const auto& m) { return m.size() == 2; })) << readWhole(log);
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 2, 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([](const auto& m) { return m.size() == 1 && named(m, "Polilínea").size() == 1; }))
        << readWhole(log);
    after = views();
    EXPECT_LT(changed(first, after), 20);

    program.close();
}

}  // namespace
