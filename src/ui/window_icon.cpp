/*
 * Draws the icon from plain shapes on a 256 by 256 canvas, gives the window four reduced copies of
 * that drawing and, when an environment variable names a file, exports the largest copy there.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/window.h"
#include "platform/log.h"
#include "ui/theme.h"

gfx::Image windowIconImage() {
    using gfx::Vec2;
    gfx::Image img = gfx::makeImage(256, 256, gfx::kBlank);
    const gfx::Color base{32, 32, 30, 255};
    // The numbers 32, 32, 30 repeat base, because the accent is measured against the square it is
    // painted on; change both together.
    const gfx::Color face = ensureContrast({accentColor().r, accentColor().g, accentColor().b, 255}, 32, 32, 30, 2.2f);

    // A rounded square: two crossing rectangles and four corner discs.
    gfx::fillImageRect(img, {62, 8, 132, 240}, base);
    gfx::fillImageRect(img, {8, 62, 240, 132}, base);
    // Each disc fills a corner that the rectangles leave open: centre 62 minus radius 54 gives 8,
    // the outer edge of both rectangles.
    for (Vec2 c : {Vec2{62, 62}, Vec2{194, 62}, Vec2{62, 194}, Vec2{194, 194}}) gfx::fillImageDisc(img, c, 54, base);

    // The right face of an isometric cube in the accent.
    gfx::fillImageTriangle(img, {128, 128}, {196, 90}, {196, 166}, face);
    gfx::fillImageTriangle(img, {128, 128}, {196, 166}, {128, 204}, face);

    // White edges with round ends.
    const Vec2 outline[] = {{128, 52}, {196, 90}, {196, 166}, {128, 204}, {60, 166}, {60, 90}, {128, 52}};
    std::vector<std::pair<Vec2, Vec2>> edges;
    // Seven points, the last equal to the first, give six edges and so a closed hexagon.
    for (int i = 0; i + 1 < 7; ++i) edges.push_back({outline[i], outline[i + 1]});
    edges.push_back({{60, 90}, {128, 128}});
    edges.push_back({{128, 128}, {128, 204}});
    edges.push_back({{128, 128}, {196, 90}});
    for (const auto& [a, b] : edges) {
        gfx::strokeImageLine(img, a, b, 13, gfx::kWhite);
        gfx::fillImageDisc(img, a, 6, gfx::kWhite);
        gfx::fillImageDisc(img, b, 6, gfx::kWhite);
    }
    return img;
}

void makeWindowIcon() {
    gfx::Image big = windowIconImage();
    std::vector<gfx::Image> icons;
    for (int size : {64, 48, 32, 16}) icons.push_back(gfx::resizeImage(big, size, size));
    gfx::setWindowIcons(icons);
    // An empty variable counts as unset. icons[0] is the 64-pixel copy because 64 leads the size
    // list.
    if (const char* dump = std::getenv("FENDRO_ICON_DUMP"); dump && *dump) {
        std::string msg;
        if (!gfx::exportImage(icons[0], dump, msg)) appendLog(msg);
    }
}
