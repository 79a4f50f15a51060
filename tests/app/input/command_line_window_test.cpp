#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "window_test_support.h"

namespace {

// Takes screenshots until the command line's strip differs from (or, with
// `same`, equals) the reference; the last difference.
long waitForStrip(const std::string& reference, bool same, const ScratchDir& dir, const std::string& shot,
                  const WindowRect& strip) {
    long diff = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        pause(100);
        if (!screenshot(shot)) continue;
        diff = regionDifference(reference, shot, strip.screenX(), strip.screenY(), strip.width, strip.height, dir.path());
        if (diff >= 0 && (same ? diff == 0 : diff > 0)) break;
    }
    return diff;
}

TEST(CommandLineWindow, TypedLettersShowAndEscapeClearsThem) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("línea de órdenes"); });
    ASSERT_NE(window, 0u);
    const WindowRect strip = layout.rect("línea de órdenes");
    // Let the start-up frames settle, then take the idle strip.
    std::string idle = dir.file("idle.png");
    ASSERT_TRUE(waitForFirstFrames(idle));
    pause(500);
    ASSERT_TRUE(screenshot(idle));

    // The letters typed are the command line's text (commands are kept in
    // capitals), and drawn in its strip.
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(window)));
    ASSERT_TRUE(xdotool("type --delay 50 lp"));
    EXPECT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("orden escrita") == "LP"; }))
        << layout.text("orden escrita");
    EXPECT_GT(waitForStrip(idle, false, dir, dir.file("typed.png"), strip), 100);

    // Escape empties it, and the strip is as it was.
    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.has("orden escrita") && l.text("orden escrita").empty();
    })) << layout.text("orden escrita");
    EXPECT_EQ(waitForStrip(idle, true, dir, dir.file("cleared.png"), strip), 0);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

// A box's corner typed 1,000 km away ("CA" and "1e9,0,0") is refused with
// the sentence a length over 1 km gets, and the box tool still waits for
// its first corner: the box typed next is the only object, where typed.
TEST(CommandLineWindow, ACornerBeyondAKilometreIsRefusedAndTheToolStillWaitsForIt) {
    ScratchDir dir;
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    const std::string log = dir.file("Fendro.log");
    ProgramLayout layout;
    const unsigned long window = waitForProgramFocused(dir, layout, "vista 0");
    ASSERT_NE(window, 0u);
    const WindowRect plan = layout.rect("vista 0");
    ASSERT_TRUE(click(plan.centreX(), plan.centreY()));
    pause(500);
    ASSERT_TRUE(startTool(log, "CA", "Caja")) << readWhole(log);
    typeLine("1e9,0,0");
    ASSERT_TRUE(waitForText(log,
                            "\u00ab1000000000,0,0\u00bb (1000000000 mm) pasa de 1 km: es demasiado para un modelo a "
                            "escala humana; escribe una medida menor.",
                            20))
        << readWhole(log);
    for (const char* text : {"0,0,0", "60,40", "25"}) {
        typeLine(text);
        pause(500);
    }
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("fendros") == "1"; }))
        << readWhole(log);
}

}  // namespace

// A rectangle whose corner is typed as expressions, "2*40,50/2", is the
// 80 × 25 one its plain form "80,25" gives (the comma separates the
// coordinates, as in plain numbers), read back from the saved project.
TEST(CommandLineWindow, ACornerTypedAsExpressionsIsAPoint) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log");
    writeWhole(dir.file("respuesta.txt"), dir.file("p.fendro") + "\n");
    const std::string zenity = answeringZenity(dir, dir.file("respuesta.txt"));
    ASSERT_FALSE(zenity.empty());
    RunningProgram program(dir, windowTestEnv(dir, {zenity}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("línea de órdenes"); });
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForFirstFrames(dir.file("shot.png")));
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(window)));
    run("mousemove 700 400");
    ASSERT_NO_FATAL_FAILURE(typeRectangle(dir, layout, log, "2*40,50/2"));
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);
    const std::string folderObj = dir.file("p/p.obj");
    const std::string model = std::filesystem::exists(folderObj)
                                  ? readWhole(folderObj)
                                  : commandOutput("unzip -p '" + dir.file("p.fendro") + "' modelo.obj");
    EXPECT_NE(model.find("v 80 25 0"), std::string::npos) << model;
    EXPECT_EQ(model.find("80.25"), std::string::npos) << model;
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}
