// The SVG of views and sections against real readers: xmllint finds every
// document well-formed, and rsvg-convert draws the lines, the dashed hidden
// lines, the arcs and the section fills where the numbers put them.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/test_support.h"
#include "files/image_probe.h"
#include "model/document.h"
#include "platform/files.h"
#include "sheet_fixtures.h"
#include "sheets/view_svg.h"

using fixtures::boxObject;
using fixtures::curveObject;

namespace {

constexpr int kPxPerMm = 10;  // rendered at 254 dots per inch

// A picture rendered by rsvg-convert on white.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The grey level (0 black … 255 white) at paper millimetres (x, y).
    int greyAt(double x, double y) const {
        const int px = static_cast<int>(x * kPxPerMm), py = static_cast<int>(y * kPxPerMm);
        if (px < 0 || py < 0 || px >= width || py >= height) return -1;
        const size_t at = (static_cast<size_t>(py) * width + px) * 4;
        return (rgba[at] + rgba[at + 1] + rgba[at + 2]) / 3;
    }
    // The darkest grey within half a millimetre of (x, y): lines are thin.
    int darkestNear(double x, double y) const {
        int best = 255;
        for (double dx = -0.5; dx <= 0.5; dx += 0.1)
            for (double dy = -0.5; dy <= 0.5; dy += 0.1) {
                const int g = greyAt(x + dx, y + dy);
                if (g >= 0) best = std::min(best, g);
            }
        return best;
    }
};

// Checks the text with xmllint, renders it and returns the picture, whose
// size must match the document's millimetres.
Picture checkAndRender(const std::string& svg, double widthMm, double heightMm) {
    Picture pic;
    TempDir dir;
    const std::string path = dir.file("vista.svg"), png = dir.file("vista.png");
    EXPECT_TRUE(writeFileAtomic(path, svg));
    std::string out;
    EXPECT_EQ(runShell("xmllint --noout '" + path + "'", &out), 0) << out;
    EXPECT_EQ(runShell("rsvg-convert -d 254 -p 254 -b white -o '" + png + "' '" + path + "'", &out), 0) << out;
    EXPECT_TRUE(decodeImage(slurp(png), pic.width, pic.height, pic.rgba));
    EXPECT_NEAR(pic.width, widthMm * kPxPerMm, 1.0);
    EXPECT_NEAR(pic.height, heightMm * kPxPerMm, 1.0);
    return pic;
}

ViewSvgSettings settingsAt(double scale, bool hidden) {
    ViewSvgSettings s;
    s.scale = scale;
    s.showHidden = hidden;
    return s;
}

}  // namespace

TEST(ViewSvgInterop, PlanOfBoxWithHiddenLinesAndArc) {
    Document doc;
    doc.add(boxObject({0, 0, 10}, {100, 50, 20}));
    doc.add(boxObject({20, 20, 0}, {40, 40, 5}));  // under the first: hidden in plan
    // A counter-clockwise quarter circle of radius 30 around (60, 0), on top.
    std::vector<Vec3> arc;
    for (int i = 0; i <= 12; ++i) {
        const double a = i * 3.141592653589793 / 24;
        arc.push_back({60 + 30 * std::cos(a), 30 * std::sin(a), 25});
    }
    doc.add(curveObject(arc, false));
    const std::string svg = viewSvg(doc, 0, settingsAt(1, true));
    ASSERT_NE(svg.find("A30 30 0 0 "), std::string::npos) << svg;
    const Picture pic = checkAndRender(svg, 124, 82);
    // The outline: model (x, y) is paper (x + 12, 50 − y + 12).
    EXPECT_LT(pic.darkestNear(62, 12), 128);
    EXPECT_LT(pic.darkestNear(12, 37), 128);
    EXPECT_GT(pic.greyAt(62, 37), 240);  // inside: blank paper
    // The hidden square's edge is dashed: along it some spots are blank.
    int dark = 0, blank = 0;
    for (double x = 32.5; x < 52; x += 0.25) {
        const int g = pic.greyAt(x, 42);
        dark += g < 160;
        blank += g > 240;
    }
    EXPECT_GT(dark, 10);
    EXPECT_GT(blank, 10);
    // The arc bulges away from its centre (paper (72, 62)): its middle lies
    // at 45 degrees up and right, never at the mirror point down and left.
    const double m = 30 * std::sqrt(0.5);
    EXPECT_LT(pic.darkestNear(72 + m, 62 - m), 128);
    EXPECT_GT(pic.greyAt(72 + 30 - m, 62 - 30 + m), 240);
}

TEST(ViewSvgInterop, SectionFillAndThreeViews) {
    Document doc;
    doc.layers[0].name = "Capa <\"1\"> & \u00F1 \xFF";
    doc.layers[0].color = {0, 0, 255};
    doc.add(boxObject({0, 0, 0}, {100, 50, 20}));

    // Section across the box at x = 50: a 50 × 20 rectangle filled blue at
    // 22 %, drawn at (12, 12).
    const std::string section = sectionSvg(doc, {50, -10, 0}, {50, 60, 0}, {0, 0, 1}, 0, settingsAt(1, false));
    const Picture cut = checkAndRender(section, 74, 52);
    const size_t at = (static_cast<size_t>(22 * kPxPerMm) * cut.width + 37 * kPxPerMm) * 4;
    EXPECT_GT(cut.rgba[at + 2], 240);            // blue stays
    EXPECT_NEAR(cut.rgba[at], 255 * 0.78, 6.0);  // red and green give way to 22 % blue
    EXPECT_LT(cut.darkestNear(37, 12), 128);     // the thick outline

    const std::string three = threeViewsSvg(doc, settingsAt(0.5, true));
    // Front 50 × 10, plan 50 × 25, profile 25 × 10; gap 14.
    checkAndRender(three, 50 + 24 + 14 + 25, 10 + 24 + 14 + 25 + 8);

    for (int kind = 0; kind < 4; ++kind) {
        const std::string one = viewSvg(doc, kind, settingsAt(0.02, true));
        ASSERT_FALSE(one.empty());
        const double w = (kind < 2 ? 100 : 50) * 0.02 + 24, h = (kind == 0 ? 50 : 20) * 0.02 + 32;
        checkAndRender(one, w, h);
    }
}
