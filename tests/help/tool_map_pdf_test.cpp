// The tool map's PDF writer: the file's frame (objects, offsets, trailer),
// the page sizes, the operators of texts, rules and icons, and the one-byte
// text encoding. Numbers are worked out by hand at 72 / 25.4 points per mm.
#include <gtest/gtest.h>

#include "help/tool_map_pdf.h"
#include "tool_map_fixtures.h"

namespace {

// This text colour turns up in the expected operators as 0.118 0.125 0.149. No date is set, so the
// footer ends after the map's title.
ToolMapStyle lightStyle() {
    ToolMapStyle s;
    s.text = {30, 32, 38};
    s.version = "0.8";
    return s;
}

// A provider that knows one icon, number 7: a disc at alpha 128 and a line.
IconProvider oneIcon() {
    return [](int icon, std::vector<mapa::IconPrim>& out) {
        // The vector is emptied before the icon number is checked, so a refused icon cannot hand
        // back primitives from an earlier call.
        out.clear();
        if (icon != 7) return false;
        mapa::IconPrim disc;
        disc.kind = 'D';
        disc.x0 = 12;
        disc.y0 = 12;
        disc.radius = 4;
        disc.alpha = 128;
        mapa::IconPrim line;
        line.kind = 'L';
        line.x0 = 2;
        line.y0 = 3;
        line.x1 = 22;
        line.y1 = 21;
        line.width = 1.5f;
        out = {disc, line};
        return true;
    };
}

// Without aliases, and with 3 for no space tag, the cell holds just its icon and name, which keeps
// the expected page content small.
ToolMap oneTool(int icon) { return checkToolMap({mapEntry("Uno", 0, "", 3, icon)}, {"Curvas"}); }

// Takes the first occurrence of the opening text and the first closing text after it. If either is
// missing the result is empty, the same as for an empty match, so the caller's comparison has to
// tell the two apart.
std::string between(const std::string& s, const std::string& from, const std::string& to) {
    const size_t a = s.find(from);
    if (a == std::string::npos) return "";
    const size_t b = s.find(to, a + from.size());
    return b == std::string::npos ? "" : s.substr(a + from.size(), b - a - from.size());
}

}  // namespace

TEST(ToolMapPdf, PageSizesInPoints) {
    const struct {
        double w, h;
        const char* box;
    } cases[] = {{420, 297, "/MediaBox [0 0 1190.551 841.89]"},
                 {297, 210, "/MediaBox [0 0 841.89 595.276]"},
                 {420, 0, "/MediaBox [0 0 1190.551 127.559]"}};  // the empty sheet is 45 mm
    for (const auto& c : cases) {
        int pages = 0;
        // The page count comes back through an optional last argument, which several tests leave
        // out. The empty braces stand for a map drawn without an icon provider.
        const std::string pdf = toolMapPdf(ToolMap{}, {}, lightStyle(), c.w, c.h, &pages);
        EXPECT_NE(pdf.find(c.box), std::string::npos) << c.box;
        EXPECT_EQ(pages, 1);
    }
}

TEST(ToolMapPdf, OnePageFileFrame) {
    const std::string pdf = toolMapPdf(ToolMap{}, {}, lightStyle(), 420, 297);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the file begins with this text.
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n", 0), 0u);
    // Objects have fixed numbers: 1 is the catalog, 2 the page tree, 3 and 4 the fonts, then 5 and
    // 6 the first page and its content.
    EXPECT_NE(pdf.find("2 0 obj\n<< /Type /Pages /Kids [5 0 R ] /Count 1 >>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica /Encoding /WinAnsiEncoding"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding"), std::string::npos);
    EXPECT_NE(pdf.find("/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents 6 0 R >>"), std::string::npos);
    // Seven entries, each the offset of its object's number.
    const size_t xref = pdf.find("xref\n0 7\n0000000000 65535 f \n");
    ASSERT_NE(xref, std::string::npos);
    for (int i = 1; i <= 6; ++i) {
        // The heading "xref\n0 7\n" is 9 bytes and each entry exactly 20. Entry 0 is the free one,
        // so object 1 is found at xref + 29. A changed line ending would shift every later entry.
        const size_t entry = xref + 9 + 20 * size_t(i);
        const size_t offset = std::stoul(pdf.substr(entry, 10));
        EXPECT_EQ(pdf.substr(entry + 10, 10), " 00000 n \n");
        // The extra 7 is the length of " 0 obj\n". Comparing at the stored offset proves that the
        // entry points to the first digit of the object's number.
        EXPECT_EQ(pdf.compare(offset, std::to_string(i).size() + 7, std::to_string(i) + " 0 obj\n"), 0) << i;
    }
    EXPECT_NE(pdf.find("trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n"),
              std::string::npos);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    // The stream's length counts its bytes up to "endstream".
    const std::string length = between(pdf, "<< /Length ", " >>\nstream\n");
    // With a single page there is a single stream, so the first match is the right one. The
    // newline before "endstream" counts towards the length.
    const std::string content = between(pdf, ">>\nstream\n", "endstream");
    EXPECT_EQ(std::to_string(content.size()), length);
    EXPECT_EQ(content.back(), '\n');
}

TEST(ToolMapPdf, PagesAreNumberedInPairs) {
    int pages = 0;
    const std::string pdf = toolMapPdf(plainSection(36), {}, lightStyle(), 297, 210, &pages);
    ASSERT_EQ(pages, 2);
    // Each page is followed by its content, so page objects go up by two: 5 and 7, with contents
    // in 6 and 8. The table then needs nine entries, the free one included.
    EXPECT_NE(pdf.find("/Kids [5 0 R 7 0 R ] /Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("/Contents 8 0 R"), std::string::npos);
    EXPECT_NE(pdf.find("xref\n0 9\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Size 9 "), std::string::npos);
    // The page number ends at 283 mm: 13 regular characters of 2.8 mm
    // start 18.928 mm before it.
    EXPECT_NE(pdf.find("BT /F1 7.937 Tf 748.551 9.921 Td (p\xe1gina 1 de 2) Tj ET\n"), std::string::npos);
}

TEST(ToolMapPdf, TextsAndRulesInTheirRoles) {
    ToolMapStyle style = lightStyle();
    style.accent = {255, 0, 51};
    style.muted = {0, 255, 0};
    const std::string pdf = toolMapPdf(oneTool(1), {}, style, 420, 297);
    // PDF measures y upwards from the bottom edge. The title's baseline at 22 mm becomes 297 - 22
    // = 275 mm, or 779.528 points, and its 9 mm size becomes 25.512.
    EXPECT_NE(pdf.find("0.118 0.125 0.149 rg\nBT /F2 25.512 Tf 39.685 779.528 Td (Mapa de herramientas de Fendro) "
                       "Tj ET\n"),
              std::string::npos);
    // The section title in the accent colour, its rule 0.25 mm wide at 43 mm.
    EXPECT_NE(pdf.find("1 0 0.2 rg\nBT /F2 14.74 Tf 39.685 725.669 Td (Curvas) Tj ET\n"), std::string::npos);
    EXPECT_NE(pdf.find("1 0 0.2 RG\n0.709 w 39.685 720 m 1150.866 720 l S\n"), std::string::npos);
    // The footer in the muted colour.
    EXPECT_NE(pdf.find("0 1 0 RG\n0.709 w 39.685 22.677 m"), std::string::npos);
    // A filled rectangle appears only when the paper is painted, and this style does not ask for
    // it.
    EXPECT_EQ(pdf.find(" re f\n"), std::string::npos);
}

TEST(ToolMapPdf, IconsAreBlendedVectorsInTheirSquare) {
    const std::string pdf = toolMapPdf(oneTool(7), oneIcon(), lightStyle(), 420, 297);
    // 11 mm over 24 units, top-left at (14, 46.5) mm, y flipped.
    EXPECT_NE(pdf.find("q 1.299 0 0 -1.299 39.685 710.079 cm\n1 J 1 j\n"
                       "0.557 0.561 0.573 rg\n16 12 m 16 14.209 14.209 16 12 16 c 9.791 16 8 14.209 8 12 c "
                       "8 9.791 9.791 8 12 8 c 14.209 8 16 9.791 16 12 c f\n"
                       "0.118 0.125 0.149 RG\n1.5 w 2 3 m 22 21 l S\nQ\n"),
              std::string::npos)
        << pdf;
}

TEST(ToolMapPdf, PaintedPaperBlendsTheIconsAgainstIt) {
    ToolMapStyle style = lightStyle();
    style.paper = {40, 44, 52};
    style.text = {230, 230, 230};
    // Not painted: no background and the icons blend against white.
    std::string pdf = toolMapPdf(oneTool(7), oneIcon(), style, 420, 297);
    EXPECT_EQ(pdf.find(" re f\n"), std::string::npos);
    EXPECT_NE(pdf.find("0.949 0.949 0.949 rg\n16 12 m"), std::string::npos);  // 242
    style.paintPaper = true;
    pdf = toolMapPdf(oneTool(7), oneIcon(), style, 420, 297);
    const std::string content = between(pdf, ">>\nstream\n", "endstream");
    // The background has to be the first thing in the stream, since later operators paint over
    // earlier ones and it would otherwise hide the texts.
    EXPECT_EQ(content.rfind("0.157 0.173 0.204 rg\n0 0 1190.551 841.89 re f\n", 0), 0u);
    // (230 × 128 + 40 × 127) / 255, and so on: 135, 137, 141.
    EXPECT_NE(pdf.find("0.529 0.537 0.553 rg\n16 12 m"), std::string::npos);
}

TEST(ToolMapPdf, UnknownIconsLeaveNoTrace) {
    // An absent provider and one that answers false must give the same result. Neither may leave
    // an empty save-and-scale block behind.
    for (const IconProvider& icons : {IconProvider{}, oneIcon()}) {
        const std::string pdf = toolMapPdf(oneTool(8), icons, lightStyle(), 420, 297);
        EXPECT_EQ(pdf.find("q "), std::string::npos);
        EXPECT_EQ(pdf.find(" cm\n"), std::string::npos);
    }
}

TEST(ToolMapPdf, EllipsesAndTrianglesInIconUnits) {
    // This provider ignores the icon number and replaces the whole vector, so no clearing is
    // needed first.
    const IconProvider shapes = [](int, std::vector<mapa::IconPrim>& out) {
        mapa::IconPrim e;
        e.kind = 'E';
        e.x0 = 10;
        e.y0 = 5;
        // For an ellipse x1 and y1 are radii, not a second point: the curve runs from 10 - 2 to 10
        // + 2 and from 5 - 1 to 5 + 1.
        e.x1 = 2;
        e.y1 = 1;
        mapa::IconPrim t;
        t.kind = 'T';
        t.x0 = 1;
        t.x1 = 2;
        t.y1 = 0.5f;
        t.x2 = 3;
        t.y2 = 4;
        mapa::IconPrim odd;
        // No drawing exists for this kind. The triangle's fill is directly followed by Q in the
        // expected text, which shows that the primitive is skipped without any output.
        odd.kind = 'Z';
        out = {e, t, odd};
        return true;
    };
    const std::string pdf = toolMapPdf(oneTool(3), shapes, lightStyle(), 420, 297);
    EXPECT_NE(pdf.find("rg\n12 5 m 12 5.552 11.105 6 10 6 c 8.895 6 8 5.552 8 5 c 8 4.448 8.895 4 10 4 c 11.105 4 "
                       "12 4.448 12 5 c f\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("rg\n1 0 m 2 0.5 l 3 4 l f\nQ\n"), std::string::npos);
}

TEST(PdfColorOp, ComponentsOverTwoFiftyFive) {
    // The flag chooses the operator: false gives rg, the fill colour, and true gives RG, the
    // stroke colour. PDF keeps the two apart, so a mix-up would recolour the wrong shapes.
    EXPECT_EQ(pdfColorOp({30, 32, 38}, false), "0.118 0.125 0.149 rg\n");
    EXPECT_EQ(pdfColorOp({255, 0, 128}, true), "1 0 0.502 RG\n");
}

TEST(AddPdfObject, RecordsItsOffset) {
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    addPdfObject(out, offsets, 3, "<< >>");
    // The offset is stored under the object's own number, so adding object 3 first stretches the
    // vector to indices 0 to 3. The value 9 is the length of the header already written.
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_EQ(offsets[3], 9u);
    EXPECT_EQ(out, "%PDF-1.4\n3 0 obj\n<< >>\nendobj\n");
}

TEST(EncodeMapPdfText, WinAnsiBytes) {
    // Brackets and backslashes are escaped because they delimit or escape PDF strings. Control
    // characters and sequences cut off at the end become blanks, while characters outside the
    // encoding become "?". Some literals are split in two because a hex escape would otherwise
    // swallow a following letter such as A or b.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Línea (a) \\b", "L\xednea \\(a\\) \\\\b"},
        {"«A» · ñ", "\xab" "A\xbb \xb7 \xf1"},
        {"a—b–c…€", "a\x97" "b\x96" "c\x85\x80"},
        {"x ≥ 1", "x ? 1"},
        {"tab\there\n", "tab here "},
        {"\xc2\x80\xc2\x9f", "??"},          // U+0080 … U+009F
        {"\x7f", "?"},
        {"ok\xc3", "ok "},                    // cut short at the end
        {"ok\xe2\x80", "ok "},
        {"\xa9" "c", "\xa9" "c"},             // a stray continuation byte
        {"\xc3" "A", "?A"},                   // a lead without its continuation
        {"\xff", "?"},
        {"\xf0\x9f\x98\x80!", "?!"},          // beyond the basic plane
        {"\xc0\xa8", "\\("},                  // an overlong "(" is still escaped
    };
    // The overlong pair C0 A8 decodes to 0x28, an opening bracket. Escaping must therefore follow
    // decoding, or that bracket would go out bare and upset the string's nesting.
    for (const auto& [in, out] : cases) EXPECT_EQ(encodeMapPdfText(in), out) << in;
}
