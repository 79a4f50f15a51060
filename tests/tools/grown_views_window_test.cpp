#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "project_save_support.h"
#include "saved_sheets_support.h"

// The drawing of a part growing under its views in the running program
// under Xvfb: a 200 × 100 × 80 box drawn with "CA", its three views put on
// the sheet at 1:2, its section along y = 50 put beside them at 1:2 with
// its key plan; in 3D the box's end face pulled 40 mm longer with "P", and
// F5 on the sheet. The elevation grows 20 mm wider and the profile moves
// right with it, onto the place of the section: the saved sheets show every
// window's frame clear of the others, the section pushed on to the right.

namespace {

// Picks "Escala: 1:2" in the open dialog and accepts it until the log reads
// the text. Checks each step (call it through ASSERT_NO_FATAL_FAILURE).
void acceptAtHalf(const ScratchDir& dir, ProgramLayout& layout, const std::string& log, const std::string& text) {
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.has("di\u00e1logo opci\u00f3n Escala: 1:2") && l.has("di\u00e1logo bot\u00f3n Aceptar");
    })) << readWhole(log);
    const WindowRect half = layout.rect("di\u00e1logo opci\u00f3n Escala: 1:2");
    ASSERT_TRUE(click(half.centreX(), half.centreY()));
    pause(500);
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, text)) << readWhole(log);
}

bool overlap(const std::vector<double>& a, const std::vector<double>& b) {
    const double t = 1e-6;
    return a[0] < b[2] - t && b[0] < a[2] - t && a[1] < b[3] - t && b[1] < a[3] - t;
}

TEST(GrownViewsWindow, F5KeepsTheGrownViewsClearOfTheSectionBesideThem) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ProgramLayout& layout = program.layout;
    ASSERT_TRUE(program.start(dir, answer, "vista 2"));

    // The box, typed with the pointer on the plan.
    ASSERT_NO_FATAL_FAILURE(typeBoxFromTheOrigin(dir, layout, log, "200,100", "80"));

    // The three views at 1:2, then the section along y = 50 at 1:2.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"));
    ASSERT_NO_FATAL_FAILURE(acceptAtHalf(dir, layout, log, "Alzado, planta y perfil a 1:2, alineados."));
    run("key Escape");
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 0"); }));
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Secci\u00f3n\u2026"));
    pause(800);
    const WindowRect planView = layout.rect("vista 0");
    run("mousemove " + std::to_string(planView.centreX()) + " " + std::to_string(planView.centreY()));
    pause(300);
    typeLine("-10,50");
    pause(500);
    typeLine("210,50");
    ASSERT_NO_FATAL_FAILURE(acceptAtHalf(dir, layout, log, "Secci\u00f3n A-A' a 1:2, con su esquema en planta."));
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::vector<std::vector<double>> before = windowFrames(savedProjectSheets(dir));
    ASSERT_EQ(before.size(), 5u) << savedProjectSheets(dir);

    // In 3D the box's end face (x = 200, seen by the right view) pulled 40;
    // back on the sheet, F5.
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 2", "40"));
    // The elevation, first in the file, 20 mm wider: 240 · 0.5 + 12.
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        const std::vector<std::vector<double>> f = windowFrames(savedProjectSheets(dir));
        return f.size() == 5 && std::fabs(f[0][2] - f[0][0] - 132) < 1e-6;
    })) << savedProjectSheets(dir);
    const std::string sheets = savedProjectSheets(dir);
    const std::vector<std::vector<double>> frames = windowFrames(sheets);
    ASSERT_EQ(frames.size(), 5u) << sheets;
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(overlap(frames[i], frames[j])) << "windows " << i << " and " << j << "\n" << sheets;
    // The profile 14 mm right of the elevation; the section, 20 mm wider
    // too, pushed on right of it with the gap it had, its top kept.
    const std::vector<double>&e = frames[0], &p = frames[2], &s = frames[3];
    EXPECT_NEAR(p[0] - e[2], 14, 1e-6);
    EXPECT_NEAR(s[0] - p[2], before[3][0] - before[2][2], 1e-6);
    EXPECT_NEAR(s[2] - s[0], 132, 1e-6);
    EXPECT_NEAR(s[3], before[3][3], 1e-6);
    for (const std::vector<double>& f : frames) {
        EXPECT_GE(f[0], 20 - 1e-6);
        EXPECT_LE(f[2], 420 - 15 + 1e-6);
    }
    program.close();
}

}  // namespace
