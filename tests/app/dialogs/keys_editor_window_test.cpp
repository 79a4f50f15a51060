// The keys editor of the running program under Xvfb: opened from "Ver →
// Alias y atajos de teclado…" with the mouse, a click on the shortcut cell
// of "Abrir" waits for a combination, Ctrl alone keeps it waiting, and
// Ctrl+S is refused because "Guardar" has it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_support.h"

namespace {

TEST(KeysEditorWindow, ACapturedCombinationTakenByAnotherActionIsRefused) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("título Ver"); });
    ASSERT_NE(window, 0u);

    // "Ver → Alias y atajos de teclado…" opens the window.
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Alias y atajos de teclado…"))
            << readWhole(dir.file("layout.txt"));
        open = waitForLayout(dir, layout, 10, [](const ProgramLayout& l) { return l.text("atajos") == "abierto"; });
    }
    ASSERT_TRUE(open) << "the keys editor did not open";

    // A click on the shortcut cell of "Abrir", where the layout names it,
    // waits for a combination.
    ASSERT_TRUE(waitForLayout(dir, layout, 10, [](const ProgramLayout& l) { return l.has("atajo celda abrir"); }))
        << readWhole(dir.file("layout.txt"));
    const WindowRect cell = layout.rect("atajo celda abrir");
    ASSERT_TRUE(clickUntilText(cell.centreX(), cell.centreY(), dir.file("layout.txt"), "captura de atajo\tabrir"));
    ASSERT_TRUE(waitForLayout(dir, layout, 10, [](const ProgramLayout& l) {
        return l.text("mensaje de atajos").rfind("Pulsa la combinación para «Abrir»", 0) == 0;
    })) << layout.text("mensaje de atajos");

    // Ctrl alone is no combination: the capture goes on.
    run("windowfocus --sync " + std::to_string(window));
    run("keydown ctrl");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run("keyup ctrl");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(layout.load(dir.file("layout.txt")));
    EXPECT_EQ(layout.text("captura de atajo"), "abrir");

    // Ctrl+S belongs to "Guardar": refused, nothing changed or saved.
    run("key ctrl+s");
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("mensaje de atajos") ==
               "No se ha cambiado: Ctrl+S ya es el atajo de «Guardar». Quítaselo antes.";
    })) << layout.text("mensaje de atajos");
    EXPECT_EQ(layout.text("captura de atajo"), "");
    EXPECT_EQ(readWhole(dir.file("Fendro.cfg")).find("abrir"), std::string::npos);

    // The program ends; no unsaved work is in the way.
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
