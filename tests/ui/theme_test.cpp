#include <gtest/gtest.h>

#include "ui/theme.h"

namespace {

gfx::Color rgba(int r, int g, int b) { return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}; }

// Puts the theme state back to what the program starts with.
class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { selectTheme(kThemeLight); }
    void TearDown() override { selectTheme(kThemeLight); }

    static void selectTheme(int n, Color3 accent = {226, 88, 14}) {
        setCyanotypeMode(n >= kThemeCyanotype, n == kThemeCyanotypeMono);
        setBackgroundColors(false, {}, false, {});
        setAccentColor(accent);
        buildTheme(n != kThemeLight);
    }
};

TEST_F(ThemeTest, AccentIsMadeReadableOnEachPanel) {
    struct Case {
        int theme;
        Color3 accent;
        gfx::Color expected;
    } cases[] = {
        {kThemeLight, {226, 88, 14}, rgba(226, 88, 14)},      // ratio 3.7 ≥ 3.2: kept
        {kThemeDark, {226, 88, 14}, rgba(226, 88, 14)},       // ratio 4.26 ≥ 4.2: kept
        {kThemeCyanotype, {226, 88, 14}, rgba(229, 108, 43)},  // one 12 % step towards white
        {kThemeLight, {255, 200, 0}, rgba(173, 136, 0)},       // three steps towards black
    };
    for (const Case& c : cases) {
        selectTheme(c.theme, c.accent);
        EXPECT_EQ(theme().accent, c.expected) << "theme " << c.theme;
        // The stored setting is the user's, not the readable one.
        EXPECT_EQ(accentColor(), c.accent);
    }
}

TEST_F(ThemeTest, ObjectColoursOnTheDarkBackground) {
    selectTheme(kThemeDark);
    ASSERT_EQ(theme().modelBackground, rgba(26, 26, 28));
    EXPECT_TRUE(theme().modelDark);
    EXPECT_EQ(modelDisplayColor({0, 0, 0}), rgba(122, 122, 122));
    EXPECT_GE(contrastRatio({122, 122, 122}, {26, 26, 28}), 3.0);
    EXPECT_EQ(modelDisplayColor({128, 128, 128}), rgba(128, 128, 128));
    // Paper stays white in the dark theme, so black stays black on it.
    EXPECT_EQ(theme().paper, rgba(255, 255, 255));
    EXPECT_EQ(sheetDisplayColor({0, 0, 0}), rgba(0, 0, 0));
}

TEST_F(ThemeTest, MonochromeBlueprintTintsObjectsBlue) {
    selectTheme(kThemeCyanotypeMono);
    EXPECT_TRUE(cyanotypeMode());
    EXPECT_TRUE(monochromeMode());
    EXPECT_EQ(cyanotypeTint({0, 0, 0}), (Color3{108, 164, 232}));
    EXPECT_EQ(cyanotypeTint({255, 255, 255}), (Color3{255, 255, 255}));
    gfx::Color red = modelDisplayColor({255, 0, 0});
    // A blue of the scale: blue highest, red lowest, readable on the blueprint.
    EXPECT_GT(red.b, red.g);
    EXPECT_GT(red.g, red.r);
    EXPECT_GE(contrastRatio({red.r, red.g, red.b}, {14, 58, 107}), 3.0);
    // Mono is never kept without the blueprint.
    setCyanotypeMode(false, true);
    EXPECT_FALSE(monochromeMode());
}

TEST_F(ThemeTest, BlueprintPaperAndInk) {
    selectTheme(kThemeCyanotype);
    EXPECT_EQ(theme().paper, rgba(15, 65, 119));
    // The ink starts from the palette's light text, not from near-black.
    EXPECT_EQ(theme().paperInk, rgba(234, 243, 255));
    EXPECT_GE(contrastRatio({234, 243, 255}, {15, 65, 119}), 4.5);
    EXPECT_EQ(theme().gridMinor.a, 26);
    EXPECT_EQ(theme().gridMajor.a, 56);
}

TEST_F(ThemeTest, CustomBackgroundMovesViewColoursButNotTheDesk) {
    const gfx::Color desk = theme().desk;
    // The light palette's 245,245,243 greyed by 0.12 toward 128: 230.96 and
    // 229.2, plus a half, truncated.
    EXPECT_EQ(desk, rgba(231, 231, 229));
    EXPECT_FALSE(theme().modelDark);
    setBackgroundColors(true, {20, 20, 20}, true, {200, 230, 200});
    EXPECT_EQ(theme().modelBackground, rgba(20, 20, 20));
    EXPECT_TRUE(theme().modelDark);
    EXPECT_EQ(theme().gridMinor, (gfx::Color{255, 255, 255, 14}));
    EXPECT_EQ(theme().modelInk, rgba(235, 235, 230));
    EXPECT_GE(contrastRatio({theme().modelAccent.r, theme().modelAccent.g, theme().modelAccent.b}, {20, 20, 20}), 2.6);
    EXPECT_EQ(theme().paper, rgba(200, 230, 200));
    EXPECT_EQ(theme().desk, desk);
}

// Each channel a + (b − a) · factor, plus 0.5, truncated; alpha 255.
TEST(MixColor, ChannelsAgainstHandValues) {
    struct Case {
        gfx::Color a, b;
        float factor;
        gfx::Color want;
    } cases[] = {
        {{0, 100, 255, 10}, {255, 0, 55, 20}, 0.25f, {64, 75, 205, 255}},  // 63.75, 75, 205
        {{10, 20, 30, 0}, {200, 100, 0, 0}, 0.0f, {10, 20, 30, 255}},
        {{10, 20, 30, 0}, {200, 100, 0, 0}, 1.0f, {200, 100, 0, 255}},
        {{200, 150, 100, 255}, {0, 0, 0, 255}, 0.1f, {180, 135, 90, 255}},  // a tenth darker
        {{1, 2, 3, 255}, {2, 3, 4, 255}, 0.5f, {2, 3, 4, 255}},             // 1.5 + 0.5 = 2
    };
    for (const Case& c : cases) EXPECT_EQ(mixColor(c.a, c.b, c.factor), c.want) << c.factor;
}

TEST(ThemeNames, ParseAndName) {
    struct Case {
        const char* text;
        int number;
        bool recognised;
    } cases[] = {
        {" Cianotipo Mono ", 3, true}, {"CLARO", 0, true},          {"oscuro\r\n", 1, true},
        {"cianotipo", 2, true},        {"cianotipo-mono", 3, true}, {"Cianotipo\tMonocromo", 3, true},
        {"dark", 0, false},            {"", 0, false},              {"oscura", 0, false},
    };
    for (const Case& c : cases) {
        bool ok = !c.recognised;
        EXPECT_EQ(parseThemeName(c.text, ok), c.number) << c.text;
        EXPECT_EQ(ok, c.recognised) << c.text;
    }
    EXPECT_EQ(themeName(7), "claro");
    EXPECT_EQ(themeName(-1), "claro");
    for (int n = 0; n < 4; ++n) {
        bool ok = false;
        EXPECT_EQ(parseThemeName(themeName(n), ok), n);
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(themePalette(9), themePalette(0));
}

TEST(Contrast, RaiseStopsAtTheEndValueAndAfterTwentyFourSteps) {
    // 254 → 255 needs the one-unit step (15 % of 1 rounds to nothing).
    EXPECT_EQ(raiseContrast({254, 254, 254}, {0, 0, 0}, 100), (Color3{255, 255, 255}));
    // An unreachable target ends after 24 moves, just short of white.
    EXPECT_EQ(raiseContrast({0, 0, 0}, {0, 0, 0}, 100), (Color3{250, 250, 250}));
    // A colour below 1.45 is lifted to 3.0 whatever the minimum asked.
    Color3 lifted = adjustForContrast({0, 0, 0}, {26, 26, 28}, 10);
    EXPECT_GE(contrastRatio(lifted, {26, 26, 28}), 3.0);
    EXPECT_LT(contrastRatio(lifted, {26, 26, 28}), 10.0);
    // ensureContrast keeps the alpha of a colour that needs no step.
    EXPECT_EQ(ensureContrast({0, 0, 0, 77}, 255, 255, 255, 3), (gfx::Color{0, 0, 0, 77}));
    EXPECT_EQ(ensureContrast({250, 250, 250, 77}, 255, 255, 255, 3).a, 255);
    EXPECT_TRUE(isDarkColor({26, 26, 28}));
    EXPECT_FALSE(isDarkColor({245, 245, 243}));
    EXPECT_NEAR(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
}

TEST_F(ThemeTest, WindowIconShowsTheCube) {
    gfx::Image img = windowIconImage();
    ASSERT_EQ(img.width, 256);
    ASSERT_EQ(img.height, 256);
    EXPECT_EQ(gfx::pixelAt(img, 2, 2).a, 0);                                 // outside the rounded square
    EXPECT_EQ(gfx::pixelAt(img, 20, 128), rgba(32, 32, 30));                // the square
    EXPECT_EQ(gfx::pixelAt(img, 128, 52), rgba(255, 255, 255));             // an edge
    EXPECT_EQ(gfx::pixelAt(img, 170, 140), rgba(226, 88, 14));              // the accent face
}

}  // namespace
