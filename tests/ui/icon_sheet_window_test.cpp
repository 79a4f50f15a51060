// All 149 icons drawn as vectors in a real window (Xvfb with Mesa), laid out
// like the atlas (icon i in column i mod 16, row i div 16). The picture is
// kept as icon_sheet.png in the test's working folder for a person to look
// at; the test checks that every icon leaves ink inside its own box and none
// outside it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "ui/icon_painter.h"

using namespace gfx;

namespace {

constexpr int kCell = 96, kPad = 12, kBox = kCell - 2 * kPad;
constexpr int kW = 16 * kCell, kH = 10 * kCell;
constexpr Color kPaper{255, 255, 255, 255}, kInk{20, 24, 32, 255};

bool inked(const Image& img, int x, int y) { return pixelAt(img, x, y).r < 200; }

// Draws the sheet at one stroke width and snap unit and returns the picture.
Image drawSheet(float strokeWidth, float snapUnit) {
    beginFrame();
    clearTarget(kPaper);
    for (int id = 1; id <= kIconCount; ++id) {
        float x = float(kCell * (id % 16) + kPad), y = float(kCell * (id / 16) + kPad);
        paintIcon(id, {x, y, float(kBox), float(kBox)}, kInk, strokeWidth, snapUnit, nullptr);
    }
    flush();
    Image img = readScreen(0, 0, kW, kH);
    endFrame();
    return img;
}

void checkCells(const Image& img) {
    for (int id = 1; id <= kIconCount; ++id) {
        int x0 = kCell * (id % 16) + kPad, y0 = kCell * (id / 16) + kPad;
        int inside = 0, outside = 0;
        for (int y = y0 - kPad; y < y0 + kBox + kPad; ++y)
            for (int x = x0 - kPad; x < x0 + kBox + kPad; ++x) {
                if (!inked(img, x, y)) continue;
                // One pixel of slack for the edge pixels that multisampling
                // touches.
                bool in = x >= x0 - 1 && x <= x0 + kBox && y >= y0 - 1 && y <= y0 + kBox;
                ++(in ? inside : outside);
            }
        EXPECT_GE(inside, 40) << "icon " << id << " leaves almost no ink";
        EXPECT_EQ(outside, 0) << "icon " << id << " draws outside its box";
    }
}

}  // namespace

TEST(IconSheetWindow, AllIconsDrawInsideTheirBoxes) {
    WindowConfig cfg;
    cfg.title = "Iconos";
    cfg.width = kW;
    cfg.height = kH;
    cfg.resizable = false;
    cfg.vsync = false;
    std::string msg;
    // No display must fail the test, never skip it.
    ASSERT_TRUE(openWindow(cfg, msg)) << msg;
    ASSERT_EQ(windowSize(), (Size{kW, kH}));

    // The proportions of the recorded form: 1.5 units of 24.
    Image sheet = drawSheet(kBox / 16.0f, 0);
    // As an atlas of 18-pixel icons is built: four times the size, strokes of
    // 4 x 1.45 pixels snapped to the final pixels.
    Image snapped = drawSheet(5.8f, 4);
    closeWindow();

    ASSERT_EQ(sheet.width, kW);
    ASSERT_EQ(sheet.height, kH);
    EXPECT_TRUE(exportImagePng(sheet, "icon_sheet.png", msg)) << msg;
    EXPECT_TRUE(exportImagePng(snapped, "icon_sheet_snapped.png", msg)) << msg;
    if (char* cwd = realpath(".", nullptr)) {
        std::printf("icon sheets: %s/icon_sheet.png, icon_sheet_snapped.png\n", cwd);
        std::free(cwd);
    }

    // Cell 0 and the cells after the last icon stay empty.
    for (int cell : {0, 150, 159})
        for (int y = kCell * (cell / 16); y < kCell * (cell / 16 + 1); ++y)
            for (int x = kCell * (cell % 16); x < kCell * (cell % 16 + 1); ++x)
                ASSERT_FALSE(inked(sheet, x, y)) << "cell " << cell;

    {
        SCOPED_TRACE("vectors");
        checkCells(sheet);
    }
    {
        SCOPED_TRACE("snapped");
        checkCells(snapped);
    }
}
