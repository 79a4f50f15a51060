// The icon atlas drawn on the CPU: which pixels each recorded primitive
// covers, how coverage adds up, and a whole atlas checked against icons
// worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ui/icon_painter.h"
#include "ui/icon_raster.h"

namespace {

CoveragePlane plane(int w, int h) {
    CoveragePlane p;
    p.width = w;
    p.height = h;
    p.alpha.assign(std::size_t(w) * std::size_t(h), 0);
    return p;
}

int at(const CoveragePlane& p, int x, int y) { return p.alpha[std::size_t(y) * std::size_t(p.width) + std::size_t(x)]; }

int covered(const CoveragePlane& p) {
    int n = 0;
    for (std::uint8_t a : p.alpha) n += a != 0;
    return n;
}

mapa::IconPrim line(float x0, float y0, float x1, float y1, float width, std::uint8_t alpha = 255) {
    mapa::IconPrim r;
    r.kind = 'L';
    r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1, r.width = width, r.alpha = alpha;
    return r;
}

mapa::IconPrim triangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint8_t alpha = 255) {
    mapa::IconPrim r;
    r.kind = 'T';
    r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2, r.alpha = alpha;
    return r;
}

}  // namespace

TEST(IconRaster, PixelsWhoseCentreLiesInsideAreCovered) {
    // A stroke from (2, 4) to (10, 4), 2 wide: rows 3 and 4 (centres 3.5 and
    // 4.5 within 3 … 5), columns 2 … 9 (centres within 2 … 10): 16 pixels.
    CoveragePlane p = plane(16, 8);
    const mapa::IconPrim stroke[] = {line(2, 4, 10, 4, 2)};
    fillIconPrimitives(p, stroke);
    EXPECT_EQ(covered(p), 16);
    for (int y : {3, 4})
        for (int x = 2; x <= 9; ++x) EXPECT_EQ(at(p, x, y), 255) << x << "," << y;

    // A disc of radius 0.4 on a pixel centre covers that pixel only.
    p = plane(16, 8);
    mapa::IconPrim disc;
    disc.kind = 'D';
    disc.x0 = 5.5f, disc.y0 = 5.5f, disc.radius = 0.4f;
    fillIconPrimitives(p, std::span(&disc, 1));
    EXPECT_EQ(covered(p), 1);
    EXPECT_EQ(at(p, 5, 5), 255);

    // An ellipse is centred on its whole-pixel position, (5, 5) for
    // (5.7, 5.2): radii 1 and 0.8 take the four pixels around that corner.
    p = plane(16, 8);
    mapa::IconPrim ellipse;
    ellipse.kind = 'E';
    ellipse.x0 = 5.7f, ellipse.y0 = 5.2f, ellipse.x1 = 1, ellipse.y1 = 0.8f, ellipse.alpha = 255;
    fillIconPrimitives(p, std::span(&ellipse, 1));
    EXPECT_EQ(covered(p), 4);
    for (auto [x, y] : {std::pair{4, 4}, {5, 4}, {4, 5}, {5, 5}}) EXPECT_EQ(at(p, x, y), 255) << x << "," << y;

    // A triangle reaching past the plane is clipped: the pixels with
    // x + y ≤ 18 (centres strictly inside x + y < 20): 16 · 4 + 15 + 14 +
    // 13 + 12; either winding.
    for (bool flip : {false, true}) {
        p = plane(16, 8);
        const mapa::IconPrim t[] = {flip ? triangle(-10, -10, -10, 30, 30, -10) : triangle(-10, -10, 30, -10, -10, 30)};
        fillIconPrimitives(p, t);
        EXPECT_EQ(covered(p), 118) << flip;
        EXPECT_EQ(at(p, 15, 3), 255);
        EXPECT_EQ(at(p, 12, 7), 0);  // 12 + 7 = 19: centre on the edge, left to the right neighbour
    }
}

TEST(IconRaster, TranslucentPrimitivesAddUpOncePerPrimitive) {
    // Two triangles at alpha 128 over the same square: 128 where one lies,
    // 128/255 + 128/255 · 127/255 = 0.752 → 192 where both do; a fan's own
    // triangles never double a pixel (a disc is one outline).
    CoveragePlane p = plane(8, 8);
    const mapa::IconPrim two[] = {triangle(0, 0, 8, 0, 0, 8, 128), triangle(0, 0, 8, 0, 8, 8, 128)};
    fillIconPrimitives(p, two);
    EXPECT_EQ(at(p, 2, 1), 192);  // under both
    EXPECT_EQ(at(p, 1, 5), 128);  // under the first only
    EXPECT_EQ(at(p, 6, 2), 128);  // under the second only
    EXPECT_EQ(at(p, 2, 6), 0);    // under neither
    p = plane(16, 16);
    mapa::IconPrim disc;
    disc.kind = 'D';
    disc.x0 = 8, disc.y0 = 8, disc.radius = 6, disc.alpha = 90;
    fillIconPrimitives(p, std::span(&disc, 1));
    for (std::uint8_t a : p.alpha) EXPECT_TRUE(a == 0 || a == 90);
    EXPECT_EQ(at(p, 8, 8), 90);
}

TEST(IconRaster, DegenerateAndNonFinitePrimitivesDrawNothing) {
    CoveragePlane p = plane(8, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const mapa::IconPrim bad[] = {line(2, 2, 2, 2, 3),        line(1, 1, 6, 6, 0),     line(nan, 1, 6, 6, 2),
                                  triangle(1, 1, 4, 4, 7, 7), triangle(0, 0, inf, 0, 0, 5), line(1, 1, 6, 6, 2, 0)};
    fillIconPrimitives(p, bad);
    EXPECT_EQ(covered(p), 0);
    // A plane whose bytes do not match its sides is left alone.
    CoveragePlane wrong = plane(8, 8);
    wrong.alpha.resize(10);
    const mapa::IconPrim ok[] = {line(0, 4, 8, 4, 8)};
    fillIconPrimitives(wrong, ok);
    EXPECT_EQ(covered(wrong), 0);
}

TEST(IconRaster, TheMinusSignOfTheAtlasIsWorkedOutFromItsStroke) {
    // Icon 47, the minus sign, is one stroke from (6, 12) to (18, 12) of the
    // 24-unit grid.
    std::vector<mapa::IconPrim> prims;
    ASSERT_TRUE(iconPrimitives(47, prims));
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_EQ(prims[0].kind, 'L');
    // At 24 pixels the sheet cell is 96 wide; drawn in the cell at (1440,
    // 192) the painter puts the stroke's centre line on the centre of final
    // row 12 (y 192 + 50) and its ends 23.1 and 76.9 from the cell's left.
    std::vector<mapa::IconPrim> placed;
    paintIcon(47, {1440, 192, 96, 96}, gfx::kWhite, 5.8f, 4, &placed);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].y0, 242);
    EXPECT_FLOAT_EQ(placed[0].y1, 242);
    EXPECT_NEAR(placed[0].x0, 1463.1, 1e-3);
    EXPECT_NEAR(placed[0].x1, 1516.9, 1e-3);
    // 5.8 wide it covers the sheet rows whose centres lie in 239.1 … 244.9
    // (239 … 244: one of final row 11, all four of row 12, one of row 13)
    // and the columns 23 … 76 of the cell (one of final column 5, all of
    // columns 6 … 18, one of column 19). A block with k of 16 covered:
    // (k · 255 + 8) div 16: 4 → 64, 1 → 16, 16 → 255.
    const gfx::Image atlas = rasterIconAtlas(24, 5.8f);
    ASSERT_EQ(atlas.width, 16 * 24);
    ASSERT_EQ(atlas.height, 10 * 24);
    const int cellX = 24 * (47 % 16), cellY = 24 * (47 / 16);
    auto alpha = [&](int x, int y) {
        return int(atlas.data[(std::size_t(cellY + y) * std::size_t(atlas.width) + std::size_t(cellX + x)) * 4 + 3]);
    };
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int rows = y == 12 ? 4 : y == 11 || y == 13 ? 1 : 0;
            const int cols = x >= 6 && x <= 18 ? 4 : x == 5 || x == 19 ? 1 : 0;
            const int want = (rows * cols * 255 + 8) / 16;
            EXPECT_EQ(alpha(x, y), want) << x << "," << y;
        }
    // White everywhere; the cell before icon 1 and those after 149 are empty.
    bool white = true;
    for (std::size_t i = 0; i < atlas.data.size(); i += 4)
        white = white && atlas.data[i] == 255 && atlas.data[i + 1] == 255 && atlas.data[i + 2] == 255;
    EXPECT_TRUE(white);
    auto cellEmpty = [&](int id) {
        const int x0 = 24 * (id % 16), y0 = 24 * (id / 16);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (atlas.data[(std::size_t(y0 + y) * std::size_t(atlas.width) + std::size_t(x0 + x)) * 4 + 3] != 0)
                    return false;
        return true;
    };
    EXPECT_TRUE(cellEmpty(0));
    for (int id = 150; id < 160; ++id) EXPECT_TRUE(cellEmpty(id)) << id;
    for (int id = 1; id <= 149; ++id) EXPECT_FALSE(cellEmpty(id)) << id;
    // Sizes no atlas can have.
    EXPECT_TRUE(rasterIconAtlas(0, 5.8f).empty());
    EXPECT_TRUE(rasterIconAtlas(100000, 5.8f).empty());
}
