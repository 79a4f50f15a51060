#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "project_save_support.h"

// Typed input in the running program under Xvfb, driven by name through the
// layout file: the command line names the view whose plane typed
// coordinates go to, and a line typed for the plan lands horizontal; a
// scale typed "2:1" reaches the tool whole (":" was dropped as it was
// typed, so "2:1" read as 21); and in a window of 1024 × 600 the left
// toolbar scrolls with the wheel until "Eliminar" can be clicked.

namespace {

// The saved model's first object of that name, or null.
const SavedObject* first(const std::vector<SavedObject>& model, const std::string& name) {
    for (const SavedObject& o : model)
        if (o.name == name) return &o;
    return nullptr;
}

// Types the text without Enter, as a hand does.
void typeOnly(const std::string& text) {
    run("type --delay 80 '" + text + "'");
    pause(300);
}

bool waitForNote(const ScratchDir& dir, ProgramLayout& layout, const std::string& note) {
    return waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.text("plano de lo tecleado") == note; });
}

TEST(TypedInputWindow, TheCommandLineNamesThePlaneAndALineTypedForThePlanLandsHorizontal) {
    ScratchDir dir;
    AnsweredProgram program;
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));
    ProgramLayout& layout = program.layout;
    const std::string log = dir.file("Fendro.log");
    const WindowRect plan = layout.rect("vista 0"), front = layout.rect("vista 1");
    ASSERT_FALSE(plan.empty());
    ASSERT_FALSE(front.empty());

    // The plan made active by a click (its title turns bold), then "L".
    ASSERT_TRUE(click(plan.centreX(), plan.centreY()));
    pause(500);
    ASSERT_TRUE(startTool(log, "l", "Línea")) << readWhole(log);

    // With the pointer over the front view, typed coordinates are said to go
    // to its plane before anything is sent.
    run("mousemove " + std::to_string(front.centreX()) + " " + std::to_string(front.centreY()));
    pause(600);
    typeOnly("200,0");
    EXPECT_TRUE(waitForNote(dir, layout, "plano de «Frontal»")) << layout.text("plano de lo tecleado");
    // Back over the plan, the same text says the plan.
    run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
    pause(600);
    run("mousemove " + std::to_string(plan.centreX() + 3) + " " + std::to_string(plan.centreY()));
    EXPECT_TRUE(waitForNote(dir, layout, "plano de «Superior»")) << layout.text("plano de lo tecleado");
    run("key Return");
    pause(500);
    typeLine("200,30");
    pause(500);
    run("key Escape");

    std::vector<SavedObject> model;
    ASSERT_TRUE(saveModelUntil(dir, model, [](const std::vector<SavedObject>& m) { return first(m, "Línea"); }))
        << readWhole(log);
    const SavedObject* line = first(model, "Línea");
    ASSERT_EQ(line->points.size(), 2u);
    // Horizontal: both ends at one height, 30 apart along Y of the plan.
    EXPECT_NEAR(line->points[0][2], line->points[1][2], 1e-9);
    EXPECT_NEAR(line->points[0][0], 200, 1e-9);
    EXPECT_NEAR(line->points[1][0], 200, 1e-9);
    EXPECT_NEAR(std::fabs(line->points[1][1] - line->points[0][1]), 30, 1e-9);
    program.close();
}

TEST(TypedInputWindow, AScaleTypedAsRatioReachesTheTool) {
    ScratchDir dir;
    AnsweredProgram program;
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));
    const std::string log = dir.file("Fendro.log");
    // The pointer away from the views: typed coordinates go to the active
    // view, the perspective with the world's XY plane.
    run("mousemove 1590 990");
    pause(600);
    // A rectangle of 100 × 50 from the origin, selected, scaled "2:1" about
    // the origin: 200 × 100 (read as 21 it would be 2100 × 1050).
    ASSERT_TRUE(startTool(log, "rec", "Rectángulo")) << readWhole(log);
    typeLine("0,0");
    pause(500);
    typeLine("100,50");
    ASSERT_TRUE(waitForLayout(dir, program.layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, program.layout, 30, [](const ProgramLayout& l) { return l.text("selección") == "1"; }));
    ASSERT_TRUE(startTool(log, "sc", "Escalar")) << readWhole(log);
    pause(500);
    typeLine("0,0,0");
    pause(500);
    typeLine("2:1");
    std::vector<SavedObject> model;
    ASSERT_TRUE(saveModelUntil(dir, model, [](const std::vector<SavedObject>& m) {
        const SavedObject* r = first(m, "Rectángulo");
        return r && r->max(0) - r->min(0) > 150;
    })) << readWhole(log);
    const SavedObject* rect = first(model, "Rectángulo");
    EXPECT_NEAR(rect->max(0) - rect->min(0), 200, 1e-6);
    EXPECT_NEAR(rect->max(1) - rect->min(1), 100, 1e-6);
    program.close();
}

// The window's top-left corner on the screen, read from xdotool; false when
// it could not be read.
bool windowPosition(unsigned long window, int& x, int& y) {
    const std::string out = commandOutput("timeout 20 xdotool getwindowgeometry " + std::to_string(window) + " 2>/dev/null");
    const size_t at = out.find("Position: ");
    return at != std::string::npos && std::sscanf(out.c_str() + at + 10, "%d,%d", &x, &y) == 2;
}

TEST(TypedInputWindow, InA1024By600WindowTheLeftToolbarScrollsToEliminar) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramFocused(dir, layout, "zona 0");
    ASSERT_NE(window, 0u);
    const std::string log = dir.file("Fendro.log");
    run("windowsize " + std::to_string(window) + " 1024 600");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        const WindowRect a = l.rect("área de vistas");
        return !a.empty() && a.y + a.height < 600;
    }));
    pause(1000);
    int wx = 0, wy = 0;
    ASSERT_TRUE(windowPosition(window, wx, wy));
    layout.load(dir.file("layout.txt"));
    const WindowRect zone = layout.rect("zona 0");
    ASSERT_FALSE(zone.empty());
    // The wheel over the column, a notch at a time, until the button shows.
    run("mousemove " + std::to_string(wx + zone.x + zone.width / 2) + " " + std::to_string(wy + zone.y + zone.height / 2));
    pause(600);
    for (int notch = 0; notch < 40 && !layout.has("herramienta Eliminar"); ++notch) {
        run("click 5");
        pause(250);
        layout.load(dir.file("layout.txt"));
    }
    ASSERT_TRUE(layout.has("herramienta Eliminar")) << "the button never came within reach";
    const WindowRect button = layout.rect("herramienta Eliminar");
    EXPECT_LE(button.y + button.height, zone.y + zone.height);
    run("mousemove " + std::to_string(wx + button.x + button.width / 2) + " " +
        std::to_string(wy + button.y + button.height / 2));
    pause(600);
    run("click 1");
    EXPECT_TRUE(waitForText(log, "Herramienta: Eliminar", 30)) << readWhole(log);
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
