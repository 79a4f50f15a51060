#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/obj/obj_import.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "window_test_support.h"

// A named measure of the model renamed in the right panel of the running
// program under Xvfb, then Ctrl+Z: the model keeps a measure "ancho" that a
// circle of the model and a circle of the sheet are bound to. The rename
// reaches both spaces, and one Ctrl+Z takes both back, which the saved
// model and sheets files show.

namespace {

Object boundCircle(const std::string& binding) {
    Object o;
    o.name = "C\u00edrculo";
    o.prim = PrimCircle;
    o.p0 = 20;
    o.extras.edit().bindings.push_back({0, binding});
    o.tessellate();
    return o;
}

// The folder project "proyecto"; returns its model file.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    model.measures.push_back({"ancho", 10});
    model.add(boundCircle("ancho"));
    Document sheets;
    sheets.holdsSheets = true;
    sheets.add(boundCircle("2*ancho"));
    std::filesystem::create_directories(dir.file("proyecto"));
    const std::string obj = dir.file("proyecto/proyecto.obj");
    writeWhole(obj, writeObj(model, ObjWriteOptions{}));
    writeWhole(dir.file("proyecto/proyecto.svg"), writeDocumentSvg(sheets, &model));
    return obj;
}

// What the saved project says: the model's measure names, the binding of
// the model's circle and that of the sheet's.
struct Saved {
    std::string measure, modelBinding, sheetBinding;
};

Saved readSaved(const ScratchDir& dir) {
    Saved s;
    Document model, sheets;
    sheets.holdsSheets = true;
    std::string message;
    const ObjReadOutcome read = readObj(readWhole(dir.file("proyecto/proyecto.obj")), model, false);
    EXPECT_TRUE(read.done()) << statusText(read);
    EXPECT_TRUE(readDocumentSvg(readWhole(dir.file("proyecto/proyecto.svg")), sheets, message)) << message;
    for (const NamedMeasure& m : model.measures) s.measure += m.name + ";";
    for (const auto& o : model.objects)
        if (!o->extras->bindings.empty()) s.modelBinding = o->extras->bindings[0].text;
    for (const auto& o : sheets.objects)
        if (!o->extras->bindings.empty()) s.sheetBinding = o->extras->bindings[0].text;
    return s;
}

// Ctrl+S, then waits until the saved sheets file is written anew.
bool saveAndWait(const ScratchDir& dir) {
    const std::string svg = dir.file("proyecto/proyecto.svg");
    std::error_code ec;
    const auto before = std::filesystem::last_write_time(svg, ec);
    pause(1100);  // a later write shows a later time even on coarse clocks
    run("key ctrl+s");
    for (int wait = 0; wait < 400; ++wait) {
        pause(50);
        if (std::filesystem::last_write_time(svg, ec) != before) {
            pause(300);
            return true;
        }
    }
    return false;
}

TEST(MeasuresWindow, ARenamedMeasureAndCtrlZBringBackTheBindingsOfBothSpaces) {
    ScratchDir dir;
    const std::string obj = writeProject(dir);
    const std::string log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir), {obj});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
        return l.text("espacio") == "modelo" && l.has("panel pesta\u00f1a Medidas");
    });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));

    // The measures tab, then the name field of the first measure.
    const WindowRect tab = layout.rect("panel pesta\u00f1a Medidas");
    ASSERT_TRUE(click(tab.centreX(), tab.centreY(), 120));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.has("panel medida 0"); }));
    const WindowRect field = layout.rect("panel medida 0");
    ASSERT_TRUE(click(field.centreX(), field.centreY(), 120));
    pause(500);
    // The click selects the whole name: the typed one replaces it.
    run("type --delay 80 'largo'");
    pause(300);
    run("key Return");
    pause(800);
    ASSERT_TRUE(saveAndWait(dir)) << readWhole(log);
    const Saved renamed = readSaved(dir);
    EXPECT_EQ(renamed.measure, "largo;");
    EXPECT_EQ(renamed.modelBinding, "largo");
    EXPECT_EQ(renamed.sheetBinding, "2*largo");

    // The pointer over the views, where Ctrl+Z is the program's undo.
    const WindowRect view = layout.rect("vista 0");
    run("mousemove " + std::to_string(view.centreX()) + " " + std::to_string(view.centreY()));
    pause(300);
    run("key ctrl+z");
    EXPECT_TRUE(waitForText(log, "Deshecho.", 10)) << readWhole(log);
    ASSERT_TRUE(saveAndWait(dir)) << readWhole(log);
    const Saved undone = readSaved(dir);
    EXPECT_EQ(undone.measure, "ancho;");
    EXPECT_EQ(undone.modelBinding, "ancho");
    EXPECT_EQ(undone.sheetBinding, "2*ancho");

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

}  // namespace
