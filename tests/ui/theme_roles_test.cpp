// The view roles of the theme that the 3D pass and the sheet view draw with:
// preview, labels over the 3D background, and the paper's frame, grid,
// preview and highlight.

#include <gtest/gtest.h>

#include "ui/theme.h"

namespace {

gfx::Color rgba(int r, int g, int b, int a = 255) {
    return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
}
Color3 rgb(gfx::Color c) { return {c.r, c.g, c.b}; }

class ThemeRoles : public ::testing::Test {
protected:
    void TearDown() override { selectTheme(kThemeLight); }
    static void selectTheme(int n) {
        setCyanotypeMode(n >= kThemeCyanotype, n == kThemeCyanotypeMono);
        setBackgroundColors(false, {}, false, {});
        setAccentColor({226, 88, 14});
        buildTheme(n != kThemeLight);
    }
};

// Values worked out by hand from the palettes: every base colour below is
// already readable on its background, so it is kept as it is.
TEST_F(ThemeRoles, ValuesOfTheLightDarkAndBlueprintThemes) {
    struct Case {
        int theme;
        gfx::Color preview, label, paperPreview, paperFrame, gridMinor, gridMajor;
        bool paperDark;
    } cases[] = {
        // Light: blue preview (ratio 4.7 on 245,245,243); the frame is the
        // white paper mixed 35 % towards the ink 30,30,28.
        {kThemeLight, rgba(0, 110, 200), rgba(32, 32, 30), rgba(0, 110, 200), rgba(176, 176, 176),
         rgba(0, 0, 0, 12), rgba(0, 0, 0, 30), false},
        // Dark: light blue preview, the dark palette's text; paper stays white.
        {kThemeDark, rgba(92, 184, 255), rgba(232, 232, 228), rgba(0, 110, 200), rgba(176, 176, 176),
         rgba(0, 0, 0, 12), rgba(0, 0, 0, 30), false},
        // Blueprint: a yellow preview on the blue, white grid on the blue
        // paper 15,65,119; the frame 35 % of the way to the ink 234,243,255.
        {kThemeCyanotype, rgba(255, 214, 102), rgba(234, 243, 255), rgba(255, 214, 102), rgba(92, 127, 167),
         rgba(255, 255, 255, 22), rgba(255, 255, 255, 50), true},
    };
    for (const Case& c : cases) {
        selectTheme(c.theme);
        const Theme& t = theme();
        EXPECT_EQ(t.modelPreview, c.preview) << c.theme;
        EXPECT_EQ(t.modelLabel, c.label) << c.theme;
        EXPECT_EQ(t.paperPreview, c.paperPreview) << c.theme;
        EXPECT_EQ(t.paperFrame, c.paperFrame) << c.theme;
        EXPECT_EQ(t.paperGridMinor, c.gridMinor) << c.theme;
        EXPECT_EQ(t.paperGridMajor, c.gridMajor) << c.theme;
        EXPECT_EQ(t.paperDark, c.paperDark) << c.theme;
        EXPECT_EQ(t.paperHighlight, t.paperAccent) << c.theme;
    }
}

TEST_F(ThemeRoles, EveryThemeKeepsItsLabelsAndPreviewsReadable) {
    for (int n : {kThemeLight, kThemeDark, kThemeCyanotype, kThemeCyanotypeMono}) {
        selectTheme(n);
        const Theme& t = theme();
        const Color3 bg = rgb(t.modelBackground), paper = rgb(t.paper);
        // Single-precision stepping may land a hair under the target.
        EXPECT_GE(contrastRatio(rgb(t.modelLabel), bg), 4.49) << n;
        EXPECT_GE(contrastRatio(rgb(t.modelLabelDim), bg), 2.99) << n;
        EXPECT_GE(contrastRatio(rgb(t.modelLabelFaint), bg), 1.79) << n;
        EXPECT_GE(contrastRatio(rgb(t.modelPreview), bg), 2.99) << n;
        EXPECT_GE(contrastRatio(rgb(t.paperPreview), paper), 2.99) << n;
        // The main label stands out more than the secondary, which stands
        // out more than the muted one.
        EXPECT_GT(contrastRatio(rgb(t.modelLabel), bg), contrastRatio(rgb(t.modelLabelDim), bg)) << n;
        EXPECT_GT(contrastRatio(rgb(t.modelLabelDim), bg), contrastRatio(rgb(t.modelLabelFaint), bg)) << n;
        // The frame lies between paper and ink.
        EXPECT_GT(contrastRatio(rgb(t.paperFrame), paper), 1.2) << n;
    }
}

TEST_F(ThemeRoles, CustomBackgroundsMoveTheRolesThatSitOnThem) {
    selectTheme(kThemeLight);
    // A near-black 3D background takes light labels; a dark custom paper
    // counts as dark and gets a white grid.
    setBackgroundColors(true, {10, 10, 10}, true, {20, 20, 60});
    const Theme& t = theme();
    EXPECT_TRUE(t.modelDark);
    EXPECT_EQ(t.modelLabel, rgba(232, 232, 228));
    EXPECT_TRUE(t.paperDark);
    EXPECT_EQ(t.paperGridMinor, rgba(255, 255, 255, 22));
    EXPECT_GE(contrastRatio(rgb(t.paperPreview), {20, 20, 60}), 2.99);
}

}  // namespace
