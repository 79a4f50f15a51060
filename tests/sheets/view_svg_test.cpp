#include "sheets/view_svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "model/document.h"
#include "sheet_fixtures.h"

using fixtures::boxObject;
using fixtures::curveObject;

namespace {

// How often needle occurs in text.
size_t countOf(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

// The d attributes of every path of the given class, in order.
std::vector<std::string> pathData(const std::string& svg, const std::string& cls) {
    std::vector<std::string> out;
    const std::string anchor = "class=\"" + cls + "\"";
    for (size_t at = svg.find(anchor); at != std::string::npos; at = svg.find(anchor, at + 1)) {
        const size_t d = svg.find(" d=\"", at);
        out.push_back(svg.substr(d + 4, svg.find('"', d + 4) - d - 4));
    }
    return out;
}

// The "x y" points after M and L commands of path data.
std::set<std::string> straightPoints(const std::string& d) {
    std::set<std::string> pts;
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i] != 'M' && d[i] != 'L') continue;
        const size_t end = d.find_first_of("MLAZ", i + 1);
        pts.insert(d.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
    }
    return pts;
}

Document oneBox() {
    Document doc;
    doc.add(boxObject({0, 0, 0}, {100, 50, 20}));
    return doc;
}

ViewSvgSettings settingsAt(double scale, bool hidden = false) {
    ViewSvgSettings s;
    s.scale = scale;
    s.showHidden = hidden;
    return s;
}

}  // namespace

TEST(ViewSvgText, NumbersEscapesIdsAndScaleNotes) {
    const struct {
        double value;
        const char* text;
    } numbers[] = {{12, "12"}, {0.5, "0.5"}, {1.23456, "1.235"}, {-0.0001, "0"}, {-2.25, "-2.25"},
                   {100.0004, "100"}, {1e6, "1000000"}, {NAN, "0"}, {INFINITY, "0"}};
    for (const auto& n : numbers) {
        std::string out = "x";
        appendViewNumber(out, n.value);
        EXPECT_EQ(out, std::string("x") + n.text) << n.value;
    }

    EXPECT_EQ(escapeViewXml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    EXPECT_EQ(escapeViewXml("Secci\u00F3n\t\x01\x1F\n"), "Secci\u00F3n\t\n");

    const struct {
        const char* in;
        const char* out;
    } ids[] = {{"vista-Perfil derecho", "vista-Perfil_derecho"},
               {"vista-Planta-Capa 01", "vista-Planta-Capa_01"},
               {"Cap\u00EDtulo <1>&\"x\"", "Cap\u00EDtulo__1___x_"},
               {"a\xFF" "b\xC3", "a_b_"},             // stray and cut-short bytes
               {"\xC0\xAF\xED\xA0\x80", "_____"},     // overlong form, surrogate
               {"\xF0\x9F\x93\x90 m", "\xF0\x9F\x93\x90_m"}};
    for (const auto& c : ids) EXPECT_EQ(svgSafeId(c.in), c.out) << c.in;

    const struct {
        double scale;
        const char* note;
    } notes[] = {{0.02, "Escala 1:50"}, {2, "Escala 2:1"}, {1, "Escala 1:1"}, {0.001, "Escala 1:1000"},
                 {1.0 / 3, "Escala 1:3"}, {0.5, "Escala 1:2"}, {1e-7, "Escala 1:1e+07"}, {0, "Escala 1:1"}};
    for (const auto& n : notes) EXPECT_EQ(scaleNote(n.scale), n.note) << n.scale;
}

TEST(ViewSvgText, DocumentFrame) {
    const std::string svg = svgDocumentText(124, 82, "  <g/>\n", settingsAt(0.02), "A & B");
    EXPECT_EQ(svg,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"124mm\" height=\"82mm\" viewBox=\"0 0 124 82\">\n"
              "  <title>A &amp; B</title>\n"
              "  <!-- Generado con Fendro. Unidades del papel: mm. Escala 1:50 -->\n"
              "  <g/>\n"
              "  <text x=\"114\" y=\"77\" text-anchor=\"end\" font-family=\"Helvetica, Arial, sans-serif\" "
              "font-size=\"2.8\" fill=\"#777\">Escala 1:50 \u00B7 mm</text>\n"
              "</svg>\n");
}

TEST(ViewSvg, BoxInPlanAtFullSize) {
    const std::string svg = viewSvg(oneBox(), 0, settingsAt(1));
    EXPECT_NE(svg.find("width=\"124mm\" height=\"82mm\" viewBox=\"0 0 124 82\""), std::string::npos);
    EXPECT_NE(svg.find("<title>Planta</title>"), std::string::npos);
    EXPECT_NE(svg.find("<text x=\"12\" y=\"68\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"3.2\" "
                       "fill=\"#444\">Planta</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"114\" y=\"77\" text-anchor=\"end\""), std::string::npos);
    EXPECT_NE(svg.find("Escala 1:1 \u00B7 mm</text>"), std::string::npos);
    EXPECT_NE(svg.find("  <g id=\"vista-Planta\">\n    <g id=\"vista-Planta-Capa_01\" stroke=\"#222222\" "
                       "fill=\"none\" stroke-width=\"0.18\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"),
              std::string::npos);
    // The top outline, y flipped: model (0, 50) is the paper's (12, 12).
    const auto visible = pathData(svg, "vistas");
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].back(), 'Z');
    EXPECT_EQ(straightPoints(visible[0]), (std::set<std::string>{"12 12", "112 12", "112 62", "12 62"}));
    EXPECT_EQ(countOf(svg, "class=\"ocultas\""), 0u);
    // Every line ends with one line feed, and no line is empty.
    EXPECT_EQ(svg.back(), '\n');
    EXPECT_EQ(svg.find("\n\n"), std::string::npos);

    // 1:50 shrinks the drawing; the notes follow.
    const std::string small = viewSvg(oneBox(), 0, settingsAt(0.02));
    EXPECT_NE(small.find("width=\"26mm\" height=\"33mm\""), std::string::npos);
    EXPECT_NE(small.find("<!-- Generado con Fendro. Unidades del papel: mm. Escala 1:50 -->"), std::string::npos);
    EXPECT_NE(small.find(">Escala 1:50 \u00B7 mm</text>"), std::string::npos);

    // A scale that is no scale draws at full size instead of collapsing.
    for (double bad : {0.0, -2.0, static_cast<double>(NAN)})
        EXPECT_NE(viewSvg(oneBox(), 0, settingsAt(bad)).find("width=\"124mm\""), std::string::npos) << bad;
}

TEST(ViewSvg, NamesOfTheFourViews) {
    const struct {
        int32_t kind;
        const char* id;
        const char* width;
    } kinds[] = {{0, "vista-Planta\"", "124mm"},
                 {1, "vista-Alzado\"", "124mm"},
                 {2, "vista-Perfil_derecho\"", "74mm"},
                 {3, "vista-Perfil_izquierdo\"", "74mm"},
                 {7, "vista-Perfil_izquierdo\"", "74mm"}};
    for (const auto& k : kinds) {
        const std::string svg = viewSvg(oneBox(), k.kind, settingsAt(1));
        EXPECT_NE(svg.find(std::string("<g id=\"") + k.id), std::string::npos) << k.kind;
        EXPECT_NE(svg.find(std::string("width=\"") + k.width), std::string::npos) << k.kind;
    }
}

TEST(ViewSvg, HiddenLinesAndLineGroups) {
    Document doc = oneBox();
    doc.layers[0].color = {200, 16, 1};
    doc.layers.push_back(Layer{"Muros <ext>", {0, 0, 255}});
    Object own = curveObject({{10, 10, 30}, {90, 10, 30}}, false, 0);
    own.lineWeight = 0.7;  // its own weight: a group of its own
    doc.add(own);
    doc.add(curveObject({{0, -20, 0}, {100, -20, 0}}, false, 1));
    doc.add(curveObject({{10, 25, -10}, {90, 25, -10}}, false, 0));  // under the box

    ViewSvgSettings s = settingsAt(1, true);
    std::string svg = viewSvg(doc, 0, s);
    EXPECT_NE(svg.find("<g id=\"vista-Planta-Capa_01\" stroke=\"#c81001\""), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"vista-Planta-Muros__ext_\" stroke=\"#0000ff\""), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"vista-Planta-Capa_01-2\" stroke=\"#c81001\""), std::string::npos);
    // The box's bottom outline lies under its top and is not drawn; the line
    // under the box is hidden: dashed, written before the visible lines of
    // its group.
    const size_t hidden = svg.find("<path class=\"ocultas\" stroke-width=\"0.1\" stroke-dasharray=\"1 0.7\" d=\"M");
    ASSERT_NE(hidden, std::string::npos);
    EXPECT_LT(hidden, svg.find("class=\"vistas\""));
    EXPECT_EQ(countOf(svg, "class=\"ocultas\""), 1u);

    s.layerColours = false;
    svg = viewSvg(doc, 0, s);
    EXPECT_EQ(countOf(svg, "stroke=\"#000000\""), 3u);
    EXPECT_EQ(countOf(svg, "stroke=\"#"), 3u);

    // Lines only, nothing hides anything: no hidden path even when asked.
    Document flat;
    flat.add(curveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false));
    EXPECT_EQ(countOf(viewSvg(flat, 0, settingsAt(1, true)), "ocultas"), 0u);
}

TEST(ViewSvg, TwoLayersOfOneNameKeepDistinctIds) {
    Document doc;
    doc.layers.push_back(Layer{"Capa 01"});
    doc.add(boxObject({0, 0, 0}, {10, 10, 10}, 0));
    doc.add(boxObject({20, 0, 0}, {30, 10, 10}, 1));
    const std::string svg = viewSvg(doc, 0, settingsAt(1));
    EXPECT_EQ(countOf(svg, "<g id=\"vista-Planta-Capa_01\""), 1u);
    EXPECT_EQ(countOf(svg, "<g id=\"vista-Planta-Capa_01-1\""), 1u);
}

TEST(ViewSvg, CirclesBecomeArcs) {
    // A circle of radius 10 sampled in 72 chords around (50, 50).
    std::vector<Vec3> ring;
    for (int i = 0; i < 72; ++i) {
        const double a = i * 2 * 3.141592653589793 / 72;
        ring.push_back({50 + 10 * std::cos(a), 50 + 10 * std::sin(a), 0});
    }
    Document doc;
    doc.add(curveObject(ring, true));
    const std::string svg = viewSvg(doc, 0, settingsAt(2));
    const auto visible = pathData(svg, "vistas");
    ASSERT_EQ(visible.size(), 1u);
    // Two half circles of radius 20 on paper, no straight piece.
    EXPECT_EQ(countOf(visible[0], "A20 20 0 "), 2u) << visible[0];
    EXPECT_EQ(countOf(visible[0], "L"), 0u) << visible[0];
    EXPECT_EQ(visible[0].back(), 'Z');
}

TEST(ViewSvg, EmptyModelGivesEmptyText) {
    Document doc;
    const ViewSvgSettings s = settingsAt(1, true);
    EXPECT_EQ(viewSvg(doc, 0, s), "");
    EXPECT_EQ(threeViewsSvg(doc, s), "");
    EXPECT_EQ(sectionSvg(doc, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 0, s), "");
    // Nothing on the section line either.
    EXPECT_EQ(sectionSvg(oneBox(), {0, 500, 0}, {10, 500, 0}, {0, 0, 1}, 0, s), "");
    // A section line along its own up direction is no section line.
    EXPECT_EQ(sectionSvg(oneBox(), {50, 25, 0}, {50, 25, 10}, {0, 0, 1}, 1, s), "");
}

TEST(SectionSvg, SectionAndCutOfBoxes) {
    Document doc = oneBox();
    doc.add(boxObject({0, 60, 0}, {100, 80, 20}));
    // Across both boxes at x = 50, looking along +x or −x, z up.
    ViewSvgSettings s = settingsAt(1, true);
    std::string svg = sectionSvg(doc, {50, -10, 0}, {50, 90, 0}, {0, 0, 1}, 0, s);
    EXPECT_NE(svg.find("<title>Secci\u00F3n</title>"), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"seccion\">"), std::string::npos);
    EXPECT_NE(svg.find(">Secci\u00F3n</text>"), std::string::npos);
    EXPECT_EQ(countOf(svg, "class=\"vistas\""), 0u);
    EXPECT_EQ(countOf(svg, "class=\"ocultas\""), 0u);
    const auto cuts = pathData(svg, "seccion");
    ASSERT_EQ(cuts.size(), 2u);  // one per box
    for (const std::string& d : cuts) {
        EXPECT_EQ(d.back(), 'Z') << d;
        EXPECT_EQ(countOf(d, "M"), 1u) << d;
    }
    // The boxes are 50 and 20 wide across, 20 high: 80 of extent plus 24,
    // 20 plus 32; the rectangles are filled in the layer's colour.
    EXPECT_NE(svg.find("width=\"104mm\" height=\"52mm\""), std::string::npos);
    EXPECT_NE(svg.find("fill-rule=\"evenodd\" fill=\"#222222\" fill-opacity=\"0.22\" d=\"M"), std::string::npos);

    // Without layer colours the fill is black, as the strokes.
    s.layerColours = false;
    svg = sectionSvg(doc, {50, -10, 0}, {50, 90, 0}, {0, 0, 1}, 0, s);
    EXPECT_EQ(countOf(svg, "fill=\"#000000\" fill-opacity=\"0.22\""), 2u);
    EXPECT_EQ(countOf(svg, "stroke=\"#000000\""), 1u);

    s.fillSections = false;
    doc.add(boxObject({0, 85, 0}, {10, 95, 30}));  // wholly beyond the plane
    svg = sectionSvg(doc, {50, -10, 0}, {50, 90, 0}, {0, 0, 1}, 1, s);
    EXPECT_NE(svg.find("<title>Corte</title>"), std::string::npos);
    EXPECT_NE(svg.find("<g id=\"corte\">"), std::string::npos);
    EXPECT_NE(svg.find("<path class=\"seccion\" stroke-width=\"0.5\" fill-rule=\"evenodd\" d=\"M"),
              std::string::npos);
    EXPECT_EQ(countOf(svg, "fill-opacity"), 0u);
    // Beyond the plane the third box is seen.
    EXPECT_GT(countOf(svg, "class=\"vistas\""), 0u);
}

TEST(ThreeViewsSvg, EuropeanLayout) {
    // Front 100 × 20, plan 100 × 50, left profile 50 × 20; the gap is 14
    // (8 % of 100 is less).
    std::string svg = threeViewsSvg(oneBox(), settingsAt(1));
    EXPECT_NE(svg.find("width=\"188mm\" height=\"116mm\""), std::string::npos);
    EXPECT_NE(svg.find("<title>Vistas: alzado, planta y perfil</title>"), std::string::npos);
    const size_t front = svg.find("<g id=\"alzado\">"), plan = svg.find("<g id=\"planta\">"),
                 side = svg.find("<g id=\"perfil\">");
    ASSERT_NE(front, std::string::npos);
    ASSERT_NE(plan, std::string::npos);
    ASSERT_NE(side, std::string::npos);
    EXPECT_LT(front, plan);
    EXPECT_LT(plan, side);
    // Labels 6 mm under each drawing: front 12 + 20 + 6, plan 46 + 50 + 6.
    EXPECT_NE(svg.find("<text x=\"12\" y=\"38\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"3.2\" "
                       "fill=\"#444\">Alzado</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"12\" y=\"102\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"3.2\" "
                       "fill=\"#444\">Planta</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("<text x=\"126\" y=\"38\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"3.2\" "
                       "fill=\"#444\">Perfil izquierdo</text>"),
              std::string::npos);
    EXPECT_EQ(straightPoints(pathData(svg.substr(plan, side - plan), "vistas")[0]),
              (std::set<std::string>{"12 46", "112 46", "112 96", "12 96"}));
    EXPECT_EQ(straightPoints(pathData(svg.substr(side), "vistas")[0]),
              (std::set<std::string>{"126 12", "176 12", "176 32", "126 32"}));

    // Ten times larger: the gap grows to 8 % of the widest measure (80).
    Document big;
    big.add(boxObject({0, 0, 0}, {1000, 500, 200}));
    svg = threeViewsSvg(big, settingsAt(1));
    EXPECT_NE(svg.find("width=\"1604mm\" height=\"812mm\""), std::string::npos);
    EXPECT_NE(svg.find(">Planta</text>"), std::string::npos);

    // A line along x is a point in profile: that view is left out.
    Document line;
    line.add(curveObject({{0, 0, 0}, {100, 0, 0}}, false));
    svg = threeViewsSvg(line, settingsAt(1));
    EXPECT_EQ(svg.find("id=\"perfil\""), std::string::npos);
    EXPECT_NE(svg.find("id=\"alzado\""), std::string::npos);
    EXPECT_NE(svg.find("id=\"planta\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"138mm\" height=\"46mm\""), std::string::npos);
}
