/*
 * Builds sheet templates in memory, writes them as SVG and reads them back, and also reads SVG
 * text written by hand. A template measures y upwards from the bottom edge and SVG downwards from
 * the top, so writing and reading each turn the heights over, and most numbers expected here
 * follow from that. The same group goes into a template's own file with its field marks intact,
 * and into a sheet with the marks filled in.
 */
#include "files/sheet_template.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace {

// The accented name makes each round trip also prove that UTF-8 survives.
SheetTemplate a3() {
    SheetTemplate t;
    t.name = "Cajet\u00edn";
    t.width = 420;
    t.height = 297;
    return t;
}

}  // namespace

TEST(SheetTemplate, RectangleRoundTrips) {
    SheetTemplate t = a3();
    // The margins are equal, so the turned y is again 10: 297 − 10 − 277.
    t.rects.push_back({10, 10, 400, 277, 0, 0, 0});
    const std::string file = writeTemplateFile(t);
    EXPECT_NE(file.find("<rect x=\"10\" y=\"10\" width=\"400\" height=\"277\" fill=\"#000000\" stroke=\"none\"/>"),
              std::string::npos)
        << file;
    SheetTemplate back;
    ASSERT_TRUE(readTemplateFile(file, back));
    EXPECT_EQ(back.name, t.name);
    EXPECT_EQ(back.width, 420);
    EXPECT_EQ(back.height, 297);
    ASSERT_EQ(back.rects.size(), 1u);
    EXPECT_EQ(back.rects[0].x, 10);
    EXPECT_EQ(back.rects[0].y, 10);
    EXPECT_EQ(back.rects[0].width, 400);
    EXPECT_EQ(back.rects[0].height, 277);
}

TEST(SheetTemplate, NumbersKeepTheirPrecisionOnA0) {
    SheetTemplate t = a3();
    t.width = 841;
    t.height = 1189;
    // Heights are turned over on 1189: 0.1234567 becomes 1188.8765, with four decimals kept, and
    // 5e-10 becomes a plain 1189. Six significant digits would have given 1188.88.
    t.lines.push_back({1188.6, 0.1234567, 123.456, 5e-10, 0.35, 1, 2, 3});
    std::string out;
    writeTemplateGroup(out, PageInfo{}, t, false);
    EXPECT_NE(out.find("x1=\"1188.6\" y1=\"1188.8765\" x2=\"123.456\" y2=\"1189\" stroke=\"#010203\" "
                       "stroke-width=\"0.35\" stroke-linecap=\"square\""),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("e+"), std::string::npos);
}

TEST(SheetTemplate, FieldsAreFilledOnlyInTheSheetsFile) {
    SheetTemplate t = a3();
    t.texts.push_back({20, 15, 5, true, 0, 0, 0, "{TITULO}"});
    PageInfo page;
    // Field names become part of attribute names, so one with a space or a quote is left out,
    // while OK_2 passes. Quotes and ampersands in the value are escaped.
    page.fields = {{"TITULO", "Casa & \"jard\u00edn\""}, {"MAL KEY", "x"}, {"A\"=", "y"}, {"OK_2", "z"}};
    std::string filled;
    writeTemplateGroup(filled, page, t, true);
    EXPECT_NE(filled.find(" data-campo-TITULO=\"Casa &amp; &quot;jard\u00edn&quot;\""), std::string::npos) << filled;
    EXPECT_NE(filled.find(" data-campo-OK_2=\"z\""), std::string::npos);
    EXPECT_EQ(filled.find("MAL"), std::string::npos);
    EXPECT_EQ(filled.find("data-campo-A"), std::string::npos);
    // data-t keeps the mark as typed and the element's content shows the filled value.
    EXPECT_NE(filled.find("font-weight=\"bold\" fill=\"#000000\" stroke=\"none\" data-t=\"{TITULO}\">Casa &amp; "
                          "&quot;jard\u00edn&quot;</text>"),
              std::string::npos)
        << filled;
    XmlNode root;
    SheetTemplate back;
    ASSERT_TRUE(parseXml(filled, root));
    // Reading prefers data-t to the visible text, so a template taken from a filled sheet gets its
    // mark back and not the value.
    readTemplateGroup(root.children[0], back);
    ASSERT_EQ(back.texts.size(), 1u);
    EXPECT_EQ(back.texts[0].text, "{TITULO}");
    EXPECT_TRUE(back.texts[0].bold);
    EXPECT_EQ(back.texts[0].y, 15);

    const std::string file = writeTemplateFile(t);
    EXPECT_NE(file.find("data-t=\"{TITULO}\">{TITULO}</text>"), std::string::npos);
    EXPECT_EQ(file.find("data-campo"), std::string::npos);
}

TEST(SheetTemplate, ReadsForeignAndDamagedElements) {
    // Single quotes, absent attributes and unknown elements: what lacks a value gets a default,
    // and what can't be used is passed over without refusing the file.
    const std::string text =
        "<svg><g data-plantilla='T' data-w='100' data-h='50'>"
        "<text x='5' y='10'>Hola</text>"
        "<line x1='0' y1='0' x2='10' y2='0'/>"
        "<rect width='4' height='2' fill='none'/>"
        "<polygon points='0,0 10,0'/>"
        "<polygon points='0,0 10,0 10,10 5' fill='#ff0000'/>"
        "<image x='10' y='20' width='20' height='10' transform='rotate(30 50 40)' href='data:image/png;base64,iVBORw0KGgo='/>"
        "<image width='20' height='10' href='foto.png'/>"
        "<circle r='5'/></g></svg>";
    SheetTemplate t;
    ASSERT_TRUE(readTemplateFile(text, t));
    ASSERT_EQ(t.texts.size(), 1u);
    EXPECT_EQ(t.texts[0].text, "Hola");
    EXPECT_EQ(t.texts[0].size, 2.5);
    // The baseline is 10 below the top of a sheet 50 high, so 40 above its bottom.
    EXPECT_EQ(t.texts[0].y, 40);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0].width, 0.25);
    EXPECT_EQ(t.lines[0].y1, 50);
    ASSERT_EQ(t.rects.size(), 1u);
    // A fill of none still gives a black rectangle.
    EXPECT_EQ(t.rects[0].r, 0);
    EXPECT_EQ(t.rects[0].y, 48);
    ASSERT_EQ(t.polygons.size(), 1u);
    // The polygon with two points is dropped. In the other, the lone 5 has no partner and is
    // ignored.
    EXPECT_EQ(t.polygons[0].points.size(), 3u);
    EXPECT_EQ(t.polygons[0].r, 255);
    EXPECT_EQ(t.polygons[0].points[2].y, 40);
    // Only the image with embedded data is kept; the one that names a file is not.
    ASSERT_EQ(t.images.size(), 1u);
    // The angle changes sign along with the direction of y.
    EXPECT_EQ(t.images[0].rotation, -30);
    EXPECT_EQ(t.images[0].data, std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(t.images[0].y, 20);

    std::string out;
    writeTemplateGroup(out, PageInfo{}, t, false);
    // The centre of rotation in the source isn't kept: the turn is written about the image's own
    // middle, (10 + 20 / 2, 20 + 10 / 2).
    EXPECT_NE(out.find("transform=\"rotate(30 20 25)\""), std::string::npos) << out;
}

TEST(SheetTemplate, ImagesRoundTripAsBase64) {
    SheetTemplate t = a3();
    // The length is given because the pixel contains zero bytes, at which a plain literal would
    // end.
    const std::string png = makePng(1, 1, 8, 2, std::string("\xff\x00\x00", 3));
    t.images.push_back({30, 40, 25, 12.5, png, 0});
    const std::string file = writeTemplateFile(t);
    EXPECT_NE(file.find("xlink:href=\"data:image/png;base64,"), std::string::npos);
    // An image that isn't turned gets no transform attribute.
    EXPECT_EQ(file.find("transform"), std::string::npos);
    SheetTemplate back;
    ASSERT_TRUE(readTemplateFile(file, back));
    ASSERT_EQ(back.images.size(), 1u);
    EXPECT_EQ(back.images[0].data, png);
    EXPECT_EQ(back.images[0].x, 30);
    EXPECT_EQ(back.images[0].y, 40);
    EXPECT_EQ(back.images[0].height, 12.5);
}

TEST(SheetTemplate, RefusesUnusableFiles) {
    SheetTemplate t;
    EXPECT_FALSE(readTemplateFile("no es xml", t));
    EXPECT_FALSE(readTemplateFile("<svg><g/></svg>", t));
    // The first group with the attribute decides: its empty name refuses the file, though the
    // second would do.
    EXPECT_FALSE(readTemplateFile("<svg><g data-plantilla='' data-w='10' data-h='10'/>"
                                  "<g data-plantilla='B' data-w='10' data-h='10'/></svg>",
                                  t));
    EXPECT_FALSE(readTemplateFile("<svg><g data-plantilla='A' data-w='0' data-h='10'/></svg>", t));
    // The group may lie deeper than the root's own children.
    EXPECT_TRUE(readTemplateFile("<svg><g><g data-plantilla='A' data-w='10' data-h='10'/></g></svg>", t));
    EXPECT_EQ(t.name, "A");
}
