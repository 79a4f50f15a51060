#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/object.h"
#include "sheets/viewport_titles.h"

namespace {

Object window(int kind, double scale) {
    Object w;
    w.annot = AnnotViewport;
    w.points = {{100, 100, 0}, {200, 100, 0}, {200, 180, 0}, {100, 180, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = kind;
    w.extras.edit().vp.edit().scale = scale;
    return w;
}

std::vector<std::string> texts(const std::vector<Object>& objs) {
    std::vector<std::string> out;
    for (const Object& o : objs)
        if (o.annot == AnnotText) out.push_back(o.text);
    return out;
}

}  // namespace

TEST(ViewportTitles, Vocabulary) {
    EXPECT_EQ(viewKindName(3), "Perfil izquierdo");
    EXPECT_EQ(viewKindName(9), "Planta (corte)");
    EXPECT_EQ(viewKindName(10), "Vista");
    EXPECT_EQ(viewKindName(-1), "Vista");
    EXPECT_EQ(scaleBarStyleName(1), "Línea con marcas");
    EXPECT_EQ(scaleBarStyleName(3), "Bloques alternos");
    const std::pair<double, const char*> ratios[] = {
        {0.02, "1:50"}, {2, "2:1"}, {1, "1:1"}, {0, "—"}, {-1, "—"}, {NAN, "—"}, {1.0 / 75, "1:75"}, {0.3, "1:3.33"}};
    for (auto [f, text] : ratios) EXPECT_EQ(scaleRatioText(f), text) << f;
    EXPECT_DOUBLE_EQ(textWidthEstimate(1, "Sección", 3), 11.55);
    EXPECT_DOUBLE_EQ(textWidthEstimate(0.5, "N", 2), 0.55);
}

TEST(ViewportTitles, ScaleBarStep) {
    struct Row {
        double scale, step;
        int divisions;
    };
    const Row rows[] = {{0.02, 2000, 4}, {0.01, 5000, 5}, {0.2, 200, 4}, {1, 50, 5}, {0.005, 10000, 5}};
    for (const Row& r : rows) {
        double g = 0;
        int n = 0;
        ASSERT_TRUE(scaleBarStep(r.scale, g, n)) << r.scale;
        EXPECT_DOUBLE_EQ(g, r.step) << r.scale;
        EXPECT_EQ(n, r.divisions) << r.scale;
    }
    double g;
    int n;
    for (double bad : {0.0, -0.02, 1e-6, 1e-300, 1000.0, double(NAN), double(INFINITY)}) EXPECT_FALSE(scaleBarStep(bad, g, n)) << bad;
}

TEST(ViewportTitles, TitleAndBars) {
    std::vector<Object> out;
    Object w = window(1, 0.02);
    w.extras.edit().vp.edit().scaleBarStyle = 0;
    viewportTitleObjects(w, 1, 90, 5, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"Alzado", "E 1:50", "0", "2 m"}));
    for (const Object& o : out) {
        EXPECT_EQ(o.name, "Rótulo");
        EXPECT_EQ(o.layer, 5);
    }
    // Four blocks, the first and third filled: 2 fills and 4 outlines.
    int fills = 0, outlines = 0;
    double barLeft = 1e300, barRight = -1e300;
    for (const Object& o : out) {
        if (o.annot == AnnotHatch) ++fills;
        if (o.annot == AnnotNone && o.closed) {
            ++outlines;
            for (Vec3 p : o.points) {
                barLeft = std::min(barLeft, p.x);
                barRight = std::max(barRight, p.x);
            }
        }
    }
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(outlines, 4);
    EXPECT_NEAR(barRight - barLeft, 40, 1e-9);  // 40 mm of paper
    // The title sits under the frame: baseline 100 − 2.5 − 3.
    EXPECT_DOUBLE_EQ(out[0].controlPoints[0].y, 94.5);
    EXPECT_DOUBLE_EQ(out[0].textHeight, 3);

    // 1:100 on a sheet drawn at 1:2 (k = 2): bar of 50 mm of paper = 100 units.
    out.clear();
    w = window(1, 0.01);
    w.extras.edit().vp.edit().scaleBarStyle = 1;
    w.extras.edit().vp.edit().showTitle = false;
    w.extras.edit().vp.edit().name = "Fachada";
    viewportTitleObjects(w, 0.5, 90, -1, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"E 1:100", "0", "5 m"}));
    EXPECT_DOUBLE_EQ(out[1].points[1].x - out[1].points[0].x, 100);  // the bar's line
    EXPECT_EQ(out[1].points.size(), 2u);

    // The double ruler writes every value, in millimetres at 1:5.
    out.clear();
    w = window(1, 0.2);
    w.extras.edit().vp.edit().scaleBarStyle = 2;
    viewportTitleObjects(w, 1, 90, -1, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"Alzado", "E 1:5", "0", "50", "100", "150", "200", "mm"}));
    for (const Object& o : out)
        if (o.text == "50") {
            EXPECT_EQ(o.textHeight, std::nextafter(1.44, 2.0));
        }
}

TEST(ViewportTitles, ScalesWithoutABar) {
    // A scale of 0, or one too small for a bar, gives the text alone.
    for (double scale : {0.0, 1e-9, -3.0}) {
        std::vector<Object> out;
        Object w = window(1, scale);
        viewportTitleObjects(w, 1, 90, -1, out);
        ASSERT_EQ(out.size(), 2u) << scale;
        EXPECT_EQ(out[1].text->substr(0, 2), "E ");
    }
    // A perspective shows no scale at all.
    std::vector<Object> out;
    Object w = window(8, 0.02);
    viewportTitleObjects(w, 1, 90, -1, out);
    EXPECT_EQ(texts(out), (std::vector<std::string>{"Perspectiva"}));
    // No frame, nothing.
    out.clear();
    w.points.clear();
    viewportTitleObjects(w, 1, 90, -1, out);
    EXPECT_TRUE(out.empty());
}

TEST(ViewportTitles, NorthArrow) {
    for (double north : {90.0, 270.0}) {
        std::vector<Object> out;
        Object w = window(0, 0.02);
        w.extras.edit().vp.edit().showScale = false;
        viewportTitleObjects(w, 1, north, -1, out);
        // Title, circle, arrow head, arrow line, "N".
        ASSERT_EQ(out.size(), 5u);
        EXPECT_EQ(out[1].points.size(), 48u);
        const Object& head = out[2];
        ASSERT_EQ(head.annot, AnnotHatch);
        const Vec3 tip = head.extras->hatchLoops[0][0];
        const Vec3 centre{out[1].points[0].x - 3.2, out[1].points[0].y, 0};
        EXPECT_NEAR(tip.x, centre.x, 1e-9);
        EXPECT_NEAR(tip.y - centre.y, north == 90 ? 0.95 * 3.2 : -0.95 * 3.2, 1e-9);
        const Object& n = out[4];
        EXPECT_EQ(n.text, "N");
        const double expectY = north == 90 ? centre.y + 4.4 : centre.y - 4.4 - 2.2;
        EXPECT_NEAR(n.controlPoints[0].y, expectY, 1e-9);
    }
    // Only plan views carry a north arrow.
    std::vector<Object> out;
    Object w = window(1, 0.02);
    w.extras.edit().vp.edit().showScale = false;
    viewportTitleObjects(w, 1, 90, -1, out);
    EXPECT_EQ(out.size(), 1u);
}

// The figures over the scale bar stand clear of the title's descenders: in
// Helvetica (Adobe's metrics: descender 207, capitals and figures 718
// thousandths of the height) the "q" of a 3 mm title reaches 0.621 mm under
// its baseline, and a 1.6 mm figure stands 1.1488 mm high (1.44 mm: 1.03392
// mm). A long title ("Perfil izquierdo") runs over the "0".
TEST(ViewportTitles, TheFiguresOverTheBarKeepClearOfTheTitlesDescenders) {
    for (int style : {0, 1, 2}) {
        for (double s : {1.0, 0.5}) {
            SCOPED_TRACE("style " + std::to_string(style) + " at " + std::to_string(s));
            const double k = 1 / s;
            std::vector<Object> out;
            Object w = window(3, 0.02);
            w.extras.edit().vp.edit().scaleBarStyle = style;
            viewportTitleObjects(w, s, 90, -1, out);
            ASSERT_GE(out.size(), 4u);
            ASSERT_EQ(out[0].text, "Perfil izquierdo");
            const double title = out[0].controlPoints[0].y;
            EXPECT_DOUBLE_EQ(title, 100 - 5.5 * k);  // the title stays where it was
            const double clear = title - (0.621 + 0.5) * k;
            int figures = 0;
            double highest = -1e300;
            for (const Object& o : out) {
                if (o.annot != AnnotText || &o == &out[0] || o.text->rfind("E ", 0) == 0 || o.text == "m") continue;
                ++figures;
                highest = std::max(highest, o.controlPoints[0].y + 0.718 * o.textHeight * k);
            }
            EXPECT_EQ(figures, style == 2 ? 5 : 2);
            // At least half a millimetre of paper between them, no more than
            // needs be: the highest figure's top is right at the clearance.
            EXPECT_NEAR(highest, clear, 1e-9);
        }
    }
    // The "0" of the alternate blocks at 1:1, worked by hand: the title's
    // baseline at 94.5, the clearance under it at 94.5 − 0.621 − 0.5, the
    // figure's baseline 1.1488 under that, the bar 1 + 1.4 under the figure.
    std::vector<Object> out;
    viewportTitleObjects(window(3, 0.02), 1, 90, -1, out);
    ASSERT_EQ(texts(out), (std::vector<std::string>{"Perfil izquierdo", "E 1:50", "0", "2 m"}));
    double zero = 0, scale = 0;
    for (const Object& o : out) {
        if (o.text == "0") zero = o.controlPoints[0].y;
        if (o.text == "E 1:50") scale = o.controlPoints[0].y;
    }
    EXPECT_NEAR(zero, 94.5 - 0.621 - 0.5 - 1.1488, 1e-9);
    EXPECT_NEAR(scale, zero - 2.4, 1e-9);
    // Without a title the scale keeps its place: 100 − 2.5 − 2.2.
    Object untitled = window(3, 0.02);
    untitled.extras.edit().vp.edit().showTitle = false;
    out.clear();
    viewportTitleObjects(untitled, 1, 90, -1, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].text, "E 1:50");
    EXPECT_DOUBLE_EQ(out[0].controlPoints[0].y, 95.3);
}
