/*
 * Checks the SVG text that drawing sheets are written to, from the small formatting helpers up to
 * whole documents. The helper tests pin how numbers, dashes, colours, XML text and escaped lists
 * are spelled, because the writer tests further down look for those spellings inside the output.
 * Most writer tests build a Document from the shared fixtures, pass it to writeDocumentSvg and
 * search the returned string for exact pieces. Where structure matters more than spelling, the
 * text is parsed back into an XmlNode tree and its elements are counted or read.
 */
#include "files/svg/sheets_svg_writer.h"

#include <cmath>

#include <gtest/gtest.h>

#include "sheets_svg_fixtures.h"
#include "files/svg/svg_format.h"
#include "files/codec/xml_reader.h"
#include "model/sheet_ops.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The line breaks are removed, and a text that ends in '\n' gives no empty last entry. A caller
// that cares about the final newline has to check it apart.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        out.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return out;
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Every element of the tree, depth first.
void collect(const XmlNode& n, std::vector<const XmlNode*>& out) {
    // The node goes in before its children, so the list starts with the root passed in. It holds
    // addresses into the tree, which has to outlive the list unchanged.
    out.push_back(&n);
    for (const XmlNode& c : n.children) collect(c, out);
}

}  // namespace

TEST(SvgFormat, NumbersDashesAndColours) {
    // Numbers are rounded to four decimals and lose their trailing zeros: 1234.56789 gives
    // 1234.5679 and 3.0 gives 3. A value that rounds to zero loses its minus sign, NaN becomes 0,
    // and large values are written without an exponent.
    const struct {
        double v;
        const char* text;
    } cases[] = {{2.5, "2.5"},       {3.0, "3"},      {-0.00004, "0"}, {1234.56789, "1234.5679"}, {12.3, "12.3"},
                 {7, "7"},           {-7.25, "-7.25"}, {0, "0"},        {NAN, "0"},                 {1e11, "100000000000"}};
    for (const auto& c : cases) EXPECT_EQ(svgNumber(c.v), c.text) << c.v;
    // The second argument is the stroke width. Pattern 2 scales with it: 14.00 at width 1 here,
    // 7.00 at width 0.5 for the circle in ObjectsAndTheirAttributes. Codes 0 and 7 give no pattern
    // at all.
    EXPECT_EQ(dashPattern(1, 0.25), "2.00 1.25");
    EXPECT_EQ(dashPattern(3, 0.1), "0.22 0.72");
    EXPECT_EQ(dashPattern(2, 1), "14.00 4.00 1.50 4.00");
    EXPECT_EQ(dashPattern(0, 1), "");
    EXPECT_EQ(dashPattern(7, 1), "");
    EXPECT_EQ(svgColor({30, 30, 30}), "#1e1e1e");
}

TEST(SvgFormat, EscapingKeepsXmlWellFormed) {
    EXPECT_EQ(escapeXml("a\"b&c'd<e>"), "a&quot;b&amp;c'd&lt;e&gt;");
    EXPECT_EQ(escapeXml("l\u00ednea \u20ac \xF0\x9F\x98\x80"), "l\u00ednea \u20ac \xF0\x9F\x98\x80");
    // Written raw inside an attribute, these three would be turned into spaces by an XML parser;
    // as character references they survive reading back.
    EXPECT_EQ(escapeXml("a\nb\tc\rd"), "a&#10;b&#9;c&#13;d");
    // In order: a control character, a zero byte (the explicit length keeps it in the string), a
    // byte UTF-8 never uses, a sequence cut short, an overlong form, a surrogate and the
    // noncharacter U+FFFE.
    const std::string bad[] = {std::string("\x01", 1), std::string("\0", 1), "\xff", "\xC3", "\xC0\xAF",
                               "\xED\xA0\x80", "\xEF\xBF\xBE"};
    // The three bytes after the x must be U+FFFD in UTF-8. The message gives the size because the
    // bytes themselves would not print.
    for (const std::string& b : bad) EXPECT_EQ(escapeXml("x" + b + "y").substr(1, 3), "\xEF\xBF\xBD") << b.size();
    // A backslash goes before each bar or backslash inside an item, so a bare bar is a separator.
    // The empty last item shows only as the bar at the end, and splitting must bring it back.
    EXPECT_EQ(joinEscapedList({"a|b", "c\\d", ""}), "a\\|b|c\\\\d|");
    EXPECT_EQ(splitEscapedList("a\\|b|c\\\\d|"), (std::vector<std::string>{"a|b", "c\\d", ""}));
    EXPECT_TRUE(splitEscapedList("").empty());
    EXPECT_EQ(splitEscapedList("uno|dos"), (std::vector<std::string>{"uno", "dos"}));
}

TEST(SheetsSvgWriter, MinimalSheetIsSixLines) {
    // Adjacent literals join, so this is six strings, one per line of output. The comparison is
    // exact: a new attribute or another attribute order fails here. A layer without objects still
    // writes its group.
    const std::vector<std::string> expected = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"420mm\" "
        "height=\"297mm\" viewBox=\"0 0 420 297\" data-fendro=\"2\" data-escala=\"1\" data-texto=\"3.5\" "
        "data-actual=\"0\">",
        "  <!-- L\u00e1mina de Fendro. Unidades: mm de papel. Los atributos data-* guardan lo que el SVG no sabe "
        "expresar -->",
        "  <g id=\"capa-1\" data-capa=\"Capa 01\" data-color=\"0,0,0\" data-visible=\"1\" data-bloqueada=\"0\" "
        "data-trazo=\"0\" stroke=\"#000000\" stroke-width=\"0.25\" fill=\"none\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\">",
        "  </g>",
        "</svg>",
    };
    const std::string text = writeDocumentSvg(plainSheets());
    EXPECT_EQ(lines(text), expected);
    EXPECT_EQ(text.back(), '\n');
}

TEST(SheetsSvgWriter, SheetsSideBySide) {
    Document d = plainSheets();
    d.page.fileName = "viejo.fendro";
    d.page.sheetTemplate.name = "T";
    d.page.sheetTemplate.width = 420;
    d.page.sheetTemplate.height = 297;
    d.page.sheetTemplate.texts.push_back({10, 10, 3, false, 0, 0, 0, "{ARCHIVO} {LAMINA}"});
    d.add(lineObject({0, 0, 0}, {10, 10, 0}));
    // From here d.page is the new sheet, so the size, file name and line below belong to it. The
    // template has to be filled in before this call to be copied.
    d.addPage("Segunda");
    d.page.paperWidth = 297;
    d.page.paperHeight = 210;
    d.page.fileName = "obra.fendro";
    d.add(lineObject({5, 5, 0}, {6, 6, 0}));
    ASSERT_EQ(d.pages.size(), 2u);
    const std::string text = writeDocumentSvg(d);
    // The sheets stand 20 apart: 420 + 20 + 297 = 737 wide, and as high as the taller one, 297.
    // The active page counts from 0, while data-lamina counts from 1.
    EXPECT_TRUE(has(text, "width=\"737mm\" height=\"297mm\" viewBox=\"0 0 737 297\" data-fendro=\"2\" "
                          "data-paginas=\"2\" data-pagina-activa=\"1\">"))
        << text;
    EXPECT_TRUE(has(text, "  <!-- Archivo de Fendro con 2 l\u00e1minas, una al lado de otra -->\n"));
    EXPECT_TRUE(has(text, " <svg x=\"0\" y=\"0\" width=\"420\" height=\"297\" viewBox=\"0 0 420 297\" "
                          "data-lamina=\"1\""));
    EXPECT_TRUE(has(text, " <svg x=\"440\" y=\"0\" width=\"297\" height=\"210\" viewBox=\"0 0 297 210\" "
                          "data-lamina=\"2\""));
    // The paper comes straight after the opening tag. Its fill is opaque white, so drawn any later
    // it would cover what the sheet holds.
    EXPECT_TRUE(has(text, "data-nombre-lamina=\"Segunda\">\n  <rect x=\"0\" y=\"0\" width=\"297\" height=\"210\" "
                          "fill=\"#ffffff\" stroke=\"#d0d0d0\" stroke-width=\"0.3\" data-papel=\"1\"/>\n"));
    // The second sheet copied the template; both expand the file name of the
    // current sheet, each with its own number.
    EXPECT_TRUE(has(text, ">obra.fendro 1/2</text>")) << text;
    EXPECT_TRUE(has(text, ">obra.fendro 2/2</text>"));
    XmlNode root;
    ASSERT_TRUE(parseXml(text, root));
    // The parsed root is a holder, and the outer svg element is its first child. Only direct
    // children are counted below.
    const XmlNode& svg = root.children[0];
    int nested = 0;
    for (const XmlNode& c : svg.children) nested += c.name == "svg";
    EXPECT_EQ(nested, 2);
}

TEST(SheetsSvgWriter, ObjectsAndTheirAttributes) {
    const Document d = richSheets();
    const std::string text = writeDocumentSvg(d);
    // Each piece is searched for on its own, so their order here is free. Data attributes keep the
    // sheet's coordinates with y upwards, while drawn shapes use 297 − y: the window data-rect
    // 220,20 400,120 is drawn from y = 297 − 120 = 177. Angles change sign for the same reason,
    // 0.5 radians becoming rotate(-28.6479). In data-arcos, 0.414213562373 is tan(π/8), a quarter
    // turn: over a chord of 10 its radius is 7.0711.
    const struct {
        const char* piece;
    } pieces[] = {
        {"  <g data-modelo=\"modelo.obj\"/>\n"},
        {"  <g data-unidad=\"10\"/>\n"},
        {"  <g data-medida=\"ancho\" data-valor=\"1200.5\"/>\n"},
        {"  <g data-def-grupo=\"1\" data-comp=\"0\" data-nombre=\"Fila\" data-matriz=\"3 1 1 25 0 0 1 0 0 0 1 0 0 0 "
         "1\"/>\n"},
        {"  <g data-def-grupo=\"2\" data-comp=\"1\" data-nombre=\"Pieza\" data-base=\"0 0 0\"/>\n"},
        {"data-capa=\"Cotas | &quot;auxiliares&quot; &amp; &lt;b&gt;\""},
        {"data-trazo=\"1\" stroke=\"#d63031\" stroke-width=\"0.25\" fill=\"none\" stroke-linecap=\"round\" "
         "stroke-linejoin=\"round\" stroke-dasharray=\"2.00 1.25\">"},
        {"data-construccion=\"1\" stroke=\"#222222\" stroke-width=\"0.25\" fill=\"none\" stroke-linecap=\"round\" "
         "stroke-linejoin=\"round\" display=\"none\">"},
        {"<text data-id=\"1\" x=\"20\" y=\"267\" font-size=\"2.5\" font-family=\"Helvetica, Arial, sans-serif\" "
         "stroke=\"none\" fill=\"#000000\"><tspan x=\"20\" dy=\"0\">Dos</tspan><tspan x=\"20\" "
         "dy=\"4\">l\u00edneas</tspan></text>"},
        {"transform=\"rotate(-28.6479 100 257)\">Bad \xEF\xBF\xBD byte \xEF\xBF\xBD and tab&#9;</text>"},
        {"<line data-id=\"3\" x1=\"0\" y1=\"297\" x2=\"100\" y2=\"297\"/>"},
        {"<circle stroke=\"#1e1e1e\" data-id=\"5\" data-grupo=\"2\" data-grosor=\"0.5\" data-trazo-propio=\"2\" "
         "data-vinculo=\"4\" data-vinculo-matriz=\"1 0 0 12.5 0 1 0 0 0 0 1 0 0 0 0 1\" stroke-width=\"0.5\" "
         "stroke-dasharray=\"7.00 2.00 0.75 2.00\" cx=\"200\" cy=\"147\" r=\"15\"/>"},
        {"data-arcos=\"0,0,0 10,0,0.414213562373 10,10,0\" d=\"M0 297L10 297A7.0711 7.0711 0 0 0 10 287\""},
        {"<ellipse data-id=\"8\" cx=\"300\" cy=\"237\" rx=\"20\" ry=\"8\" transform=\"rotate(-17.1887 300 237)\"/>"},
        {"<g data-sombreado=\"1 3\" data-id=\"9\">\n      <path stroke=\"none\" fill-rule=\"evenodd\" fill=\"none\" "
         "d=\"M300 97L350 97L350 47L300 47Z\"/>\n      <path stroke-width=\"0.13\" stroke-dasharray=\"none\" d=\"M"},
        {"<g data-sombreado=\"0 3 0.6\" data-id=\"10\">\n      <path stroke=\"none\" fill-rule=\"evenodd\" "
         "fill=\"#000000\" fill-opacity=\"0.6\" d=\"M300 97L350 97L350 47L300 47Z\"/>\n    </g>"},
        {"data-directriz=\"100,200 120,220 170,230\" data-codos=\"140,220 150,230\" data-flecha=\"1\" "
         "data-altura=\"3.5\" data-texto=\"Nota&#10;segunda\">"},
        {"data-anclas=\"-7 12 3\" data-id=\"12\">"},
        {"data-factor=\"2\""},
        {"data-separador=\",\""},
        {"data-rect=\"220,20 400,120\" data-nombre=\"Vista &quot;A&quot;\" "
         "data-apagadas=\"Muros\\|viejos|Tabiques\">\n      <rect x=\"220\" y=\"177\" width=\"180\" height=\"100\" "
         "fill=\"none\" stroke=\"none\"/>\n    </g>"},
        {"<image data-ref=\"1\" xlink:href=\"fotos/plano.png\" x=\"20\" y=\"117\" width=\"40\" height=\"30\" "
         "opacity=\"0.5\" data-capa-img=\"1\"/>"},
    };
    for (const auto& p : pieces) EXPECT_TRUE(has(text, p.piece)) << p.piece << "\n" << text;
    // No model was passed, so the window is written without projected content.
    EXPECT_FALSE(has(text, "data-contenido"));
    // The arc of 3π/2 has the large-arc flag; its sweep is positive, so the
    // sweep flag is 0 (y runs down on paper).
    EXPECT_TRUE(has(text, "A10 10 0 1 0 50 257\"/>")) << text;
}

TEST(SheetsSvgWriter, ArcFacingDownAndTurnedImage) {
    Document d = plainSheets();
    d.add(arcObject(kPi / 2, true));
    Plane frame;
    frame.origin = {100, 100, 0};
    frame.u = {0, 1, 0};
    frame.v = {-1, 0, 0};
    d.add(makeImageObject("a.png", frame, 20, 10, 1, 0));
    const std::string text = writeDocumentSvg(d);
    // Reads as rotation 0, large-arc flag 0 (a quarter turn is under half a circle) and sweep flag
    // 1, the reverse of an arc that faces up.
    EXPECT_TRUE(has(text, " 0 0 1 ")) << text;
    // The frame's origin is the image's lower left corner, but SVG places the upper left one:
    // (100,100) plus 10 along v is (90,100), on paper (90, 297 − 100 = 197). The matrix columns
    // are u and −v with y flipped: (0,−1) and (1,0).
    EXPECT_TRUE(has(text, "<image data-ref=\"1\" xlink:href=\"a.png\" x=\"0\" y=\"0\" transform=\"matrix(0 -1 1 0 "
                          "90 197)\" width=\"20\" height=\"10\""))
        << text;
}

TEST(SheetsSvgWriter, GuideOfSeveralArraysStaysWellFormed) {
    Document d = plainSheets();
    auto guide = d.add(lineObject({0, 0, 0}, {50, 0, 0}));
    // Both arrays follow the same line. XML forbids repeating an attribute on an element, so the
    // two group ids must share one data-guia.
    for (int i = 0; i < 2; ++i) {
        Group* g = d.findGroup(d.addGroup("A", false));
        g->isArray = true;
        g->rule.edit().arrayKind = 2;
        g->rule.edit().guideId = guide->id;
    }
    const std::string text = writeDocumentSvg(d);
    EXPECT_TRUE(has(text, "data-guia=\"1 2\"")) << text;
    EXPECT_TRUE(has(text, "data-matriz2=\"2 0 0 0 0 0 1 6 360 0 0 5 50 0 0\""));
}

TEST(SheetsSvgWriter, ProjectedContentOnlyWithTheModel) {
    Document d = richSheets();
    Document model;
    int calls = 0;
    // Appends straight to the output, between the opening and closing tags of the content group.
    // The model is not looked at, so an empty Document is enough.
    SvgViewportContent content = [&](SvgWriteContext& ctx, const Object& window) {
        ++calls;
        EXPECT_EQ(window.annot, AnnotViewport);
        *ctx.out += "        <path d=\"M0 0L1 1\"/>\n";
    };
    EXPECT_FALSE(has(writeDocumentSvg(d, nullptr, content), "data-contenido"));
    // Has to come before the second write, which raises the same counter.
    EXPECT_EQ(calls, 0);
    const std::string text = writeDocumentSvg(d, &model, content);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(has(text, "      <g data-contenido=\"1\">\n        <path d=\"M0 0L1 1\"/>\n      </g>\n    </g>\n"));
}

TEST(SheetsSvgWriter, EveryElementParsesBack) {
    const Document d = richSheets();
    const std::string text = writeDocumentSvg(d);
    XmlNode root;
    ASSERT_TRUE(parseXml(text, root));
    std::vector<const XmlNode*> all;
    collect(root, all);
    int withId = 0;
    // An id repeated on an inner element of an object would raise this count too.
    for (const XmlNode* n : all) withId += xmlAttr(*n, "data-id") != nullptr;
    // Every object but the reference image carries its id.
    EXPECT_EQ(withId, int(d.objects.size()) - 1);
    const XmlNode* vp = nullptr;
    for (const XmlNode* n : all)
        if (xmlAttr(*n, "data-ventana")) vp = n;
    ASSERT_NE(vp, nullptr);
    // Parsing has already undone the XML escaping; the list escaping is undone second, the reverse
    // of writing. The bar in the first layer's name must not split it.
    EXPECT_EQ(splitEscapedList(*xmlAttr(*vp, "data-apagadas")),
              (std::vector<std::string>{"Muros|viejos", "Tabiques"}));
}
