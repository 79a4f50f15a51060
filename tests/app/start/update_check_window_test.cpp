#include <gtest/gtest.h>

#include <string>

#include "silent_server.h"
#include "window_test_support.h"

// With automatic checks allowed, the first frame starts the update check
// and saves its time; the web site never answers, and closing the window
// still ends the program cleanly, the check abandoned.

namespace {

TEST(UpdateCheckWindow, ClosingDoesNotWaitForTheCheck) {
    ScratchDir dir;
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    writeWhole(dir.file("Fendro.cfg"), "actualizaciones=si\nactualizacion_servidor=" + silent.server() + "\n");
    // The check would wait two minutes for an answer that never comes.
    RunningProgram program(dir, windowTestEnv(dir, {"FENDRO_ACTUALIZACION_ESPERA_SEGUNDOS=120"}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout&) { return true; });
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForText(dir.file("Fendro.cfg"), "actualizacion_comprobada=", 30)) << readWhole(dir.file("Fendro.cfg"));
    const std::string saved = readWhole(dir.file("Fendro.cfg"));
    EXPECT_NE(saved.find("actualizaciones=si\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("actualizacion_servidor=" + silent.server() + "\n"), std::string::npos) << saved;

    // Closing ends the program long before the check could give up: it
    // does not wait for it.
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
