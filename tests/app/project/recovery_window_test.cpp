#include <gtest/gtest.h>

#include <string>

#include "files/obj/obj_writer.h"
#include "model/document.h"
#include "window_test_support.h"

// Work lost to a crash comes back: a line drawn, the autosave (5 s here, a minute by default)
// later, the program killed; the next start in the same folder offers the
// work and Enter ("Recuperar") restores it.
//
// The plan view ("Superior", record 0) is where the program's layout file
// says it is.

namespace {

// The most dark pixels in one row of the plan view below its label: a
// drawn line is near black, the grid and the axes are light or coloured.
int longestDarkRow(const ScreenImage& s, const WindowRect& plan) {
    int best = 0;
    for (int y = plan.screenY(30); y < plan.screenY(plan.height - 3); ++y)
        best = std::max(best, s.darkInRow(y, plan.screenX(5), plan.screenX(plan.width - 4)));
    return best;
}

// The plan view's pane once the program has laid its window out.
WindowRect planPane(const ScratchDir& dir) {
    ProgramLayout layout;
    if (!waitForLayout(dir, layout, 60, [](const ProgramLayout& l) { return l.has("vista 0"); })) return {};
    return layout.rect("vista 0");
}

TEST(RecoveryWindow, WorkOfAKilledProgramIsOfferedAndRecoveredAtTheNextStart) {
    ScratchDir dir;
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    ScreenImage s;
    // The autosave comes 5 s after the window opens instead of a minute.
    const std::vector<std::string> env = windowTestEnv(dir, {"FENDRO_AUTOGUARDADO_SEGUNDOS=5"});
    {
        RunningProgram program(dir, env);
        ASSERT_TRUE(program.started());
        unsigned long window = findFendroWindow(60);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitForFirstFrames(shot));
        const WindowRect plan = planPane(dir);
        ASSERT_FALSE(plan.empty());
        run("windowfocus --sync " + std::to_string(window));
        // The pointer in the plan view: typed coordinates lie in the plane
        // of the view under it.
        run("mousemove " + std::to_string(plan.centreX()) + " " + std::to_string(plan.centreY()));
        run("type --delay 80 l");
        pause(300);
        run("key Return");
        ASSERT_TRUE(waitForText(log, "Herramienta: Línea", 30));
        // The line by typed points: the keys queue, so none is lost however
        // slow the frames.
        run("type --delay 80 '0,10'");
        run("key Return");
        pause(500);
        run("type --delay 80 '120,10'");
        run("key Return");
        pause(500);
        run("mousemove 1590 990");
        ProgramLayout drawn;
        ASSERT_TRUE(waitForLayout(dir, drawn, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
            << readWhole(dir.file("Fendro.log"));
        ASSERT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, plan) > 50; }))
            << readWhole(dir.file("Fendro.log"));
        // The autosave runs its period after the window opened, though no
        // key or pointer wakes the idle window meanwhile.
        bool saved = false;
        for (int i = 0; i < 100 && !saved; ++i) {
            pause(1000);
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                if (entry.path().extension() == ".obj" && entry.path().filename().string().find("recuperado") !=
                                                                std::string::npos)
                    saved = std::filesystem::file_size(entry.path()) > 0;
        }
        ASSERT_TRUE(saved) << "no autosave";
        pause(1000);
        kill(program.pid(), SIGKILL);
        program.waitExit(10);
    }

    std::filesystem::remove(dir.file("layout.txt"));
    RunningProgram again(dir, env);
    ASSERT_TRUE(again.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForFirstFrames(shot));
    // The offer "Trabajo sin guardar", found by name in the layout; Enter
    // takes its primary button, "Recuperar".
    ProgramLayout layout;
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("diálogo") == "Trabajo sin guardar" && l.has("diálogo botón Recuperar");
    })) << "no offer\n" << readWhole(dir.file("layout.txt"));
    run("windowfocus --sync " + std::to_string(window));
    run("key Return");
    EXPECT_TRUE(waitForText(log, "Trabajo recuperado.", 30)) << readWhole(log);
    // The recovered sheets are shown; "3D" on the top bar shows the model,
    // which holds the line again.
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return !l.has("diálogo") && l.has("botón 3D");
    }));
    const WindowRect threeD = layout.rect("botón 3D");
    ASSERT_TRUE(click(threeD.centreX(), threeD.centreY()));
    run("mousemove 1590 990");
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "modelo" && l.text("fendros") == "1";
    })) << readWhole(dir.file("layout.txt"));
    const WindowRect plan = planPane(dir);
    ASSERT_FALSE(plan.empty());
    EXPECT_TRUE(waitForScreen(shot, s, 30, [&](const ScreenImage& i) { return longestDarkRow(i, plan) > 50; }));
    kill(again.pid(), SIGKILL);
}

// A recovery file cut short by the crash (the model's last object lost
// half-way): the next start offers it, Enter recovers what could be read,
// and the status line (so the log) says what was lost, as opening a damaged
// project does; the object read whole is there.
TEST(RecoveryWindow, ACutRecoveryFileIsRecoveredWithItsReadersNote) {
    ScratchDir dir;
    const std::string shot = dir.file("shot.png"), log = dir.file("Fendro.log");
    Document work;
    Object wall;
    wall.name = "Muro";
    wall.points = {{0, 10, 0}, {120, 10, 0}};
    work.add(wall);
    Object beam;
    beam.name = "Viga";
    beam.points = {{0, 0, 0}, {0, 20, 0}};
    work.add(beam);
    const std::string obj = writeObj(work, ObjWriteOptions{});
    writeWhole(dir.file("Fendro.recuperado.obj"), obj.substr(0, obj.rfind("l ") + 3));
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
        return l.text("diálogo") == "Trabajo sin guardar" && l.has("diálogo botón Recuperar");
    });
    ASSERT_NE(window, 0u) << "no offer\n" << readWhole(dir.file("layout.txt"));
    run("windowfocus --sync " + std::to_string(window));
    run("key Return");
    EXPECT_TRUE(waitForText(log,
                            "Trabajo recuperado. Guárdalo con un nombre para conservarlo. El archivo termina antes de "
                            "tiempo: su última línea está incompleta y no se ha leído. El archivo se corta entre los "
                            "vértices y las caras de «Viga»: ese fendro se ha perdido.",
                            30))
        << readWhole(log);
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return !l.has("diálogo") && l.text("fendros") == "1";
    })) << readWhole(dir.file("layout.txt"));
    kill(program.pid(), SIGKILL);
}

}  // namespace
