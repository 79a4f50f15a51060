// The tool map's SVG writer: the sheet's size, the element forms of texts,
// rules and icons, escaping and opacity.
#include <gtest/gtest.h>

#include "help/tool_map_svg.h"
#include "tool_map_fixtures.h"

namespace {

ToolMapStyle svgStyle() {
    ToolMapStyle s;
    // The angle brackets are there to be escaped. The version goes into both the title element and
    // the footer, so raw brackets would break the XML in two places.
    s.version = "0.8 <beta>";
    return s;
}

// Knows icon 5 only, and returns one primitive of each kind that is drawn plus one of an unknown
// kind. The vector is cleared first, so a refusal leaves nothing in it.
IconProvider allKinds() {
    return [](int icon, std::vector<mapa::IconPrim>& out) {
        out.clear();
        if (icon != 5) return false;
        // Values are given by position: kind, three points, width, radius, alpha. Reordering the
        // struct's fields would shift them, often without a compile error.
        mapa::IconPrim l{'L', 1, 2, 3, 4, 0, 0, 2, 0, 255};
        mapa::IconPrim d{'D', 12, 12, 0, 0, 0, 0, 1.5f, 3, 128};
        mapa::IconPrim t{'T', 1, 1, 5, 1, 3, 4.5f, 1.5f, 0, 255};
        mapa::IconPrim e{'E', 12, 6, 4, 2, 0, 0, 1.5f, 0, 90};
        mapa::IconPrim odd{'?', 0, 0, 0, 0, 0, 0, 1.5f, 0, 255};
        out = {l, d, t, e, odd};
        return true;
    };
}

}  // namespace

TEST(ToolMapSvg, TheSheetIsAsTallAsItsContent) {
    // Height 0 makes the sheet end with its content: 36 + 10 for the section head + 16.5 for one
    // row + 3 + 9 = 74.5 mm.
    const std::string svg = toolMapSvg(plainSection(1), allKinds(), svgStyle(), 420, 0);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"420mm\" height=\"74.5mm\" "
                        "viewBox=\"0 0 420 74.5\" font-family=\"Helvetica, Arial, sans-serif\">\n"
                        "<title>Mapa de herramientas de Fendro 0.8 &lt;beta&gt;</title>\n"
                        "<text x=\"14\" y=\"22\" font-size=\"9\" fill=\"#1e1e1e\" font-weight=\"bold\">Mapa de "
                        "herramientas de Fendro</text>\n",
                        0),
              0u)
        << svg;
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find("<line x1=\"14\" y1=\"43\" x2=\"406\" y2=\"43\" stroke=\"#285aa0\" stroke-width=\"0.25\"/>\n"),
              std::string::npos);
    // The footer's baseline follows the computed height: 74.5 - 3.5 = 71.
    EXPECT_NE(svg.find("<text x=\"14\" y=\"71\" font-size=\"2.8\" fill=\"#787878\">Fendro 0.8 &lt;beta&gt; — Mapa "
                       "de herramientas</text>\n"),
              std::string::npos);
    // Without painted paper no background element is written and the sheet stays transparent.
    EXPECT_EQ(svg.find("<rect"), std::string::npos);
}

TEST(ToolMapSvg, IconsAreGroupsOfTheirPrimitives) {
    ToolMapStyle style = svgStyle();
    style.text = {1, 2, 255};
    // Black paper would darken any blended colour. The expected fills stay #0102ff because here
    // alpha becomes an opacity attribute.
    style.paper = {0, 0, 0};  // never blended here
    const std::string svg = toolMapSvg(
        checkToolMap({mapEntry("Cinco", 0, "", 3, 5), mapEntry("Seis", 0, "", 3, 6)}, {"S"}), allKinds(), style, 420,
        0);
    // The scale is 11 / 24, rounded to 0.458. Lines inherit the group's stroke, while filled
    // shapes set their own fill and switch the stroke off. Opacity is alpha / 255, so 128 gives
    // 0.502 and 90 gives 0.353, and it is omitted at 255. The unknown kind leaves no element
    // before the closing tag.
    EXPECT_NE(svg.find("<g transform=\"translate(14 46.5) scale(0.458)\" stroke=\"#0102ff\" fill=\"none\" "
                       "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
                       "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke-width=\"2\"/>\n"
                       "<circle cx=\"12\" cy=\"12\" r=\"3\" fill=\"#0102ff\" stroke=\"none\" opacity=\"0.502\"/>\n"
                       "<polygon points=\"1,1 5,1 3,4.5\" fill=\"#0102ff\" stroke=\"none\"/>\n"
                       "<ellipse cx=\"12\" cy=\"6\" rx=\"4\" ry=\"2\" fill=\"#0102ff\" stroke=\"none\" "
                       "opacity=\"0.353\"/>\n"
                       "</g>\n"),
              std::string::npos)
        << svg;
    // Icon 6 is unknown to the provider: no group at all.
    EXPECT_EQ(countOf(svg, "<g "), 1);
    EXPECT_EQ(countOf(toolMapSvg(plainSection(3), {}, style, 420, 0), "<g "), 0);
}

TEST(ToolMapSvg, PaintedPaperAndPagedFirstPageOnly) {
    ToolMapStyle style = svgStyle();
    style.paintPaper = true;
    style.paper = {40, 44, 52};
    const std::string svg = toolMapSvg(plainSection(36), {}, style, 297, 210);
    EXPECT_NE(svg.find("width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""), std::string::npos);
    // The background stands before the drawing elements, because SVG paints in document order and
    // a later rectangle would cover them.
    EXPECT_NE(svg.find("</title>\n<rect x=\"0\" y=\"0\" width=\"297\" height=\"210\" fill=\"#282c34\"/>\n"),
              std::string::npos);
    // Four columns of eight rows put tools 1 to 32 on the first page. The surrounding bracket and
    // closing tag force a match on the complete name.
    EXPECT_NE(svg.find(">Herramienta 32</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">Herramienta 33</text>"), std::string::npos);
    EXPECT_EQ(svg.find("continuación"), std::string::npos);
    // Only the first page is written, yet its number still counts both. The end anchor makes x =
    // 283 the right edge of the text, so no width needs to be computed.
    EXPECT_NE(svg.find("<text x=\"283\" y=\"206.5\" font-size=\"2.8\" fill=\"#787878\" text-anchor=\"end\">página 1 "
                       "de 2</text>\n"),
              std::string::npos);
}

TEST(EscapeMapXml, EntitiesAndBlanks) {
    // The apostrophe can stay because the writer's attributes are in double quotes. The tab and
    // the control character become blanks, as XML 1.0 does not allow U+0001 at all, and UTF-8
    // letters pass unchanged.
    EXPECT_EQ(escapeMapXml("a&b<c>d\"e'f\tg\x01h«·á"), "a&amp;b&lt;c&gt;d&quot;e'f g h«·á");
    EXPECT_EQ(escapeMapXml(""), "");
}

TEST(HexColor, LowerCaseDigits) {
    EXPECT_EQ(hexColor({40, 90, 160}), "#285aa0");
    // Each component takes two digits, so 0 becomes 00 and 10 becomes 0a. Without the padding the
    // colour would be shorter and mean something else.
    EXPECT_EQ(hexColor({0, 255, 10}), "#00ff0a");
}
