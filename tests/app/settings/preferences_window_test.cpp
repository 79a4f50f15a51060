#include <gtest/gtest.h>

#include <string>

#include "app/settings/preferences_file.h"
#include "ui/theme.h"
#include "ui/ui_prefs.h"
#include "window_test_support.h"

namespace {

// A preferences file as the program writes it, with every kind of line:
// blueprint theme, accent, switches, view layout, a shortcut, toolbars and
// a background.
std::string writtenPreferences() {
    ShellSettings s;
    s.themeNumber = 3;
    s.showGizmo = false;
    s.showGrips = false;
    s.viewLayout = ViewLayout{2, 0.4, 0.6, {5, 6, 0}};
    UiPrefs prefs{{}, {}, {}, defaultBars(barNames()), {}};
    prefs.shortcutOverrides.push_back({"guardar", {makeChord(291, 0)}});
    setBarSide(prefs.bars, 7, kDockBottom);
    prefs.bars[2].size = 2;
    prefs.backgrounds.custom3d = true;
    prefs.backgrounds.color3d = Color3{40, 44, 52};
    return preferencesText(s, Color3{20, 160, 90}, UpdateSettings{}, prefs);
}

TEST(ProgramPreferences, StartsDrawsAndQuitsWithAWrittenPreferencesFile) {
    ScratchDir dir;
    const std::string text = writtenPreferences();
    ASSERT_NE(text.find("barra=Medir|abajo|0|normal|si|-\n"), std::string::npos) << text;
    writeWhole(dir.file("Fendro.cfg"), text);
    RunningProgram program(dir, {"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1"});
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u) << "no window named Fendro appeared";

    // The first frames draw the menu bar in the panel colour of the
    // monochrome blueprint theme the file chose; it shows at the bar's right
    // end, where no title lies.
    setCyanotypeMode(true, true);
    setAccentColor(Color3{20, 160, 90});
    buildTheme(true);
    gfx::Color border = theme().panel;
    std::string shot = dir.file("shot.png");
    Rgb inside;
    for (int attempt = 0; attempt < 300 && !(inside == Rgb{border.r, border.g, border.b}); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(screenshot(shot));
        inside = pixelAt(shot, 1430, 130);
    }
    EXPECT_EQ(inside, (Rgb{border.r, border.g, border.b}));

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
    std::string log = readWhole(dir.file("Fendro.log"));
    EXPECT_EQ(log.find("no válidos"), std::string::npos) << log;
    EXPECT_EQ(log.find("tema desconocido"), std::string::npos) << log;
    // Reading never rewrites the file.
    EXPECT_EQ(readWhole(dir.file("Fendro.cfg")), text);
}

}  // namespace
