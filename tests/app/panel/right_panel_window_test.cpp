// The right panel of the running program under Xvfb, driven by the names
// of its layout file: a click on "Nueva capa" adds a layer, a line drawn
// with typed points and selected shows its properties, and a length typed
// into the panel changes the line in the saved model.

#include <gtest/gtest.h>

#include <string>

#include "../../tools/project_save_support.h"
#include "window_test_support.h"

namespace {

// A click in the middle of a rectangle the layout names, held a moment as a
// person's click is.
void clickOn(const ProgramLayout& layout, const std::string& name) {
    const WindowRect r = layout.rect(name);
    ASSERT_FALSE(r.empty()) << "no «" << name << "» in the layout";
    EXPECT_TRUE(click(r.centreX(), r.centreY(), 150)) << name;
}

// Types a line of text and confirms it, each with time for the frames.
void typeLine(const std::string& text, unsigned long window) {
    run("windowfocus --sync " + std::to_string(window));
    run("type --delay 100 '" + text + "'");
    pause(700);
    run("key --delay 100 Return");
    pause(1000);
}

TEST(RightPanelWindow, LayersSelectionAndATypedLength) {
    ScratchDir dir;
    // The save dialog's stand-in answers with the project's path.
    const std::string answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "panel botón Nueva capa"));
    ProgramLayout& layout = program.layout;
    const unsigned long window = program.window;
    ASSERT_EQ(layout.text("capas"), "1");

    // "Nueva capa" adds a layer to the document.
    clickOn(layout, "panel botón Nueva capa");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("capas") == "2"; }))
        << "no second layer";

    // A line typed point by point. The top view (record 0) is where the
    // program's layout says; the pointer rests in it, so typed points lie in
    // its plane.
    const WindowRect top = layout.rect("vista 0");
    run("mousemove " + std::to_string(top.centreX()) + " " + std::to_string(top.centreY()));
    typeLine("l", window);
    typeLine("0,0,0", window);
    typeLine("100,0,0", window);
    run("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }));
    // A click on the line in the top view: it runs from the origin, the
    // pane's middle, 100 mm to the right (well over 30 pixels). The panel
    // then shows its properties, with the length among them.
    ASSERT_TRUE(click(top.centreX() + 30, top.centreY(), 150));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("selección") == "1" && l.has("panel campo Longitud");
    })) << readWhole(dir.file("layout.txt"));

    // Typing 2000 into "Longitud" makes the line twenty times longer from
    // its start: the saved model holds it from 0,0,0 to 2000,0,0.
    clickOn(layout, "panel campo Longitud");
    pause(1000);
    typeLine("2000", window);
    std::string model;
    EXPECT_TRUE(saveProjectUntil(dir, model, [](const std::string& m) {
        return m.find("\nv 0 0 0") != std::string::npos && m.find("\nv 2000 0 0") != std::string::npos;
    })) << model;

    program.close();
}

}  // namespace
