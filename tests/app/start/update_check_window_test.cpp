#include <gtest/gtest.h>

#include <string>

#include "silent_server.h"
#include "window_test_support.h"

// With automatic checks allowed, the first frame starts the update check
// and saves its time; the web site never answers, and closing the window
// still ends the program at once and cleanly, the check abandoned.

namespace {

TEST(UpdateCheckWindow, ClosingDoesNotWaitForTheCheck) {
    ScratchDir dir;
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    writeWhole(dir.file("Fendro.cfg"), "actualizaciones=si\nactualizacion_servidor=" + silent.server() + "\n");
    RunningProgram program(dir, windowTestEnv(dir));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout&) { return true; });
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForText(dir.file("Fendro.cfg"), "actualizacion_comprobada=", 30)) << readWhole(dir.file("Fendro.cfg"));
    const std::string saved = readWhole(dir.file("Fendro.cfg"));
    EXPECT_NE(saved.find("actualizaciones=si\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("actualizacion_servidor=" + silent.server() + "\n"), std::string::npos) << saved;

    // The check waits up to 5 s for an answer that never comes; the program
    // leaves well before that.
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 4.0);
}

}  // namespace
