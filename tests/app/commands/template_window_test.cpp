#include <gtest/gtest.h>

#include <string>

#include "files/sheet_template.h"
#include "window_test_support.h"

// A sheet template made in the running program under Xvfb, by keys and
// clicks only: "Predeterminados" → "Nueva plantilla de lámina…", A4,
// "Vertical", "Siguiente", a name; a frame drawn with the rectangle from
// typed corners, "Insertar campo…" → {TITULO}, "Guardar plantilla". The
// file in the templates folder is well-formed XML holding the frame's four
// lines and the field. Applied to a sheet from the panel's "Plantilla" row
// the frame shows on the paper, and Ctrl+Z takes it off again. The
// program's layout file says where the menus, the dialog, the template bar
// and the panel's rows are.

namespace {

void typeLine(const std::string& text) {
    run("type --delay 80 '" + text + "'");
    pause(300);
    run("key Return");
}

void moveAway() { run("mousemove 1590 990"); }

// Clicks the middle of a named rectangle of the layout.
bool clickNamed(const ProgramLayout& layout, const std::string& name) {
    const WindowRect r = layout.rect(name);
    if (r.empty()) return false;
    return click(r.centreX(), r.centreY(), 120);
}

// Clicks a pill of the dialog until it shows chosen (tinted in the accent
// colour around its middle).
bool choosePill(const WindowRect& r, const std::string& shot) {
    auto tinted = [&r](const ScreenImage& i) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                Rgb c = i.at(r.centreX() + dx, r.centreY() + dy);
                if (c.r > 200 && c.r - c.b > 40) return true;
            }
        return false;
    };
    ScreenImage s;
    for (int attempt = 0; attempt < 3; ++attempt) {
        click(r.centreX(), r.centreY(), 120);
        if (waitForScreen(shot, s, 10, tinted)) return true;
    }
    return false;
}

// Pixels of the pane darker than the sheet's grid: the frame's lines (drawn
// smoothed, half grey over two pixels).
int inkIn(const ScreenImage& s, const WindowRect& pane) {
    int n = 0;
    for (int y = 4; y < pane.height - 4; ++y)
        for (int x = 4; x < pane.width - 4; ++x) {
            Rgb c = s.at(pane.screenX(x), pane.screenY(y));
            if (c.r >= 0 && c.r < 150 && c.g < 150 && c.b < 150) ++n;
        }
    return n;
}

TEST(TemplateWindow, ATemplateIsDrawnSavedAppliedToASheetAndUndone) {
    ScratchDir dir;
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("título Predeterminados"); });
    ASSERT_NE(window, 0u) << readWhole(log);
    run("windowfocus --sync " + std::to_string(window));

    // The dialog: A4, "Vertical", "Siguiente", then the name.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Predeterminados", "Nueva plantilla de lámina…"))
        << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("diálogo") == "Nueva plantilla" && l.has("diálogo opción Formato: A4") &&
               l.has("diálogo opción Posición: Vertical");
    })) << readWhole(dir.file("layout.txt"));
    EXPECT_TRUE(choosePill(layout.rect("diálogo opción Formato: A4"), shot)) << "A4";
    EXPECT_TRUE(choosePill(layout.rect("diálogo opción Posición: Vertical"), shot)) << "Vertical";
    ASSERT_TRUE(clickNamed(layout, "diálogo botón Siguiente"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return !l.has("diálogo"); }));
    moveAway();
    typeLine("Marco");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("plantilla") == "sí" && l.text("espacio") == "láminas" &&
               l.has("plantilla botón Insertar campo…");
    })) << readWhole(log);

    // The frame: a rectangle from typed corners.
    typeLine("REC");
    ASSERT_TRUE(waitForText(log, "Herramienta: Rectángulo", 30)) << readWhole(log);
    typeLine("10,10");
    pause(300);
    typeLine("200,287");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
    run("key Escape");

    // "Insertar campo…" → {TITULO}.
    ASSERT_TRUE(clickNamed(layout, "plantilla botón Insertar campo…"));
    const std::string entry = "entrada {TITULO}   Título de la lámina";
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.has(entry); }))
        << readWhole(dir.file("layout.txt"));
    const WindowRect field = layout.rect(entry);
    run("mousemove " + std::to_string(field.screenX(40)) + " " + std::to_string(field.centreY()));
    pause(600);
    run("click 1");
    ASSERT_TRUE(waitForText(log, "Campo {TITULO} en el centro de la vista", 20)) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("fendros") == "2"; }));

    // "Guardar plantilla": the editor closes and the model space is back.
    ASSERT_TRUE(clickNamed(layout, "plantilla botón Guardar plantilla"));
    ASSERT_TRUE(waitForText(log, "Plantilla «Marco» guardada.", 20)) << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("plantilla") == "no" && l.text("espacio") == "modelo";
    }));

    // The file: XML that xmllint takes, holding the frame and the field.
    const std::string file = dir.file("plantillas/Marco.svg");
    ASSERT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0) << readWhole(file);
    SheetTemplate saved;
    ASSERT_TRUE(readTemplateFile(readWhole(file), saved)) << readWhole(file);
    EXPECT_EQ(saved.name, "Marco");
    EXPECT_NEAR(saved.width, 210, 1e-9);
    EXPECT_NEAR(saved.height, 297, 1e-9);
    ASSERT_EQ(saved.lines.size(), 4u);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const TemplateLine& l : saved.lines)
        for (auto [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    EXPECT_NEAR(minX, 10, 1e-6);
    EXPECT_NEAR(maxX, 200, 1e-6);
    EXPECT_NEAR(minY, 10, 1e-6);
    EXPECT_NEAR(maxY, 287, 1e-6);
    ASSERT_EQ(saved.texts.size(), 1u);
    EXPECT_EQ(saved.texts[0].text, "{TITULO}");

    // The sheets: the template from the panel's row shows the frame.
    ASSERT_TRUE(clickNamed(layout, "botón 2D"));
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("espacio") == "láminas" && l.has("panel fila Plantilla") && l.has("vista 4");
    })) << readWhole(dir.file("layout.txt"));
    moveAway();
    pause(1500);
    const WindowRect pane = layout.rect("vista 4");
    ScreenImage before, after;
    ASSERT_TRUE(screenshot(shot) && before.load(shot));
    const int inkBefore = inkIn(before, pane);
    ASSERT_TRUE(clickNamed(layout, "panel fila Plantilla"));
    const std::string choice = "entrada Marco   (A4 vertical)";
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [&](const ProgramLayout& l) { return l.has(choice); }))
        << readWhole(dir.file("layout.txt"));
    const WindowRect item = layout.rect(choice);
    run("mousemove " + std::to_string(item.screenX(40)) + " " + std::to_string(item.centreY()));
    pause(600);
    run("click 1");
    ASSERT_TRUE(waitForText(log, "Plantilla «Marco» aplicada.", 20)) << readWhole(log);
    moveAway();
    EXPECT_TRUE(waitForScreen(shot, after, 20, [&](const ScreenImage& i) { return inkIn(i, pane) > inkBefore + 400; }))
        << inkBefore << " → " << inkIn(after, pane);

    // Ctrl+Z takes the template off again.
    run("key ctrl+z");
    ASSERT_TRUE(waitForText(log, "Deshecho.", 20)) << readWhole(log);
    EXPECT_TRUE(waitForScreen(shot, after, 20, [&](const ScreenImage& i) { return inkIn(i, pane) < inkBefore + 100; }))
        << inkBefore << " → " << inkIn(after, pane);

    // Ctrl+Q asks about the unsaved sheet; "No guardar" quits.
    run("key ctrl+q");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("diálogo botón No guardar"); }));
    clickNamed(layout, "diálogo botón No guardar");
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
