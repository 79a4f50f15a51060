/*
 * Checks the paper format list both ways: index to name and upright size, and width and height
 * back to an index, or -1.
 */
#include "sheets/paper_format.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(PaperFormat, NamesAndSizes) {
    const char* names[] = {"A4", "A3", "A2", "A1", "A0"};
    const double sizes[][2] = {{210, 297}, {297, 420}, {420, 594}, {594, 841}, {841, 1189}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(paperFormatName(i), names[i]);
        double w = 0, h = 0;
        paperFormatSize(i, w, h);
        EXPECT_EQ(w, sizes[i][0]);
        EXPECT_EQ(h, sizes[i][1]);
    }
    EXPECT_EQ(paperFormatName(5), "");
    EXPECT_EQ(paperFormatName(-1), "");
    // Unlike the name, the size has a fallback: a bad index writes A4's.
    double w = 0, h = 0;
    paperFormatSize(-1, w, h);
    EXPECT_EQ(w, 210);
    EXPECT_EQ(h, 297);
}

// 297.4 × 209.6 is A4 turned, each side 0.4 off; 210.5 is exactly 0.5 off and already fails.
TEST(PaperFormat, FindsEitherOrientationWithinHalfAMillimetre) {
    const struct {
        double w, h;
        int index;
    } cases[] = {{297.4, 209.6, 0}, {210.5, 297, -1}, {420, 297, 1},   {1189, 841, 4},
                 {841.49, 1188.51, 4}, {500, 350, -1}, {NAN, 297, -1}, {210, NAN, -1}};
    for (const auto& c : cases) EXPECT_EQ(findPaperFormat(c.w, c.h), c.index) << c.w << " x " << c.h;
}
