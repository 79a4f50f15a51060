// SVG drawings of other programs, as Debian ships them (icons of the Adwaita
// theme, icons drawn in Inkscape, a cairo export), read as the outlines that
// rsvg-convert draws of them. Both are rasterised the same way: the file by
// rsvg-convert with every shape outlined (a user style sheet takes away the
// fills, dashes and opacity), what was read by rsvg-convert too, as thin
// polylines on the paper read; then nearly every ink pixel of each picture
// must have ink of the other within a few pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/test_support.h"
#include "files/svg/sheets_svg_reader.h"
#include "model/document.h"
#include "model/object.h"
#include "test_paths.h"

namespace {

constexpr int kWidth = 256;

// Outlines about 1.5 pixels wide at any size of the drawing (a percentage
// of the viewport's diagonal), whatever transform the shape is under.
const char* kOutlineOnly =
    "* { fill: none !important; stroke: #000 !important; stroke-width: 0.6% !important;"
    " stroke-dasharray: none !important; opacity: 1 !important; stroke-opacity: 1 !important;"
    " vector-effect: non-scaling-stroke !important; }\n";

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;  // 1 where the grey is below three quarters of white
};

// Renders an SVG file to width × height and reads its grey values back.
Picture render(const TempDir& dir, const std::string& svg, int width, int height, bool outlined) {
    Picture p;
    const std::string png = dir.file("picture.png"), grey = dir.file("picture.grey");
    std::string out;
    const std::string style = outlined ? " -s '" + dir.file("outline.css") + "'" : "";
    if (runShell("rsvg-convert" + style + " -b white -w " + std::to_string(width) + " -h " + std::to_string(height) +
                     " -o '" + png + "' '" + svg + "' && /usr/bin/convert '" + png +
                     "' -colorspace gray -depth 8 'gray:" + grey + "'",
                 &out) != 0) {
        ADD_FAILURE() << out;
        return p;
    }
    const std::string bytes = slurp(grey);
    if (bytes.size() != size_t(width) * size_t(height)) {
        ADD_FAILURE() << "the picture has " << bytes.size() << " bytes";
        return p;
    }
    p.width = width;
    p.height = height;
    for (char c : bytes) p.ink.push_back(uint8_t(c) < 192);
    return p;
}

// The share of the ink of a that has ink of b within radius pixels.
double inkNear(const Picture& a, const Picture& b, int radius) {
    long all = 0, near = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.ink[size_t(y * a.width + x)]) continue;
            ++all;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width && v < b.height && b.ink[size_t(v * b.width + u)];
                }
            near += found;
        }
    return all == 0 ? 0 : double(near) / double(all);
}

// What was read, as an SVG of polylines 1.5 pixels wide on the paper it was
// read onto (y down again, millimetres as user units).
std::string drawnAsRead(const Document& d) {
    const double w = d.page.paperWidth, h = d.page.paperHeight;
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "mm\" height=\"" +
                    std::to_string(h) + "mm\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
                    "\"><g fill=\"none\" stroke=\"#000\" stroke-width=\"" + std::to_string(1.5 * w / kWidth) + "\">\n";
    for (const auto& o : d.objects) {
        std::vector<Vec3> pts;
        if (!o->sampleCurve(w / kWidth / 4, pts)) pts = o->points;
        if (pts.size() < 2) continue;
        s += o->closed ? "<polygon points=\"" : "<polyline points=\"";
        for (Vec3 p : pts) s += std::to_string(p.x) + "," + std::to_string(h - p.y) + " ";
        s += "\"/>\n";
    }
    return s + "</g></svg>\n";
}

}  // namespace

TEST(SvgForeignInterop, OutlinesReadAreTheOutlinesTheRendererDraws) {
    TempDir dir;
    spit(dir.file("outline.css"), kOutlineOnly);
    for (const char* name : {"adwaita_text_editor.svg", "adwaita_parental_controls.svg", "inkscape_zoom_best_fit.svg",
                             "inkscape_input_point.svg", "cairo_gvim.svg"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(testDataDir()) + "/files/foreign/" + name;
        Document d;
        std::string msg;
        ASSERT_TRUE(readDocumentSvg(slurp(path), d, msg)) << msg;
        ASSERT_FALSE(d.objects.empty());
        EXPECT_EQ(d.page.scale, 1);
        const int height = int(std::lround(kWidth * d.page.paperHeight / d.page.paperWidth));
        const Picture theirs = render(dir, path, kWidth, height, true);
        spit(dir.file("read.svg"), drawnAsRead(d));
        const Picture ours = render(dir, dir.file("read.svg"), kWidth, height, false);
        ASSERT_FALSE(theirs.ink.empty());
        ASSERT_FALSE(ours.ink.empty());
        // Three pixels of play: the renderer's strokes are thicker where a
        // transform scales them, and its curves are not our samples.
        EXPECT_GT(inkNear(theirs, ours, 3), 0.98) << "outlines the renderer draws and the reader missed";
        EXPECT_GT(inkNear(ours, theirs, 3), 0.98) << "outlines the reader made up";
    }
}
