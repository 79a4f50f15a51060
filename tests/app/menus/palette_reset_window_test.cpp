// The running program under Xvfb, by mouse only: a right click on a
// toolbar button with variants opens its palette and a variant chosen there
// starts; the menu entry that resets aliases and shortcuts asks first and,
// confirmed, takes the user's alias out of the preferences file.

#include <gtest/gtest.h>

#include <string>

#include "window_test_support.h"

namespace {

bool mouseTo(int x, int y) { return xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

class PaletteResetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A user's own alias, saved by an earlier run.
        writeWhole(dir.file("Fendro.cfg"), "alias=ZZ|Línea\n");
        program = std::make_unique<RunningProgram>(dir, windowTestEnv(dir));
        ASSERT_TRUE(program->started());
        window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
            return l.has("título Ver") && l.has("herramienta Línea");
        });
        ASSERT_NE(window, 0u) << readWhole(dir.file("layout.txt"));
    }
    void TearDown() override {
        if (window) sendWindowClose(window);
        if (program) program->waitExit(30);
    }
    // Presses the rectangle's middle (right button when asked) until the
    // layout shows the item.
    bool clickUntilShown(const WindowRect& r, const std::string& item, int button) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            mouseTo(r.centreX(), r.centreY());
            pause(400);
            if (!xdotool("click " + std::to_string(button))) return false;
            if (waitForLayout(dir, layout, 10, [&](const ProgramLayout& l) { return l.has(item); })) return true;
        }
        return false;
    }

    ScratchDir dir;
    std::unique_ptr<RunningProgram> program;
    unsigned long window = 0;
    ProgramLayout layout;
};

TEST_F(PaletteResetWindow, ARightClickOpensTheVariantsAndOneStarts) {
    const WindowRect button = layout.rect("herramienta Línea");
    ASSERT_FALSE(button.empty());
    ASSERT_TRUE(clickUntilShown(button, "variante Línea longitud-ángulo", 3)) << readWhole(dir.file("layout.txt"));
    EXPECT_TRUE(layout.has("entrada Opciones de la barra…"));
    // The palette sits beside the button, right of the left column.
    EXPECT_GE(layout.rect("paleta").x, button.x + button.width);
    const WindowRect variant = layout.rect("variante Línea longitud-ángulo");
    EXPECT_TRUE(clickUntilText(variant.centreX(), variant.centreY(), dir.file("Fendro.log"),
                               "Herramienta: Línea longitud-ángulo"));
}

TEST_F(PaletteResetWindow, ResettingAliasesAsksAndTakesTheUsersOwnAway) {
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Restablecer alias y atajos oficiales…"))
        << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("diálogo") == "Restablecer alias y atajos" && l.has("diálogo botón Restablecer");
    })) << readWhole(dir.file("layout.txt"));
    // Nothing is saved before the answer.
    EXPECT_NE(readWhole(dir.file("Fendro.cfg")).find("alias=ZZ|Línea"), std::string::npos);
    const WindowRect yes = layout.rect("diálogo botón Restablecer");
    EXPECT_TRUE(clickUntilText(yes.centreX(), yes.centreY(), dir.file("Fendro.log"),
                               "Alias y atajos oficiales restablecidos."));
    EXPECT_EQ(readWhole(dir.file("Fendro.cfg")).find("alias=ZZ"), std::string::npos) << readWhole(dir.file("Fendro.cfg"));
}

}  // namespace
