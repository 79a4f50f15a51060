// The sheets SVG file and template files against real readers: xmllint finds
// them well-formed and rsvg-convert renders them at their size in
// millimetres (96 pixels per inch).
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/test_support.h"
#include "image_fixtures.h"
#include "files/sheet_template.h"
#include "sheets_svg_fixtures.h"
#include "files/svg/sheets_svg_writer.h"
#include "platform/files.h"

namespace {

// Width and height of a PNG file from its header; 0, 0 when it is none.
std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
    // The bytes checked are the "PNG" after the signature's first byte; width and height are
    // big-endian at 16 and 20, so 24 bytes are the least that hold both.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto big = [&](size_t at) {
        // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
        // otherwise set all the higher bits.
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    return {big(16), big(20)};
}

// Rounded to the nearest pixel: 420 mm gives 1587.4, so 1587, and 297 mm gives 1122.5, so 1123.
uint32_t pixels(double mm) { return uint32_t(std::lround(mm / 25.4 * 96)); }

// Checks one SVG text with both tools; the rendered size must match.
void checkWithRealReaders(const std::string& svg, double widthMm, double heightMm) {
    TempDir dir;
    const std::string path = dir.file("dibujo.svg"), png = dir.file("dibujo.png");
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(writeFileAtomic(path, svg));
    std::string out;
    // EXPECT, so a drawing xmllint rejects is still rendered and both results are reported.
    EXPECT_EQ(runShell("xmllint --noout '" + path + "' 2>&1", &out), 0) << out;
    ASSERT_EQ(runShell("rsvg-convert -o '" + png + "' '" + path + "' 2>&1", &out), 0) << out;
    auto [w, h] = pngSize(slurp(png));
    EXPECT_NEAR(double(w), pixels(widthMm), 1.0);
    EXPECT_NEAR(double(h), pixels(heightMm), 1.0);
}

}  // namespace

TEST(SheetsSvgInterop, OneSheetWithEveryKindOfObject) {
    Document d = richSheets();
    // Markup characters, a control byte, a byte that is not UTF-8 and a key with a blank: written
    // raw, several of these would make the XML malformed.
    d.page.sheetTemplate.name = "A3 <horizontal> & \"cajet\u00edn\"";
    d.page.sheetTemplate.width = 420;
    d.page.sheetTemplate.height = 297;
    d.page.sheetTemplate.texts.push_back({10, 10, 3, true, 0, 0, 0, "{TITULO} \x02"});
    d.page.sheetTemplate.images.push_back({300, 10, 40, 20, makePng(1, 1, 8, 2, std::string(3, '\x7f')), 15});
    d.page.fields = {{"TITULO", "Casa <\"ca\u00f1a\"> \xff"}, {"BAD KEY", "x"}};
    checkWithRealReaders(writeDocumentSvg(d), 420, 297);
}

TEST(SheetsSvgInterop, SeveralSheetsWithTheModelPicture) {
    Document d = richSheets();
    d.addPage("Segunda");
    d.page.paperWidth = 297;
    d.page.paperHeight = 210;
    d.add(textObject({10, 10, 0}, "Hoja 2", 5));
    Document model;
    // Stands in for the real projection, so an empty model will do. The line's y of 200 is paper
    // height 297 − 200 = 97, inside the window's 20 to 120.
    SvgViewportContent content = [](SvgWriteContext& ctx, const Object&) {
        *ctx.out += "        <path stroke=\"#222222\" stroke-width=\"0.35\" d=\"M230 200L390 200\"/>\n";
    };
    // The sheets lie side by side: 737 − 297 leaves 440 for the first sheet and the gap, and the
    // taller sheet sets the height.
    checkWithRealReaders(writeDocumentSvg(d, &model, content), 737, 297);
}

TEST(SheetsSvgInterop, TemplateFile) {
    SheetTemplate t;
    t.name = "A0 vertical";
    t.width = 841;
    // A fractional height: 1188.6 mm is 4492.3 pixels.
    t.height = 1188.6;
    t.rects.push_back({10, 10, 821, 1168.6, 0, 0, 0});
    t.polygons.push_back({{{0, 0}, {10, 0}, {10, 10}}, 200, 0, 0});
    t.lines.push_back({0, 0, 841, 1188.6, 0.5, 0, 0, 255});
    t.texts.push_back({20, 20, 5, false, 0, 0, 0, "{FECHA} & {ESCALA}"});
    checkWithRealReaders(writeTemplateFile(t), 841, 1188.6);
}
