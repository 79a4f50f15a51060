#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../window_test_support.h"
#include "../../tools/project_save_support.h"

// The letters and signs of Spanish typing beyond ASCII, typed with xdotool
// into the running program under Xvfb: a tool started by its accented name
// on the command line ("círculo"), and a text written on the sheet with
// "Texto" that holds all of them, capitals included. The saved sheets hold
// the circle and the text as typed.

namespace {

// The sheets file of the project saved as "proyecto" (folder or archive).
std::string savedSheets(const ScratchDir& dir) { return savedProjectSheets(dir); }

class TypedLettersWindow : public AnsweredProgramTest {};

TEST_F(TypedLettersWindow, AccentedLettersReachTheCommandLineAndASheetText) {
    // The display's keyboard gets keys for the letters (see keysForLetters);
    // the capitals come with Shift on the same keys.
    ASSERT_TRUE(keysForLetters({"aacute", "eacute", "iacute", "oacute", "uacute", "ntilde", "udiaeresis",
                                "questiondown", "exclamdown", "oslash", "degree", "multiply"}));
    ASSERT_TRUE(program.start(dir, answer, "botón 2D")) << readWhole(log);

    // "2D" shows the sheet.
    const WindowRect twoD = layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(twoD.centreX(), twoD.centreY(), dir.file("layout.txt"), "espacio\tláminas"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("vista 4"); }));
    const WindowRect sheet = layout.rect("vista 4");
    run("mousemove " + std::to_string(sheet.centreX()) + " " + std::to_string(sheet.centreY()));
    run("windowfocus --sync " + std::to_string(program.window));
    pause(500);
    ASSERT_TRUE(waitForLayout(dir, layout));
    const int held = std::stoi(layout.text("fendros"));

    // The tool's name typed with its accent, as the menus write it.
    ASSERT_TRUE(startTool(log, "círculo", "Círculo")) << readWhole(log);
    typeLine("100,100");
    pause(500);
    typeLine("15");
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) {
        return std::stoi(l.text("fendros")) == held + 1;
    })) << readWhole(log);
    run("key Escape");
    pause(500);

    // A text on the paper, left of the middle: every letter and sign typed.
    const std::string text = "Ñandú ¿Qué? ¡Sí! Ø20 a 45° 2×3 pingüino ÁÉÍÓÚ áéíóú";
    ASSERT_TRUE(startTool(log, "texto", "Texto\n")) << readWhole(log);
    ASSERT_TRUE(click(sheet.screenX(sheet.width / 4), sheet.screenY(sheet.height / 2)));
    pause(800);
    typeLine(text);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) {
        return std::stoi(l.text("fendros")) == held + 2;
    })) << readWhole(log);

    // The saved sheets hold the circle and the text, letter for letter.
    std::string model;
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        return savedSheets(dir).find("Ñandú") != std::string::npos;
    })) << savedSheets(dir);
    const std::string sheets = savedSheets(dir);
    EXPECT_NE(sheets.find(">" + text + "<"), std::string::npos) << sheets;
    EXPECT_NE(sheets.find("<circle"), std::string::npos) << sheets;

    program.close();
}

}  // namespace
