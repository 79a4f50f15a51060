// The keys editor of the running program under Xvfb: opened from "Ver →
// Alias y atajos de teclado…" with the mouse, a click on the shortcut cell
// of "Abrir" waits for a combination, Ctrl alone keeps it waiting, and
// Ctrl+S is refused because "Guardar" has it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_support.h"

namespace {


// The shortcut cell of a row of the table in the 1280 × 760 window at
// scale 1, as the editor lays itself out: the window 900 × 660 centred
// (x 190, y 50), the table from x 214, 852 wide, its rows 32 high from
// y 170; the shortcut column from 68 % of the table's width to 40 before
// its right end, the cell 26 high, 3 below the row's top.
WindowRect shortcutCell(int row) {
    const int left = 214 + int(0.68 * 852), right = 214 + 852 - 40;
    return {left, 170 + 32 * row + 3, right - left, 26};
}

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

    // The table lists "Acciones", then "Proyecto nuevo", then "Abrir": a
    // click on the third row's shortcut cell waits for a combination.
    const WindowRect cell = shortcutCell(2);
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
