// The UI fonts and widgets on a real OpenGL window under Xvfb: the atlases
// must reach the GPU and the letters must show where the widgets put them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fresh_folder.h"
#include "gfx/gfx.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

namespace {

constexpr int kW = 320, kH = 200;

class UiWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gfx::WindowConfig cfg;
        cfg.title = "Prueba de la interfaz";
        cfg.width = kW;
        cfg.height = kH;
        cfg.resizable = false;
        cfg.vsync = false;
        opened = gfx::openWindow(cfg, openMsg);
        if (opened) loadDefaultFonts();
    }
    static void TearDownTestSuite() {
        releaseUiFonts();
        gfx::closeWindow();
    }
    void SetUp() override { ASSERT_TRUE(opened) << openMsg; }

    template <class F>
    gfx::Image frame(F draw) {
        gfx::beginFrame();
        gfx::clearTarget(gfx::kWhite);
        draw();
        gfx::flush();
        gfx::Image img = gfx::readScreen(0, 0, kW, kH);
        gfx::endFrame();
        return img;
    }
    // Pixels in the box darker than mid-grey.
    static int darkPixels(const gfx::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += gfx::pixelAt(img, x, y).g < 128;
        return n;
    }

    static bool opened;
    static std::string openMsg;
};

bool UiWindow::opened = false;
std::string UiWindow::openMsg;

TEST_F(UiWindow, FontsAreUploadedAndTextShowsWhereItIsDrawn) {
    for (const gfx::Font* f : {&uiFont(), &uiFontBold(), &uiFontSmall(), &uiFontLarge(), &uiFontLargeBold()}) {
        EXPECT_NE(f->texture.id, 0u);
        EXPECT_EQ(f->glyphs.size(), std::size_t(kUiGlyphCount));
    }
    const float w = uiTextWidth("Medidas", uiFont());
    gfx::Image img = frame([&] {
        uiText("Medidas", 10, 10, gfx::kBlack, uiFont());
        uiTextFit("Una etiqueta demasiado larga", {10, 60, 90, 20}, gfx::kBlack, uiFontSmall());
        gfx::drawText(uiFontLarge(), "Alzado", {10, 120}, {0, 0}, 0, 30, 0, gfx::kBlack);
    });
    EXPECT_GT(darkPixels(img, 10, 10, int(10 + w) + 1, 10 + uiFont().baseSize), 20);
    EXPECT_EQ(darkPixels(img, int(w) + 14, 0, kW, 40), 0);
    // The fitted label stays inside its box.
    EXPECT_GT(darkPixels(img, 10, 60, 100, 80), 20);
    EXPECT_EQ(darkPixels(img, 101, 55, kW, 85), 0);
    EXPECT_GT(darkPixels(img, 10, 120, 120, 155), 40);
}

TEST_F(UiWindow, PrimaryButtonIsFilledWithTheAccent) {
    frameInput() = FrameInput{};
    gfx::Image img = frame([&] { uiButton({20, 20, 120, 30}, "Aceptar", true); });
    // Away from the label, the button shows its fill: the accent a tenth darker.
    const gfx::Color accent = theme().accent;
    auto darker = [](unsigned char v) { return (unsigned char)(int(v * 0.9 + 0.5)); };
    const gfx::Color fill{darker(accent.r), darker(accent.g), darker(accent.b), 255};
    const gfx::Color p = gfx::pixelAt(img, 30, 35);
    EXPECT_NEAR(p.r, fill.r, 3);
    EXPECT_NEAR(p.g, fill.g, 3);
    EXPECT_NEAR(p.b, fill.b, 3);
    // The white label shows inside, well lighter than the fill.
    int light = 0;
    for (int y = 25; y < 45; ++y)
        for (int x = 40; x < 120; ++x) light += gfx::pixelAt(img, x, y).g > fill.g + 80;
    EXPECT_GT(light, 20);
}

TEST_F(UiWindow, WindowIconIsInstalledAndDumped) {
    FreshFolder dir;
    const std::string path = dir.file("icono.png");
    ::setenv("FENDRO_ICON_DUMP", path.c_str(), 1);
    makeWindowIcon();
    ::unsetenv("FENDRO_ICON_DUMP");
    std::ifstream in(path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, at bytes 16 and 20.
    EXPECT_EQ(std::uint8_t(png[19]), 64);
    EXPECT_EQ(std::uint8_t(png[23]), 64);
    std::filesystem::remove(path);
}

}  // namespace
