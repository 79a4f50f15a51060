#include <gtest/gtest.h>

#include <string>

#include "ui/theme.h"
#include "window_test_support.h"

namespace {

const std::vector<std::string> kTestEnv{"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"};

std::string firstLineText(const std::string& log) {
    std::string line = log.substr(0, log.find('\n'));
    // "YYYY-MM-DD HH:MM:SS  text"
    return line.size() > 21 ? line.substr(21) : std::string();
}

TEST(Program, StartsDrawsAndQuitsWhenItsWindowIsClosed) {
    ScratchDir dir;
    RunningProgram program(dir, kTestEnv);
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u) << "no window named Fendro appeared";
    // The window sits centred on the 1600 × 1000 screen of the test display
    // at 1280 × 760; its first frame clears it in the light theme's border
    // colour and draws the model panes, and the root window around it stays
    // black. The fonts are made
    // before the first frame, which takes a while in a sanitised build.
    std::string shot = dir.file("shot.png");
    Rgb inside;
    for (int attempt = 0; attempt < 300 && (inside == Rgb{} || inside == Rgb{0, 0, 0}); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(screenshot(shot));
        inside = pixelAt(shot, 800, 500);
    }
    // Its middle shows a model pane in the 3D background colour; its corners
    // (top bar, panes) are drawn too, never the black of the root window.
    buildTheme(false);
    gfx::Color pane = theme().modelBackground;
    // (Within a few steps of it: the grid of the plane may cross the middle.)
    EXPECT_NEAR(inside.r, pane.r, 24);
    EXPECT_NEAR(inside.g, pane.g, 24);
    EXPECT_NEAR(inside.b, pane.b, 24);
    EXPECT_NE(inside, (Rgb{0, 0, 0}));
    EXPECT_NE(pixelAt(shot, 170, 130), (Rgb{0, 0, 0}));
    EXPECT_NE(pixelAt(shot, 1430, 800), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(shot, 150, 110), (Rgb{0, 0, 0}));

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);

    std::string log = readWhole(dir.file("Fendro.log"));
    EXPECT_EQ(firstLineText(log), "— Fendro 0.8 arrancado");
    EXPECT_NE(log.find("Pantalla 1600x1000, escala 1.00, ventana 1280x760, OpenGL "), std::string::npos) << log;
}

TEST(Program, ReportsTheWindowSizeItComputesForASmallScreen) {
    // A display of its own at 1366 × 768: the window keeps 120 pixels of
    // height free, 1280 × 648.
    ScratchDir dir;
    std::string displayFile = dir.file("display"), keep = dir.file("keep");
    writeWhole(keep, "");
    std::string cmd = "FENDRO_XVFB_SCREEN=1366x768x24 '" + std::string(sourceDir()) + "/scripts/with-xvfb.sh' sh -c 'echo $DISPLAY > \"" +
                      displayFile + "\"; while [ -e \"" + keep + "\" ]; do sleep 0.05; done' >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(waitForText(displayFile, ":", 60)) << "no second Xvfb";
    std::string display = readWhole(displayFile);
    display.erase(display.find_last_not_of("\n") + 1);
    {
        std::vector<std::string> env = kTestEnv;
        env.insert(env.begin(), "DISPLAY=" + display);
        RunningProgram program(dir, env);
        ASSERT_TRUE(program.started());
        EXPECT_TRUE(waitForText(dir.file("Fendro.log"), "ventana", 60));
        kill(program.pid(), SIGTERM);
        program.waitExit(5);
    }
    std::filesystem::remove(keep);
    std::string log = readWhole(dir.file("Fendro.log"));
    EXPECT_NE(log.find("Pantalla 1366x768, escala 1.00, ventana 1280x648, OpenGL "), std::string::npos) << log;
}

TEST(Program, TheScaleVariableReachesTheWindow) {
    ScratchDir dir;
    RunningProgram program(dir, {"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=5"});
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForText(dir.file("Fendro.log"), "Pantalla ", 60));
    ASSERT_TRUE(sendWindowClose(window));
    // At scale 3 the sanitizer build spends long on fonts and icon atlases
    // before its first frame takes the close request: wait generously.
    EXPECT_EQ(program.waitExit(120), 0);
    // Scale 3 asks for 3840 × 2280; the 1600 × 1000 screen allows 1520 × 880.
    EXPECT_NE(readWhole(dir.file("Fendro.log")).find("escala 3.00, ventana 1520x880"), std::string::npos);
}

TEST(Program, ReadsThePreferencesNextToIt) {
    ScratchDir dir;
    writeWhole(dir.file("Fendro.cfg"), "tema=purpura\r\nvistas=4,500,500,3,1,2\r\nresalte=300,0,0\r\n");
    RunningProgram program(dir, kTestEnv);
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    std::string logPath = dir.file("Fendro.log");
    EXPECT_TRUE(waitForText(logPath, "Fendro.cfg: reparto de vistas no válido; se usa el de fábrica", 60));
    EXPECT_TRUE(waitForText(logPath, "Fendro.cfg: tema desconocido; se usa el claro", 1));
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

TEST(Program, IgnoresAHugePreferencesFile) {
    ScratchDir dir;
    writeWhole(dir.file("Fendro.cfg"), "tema=purpura\n" + std::string(size_t(5) << 20, '#'));
    RunningProgram program(dir, kTestEnv);
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    std::string logPath = dir.file("Fendro.log");
    EXPECT_TRUE(waitForText(logPath, "Fendro.cfg: archivo demasiado grande; se usan los ajustes de fábrica", 60));
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
    EXPECT_EQ(readWhole(logPath).find("tema desconocido"), std::string::npos);
}

TEST(Program, WithoutADisplayItSaysSoAndFails) {
    ScratchDir dir;
    std::string exe = dir.file("fendro");
    std::filesystem::copy_file(programPath(), exe);
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + exe + "' 2>'" + dir.file("err") + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(readWhole(dir.file("err")).empty());
    std::string log = readWhole(dir.file("Fendro.log"));
    EXPECT_EQ(firstLineText(log), "— Fendro 0.8 arrancado");
}

}  // namespace
