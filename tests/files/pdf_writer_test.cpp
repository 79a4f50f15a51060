// The PDF writer of the sheets: numbers, text escaping, the drawing
// operators of one page, the reference images and the file's structure.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "files/file_numbers.h"
#include "files/pdf/pdf_page.h"
#include "files/pdf/pdf_writer.h"
#include "fresh_folder.h"
#include "pdf_fixtures.h"
#include "sheets_svg_fixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts from an empty string because appendNumber adds to whatever the string already holds, so
// the result is the number alone.
std::string num(double v, int decimals) {
    std::string s;
    appendNumber(s, v, decimals);
    return s;
}

// The context is left as constructed, with no image loader in it, so a test that reads the content
// stream this way sees reference images leave no trace.
std::string pageContent(const Document& d) {
    PdfPageContext ctx;
    return writePdfPage(d, ctx).content;
}

// The object bodies of a file by number, read through its xref table.
struct ParsedPdf {
    // Entry 0 of the table is skipped, so offsets[i] is the byte position of object i + 1.
    std::vector<size_t> offsets;
    size_t startxref = 0;
};

// Goes the way a PDF reader does, from the last startxref back to the table. When a marker isn't
// where it should be it returns what it has so far, leaving offsets empty, and the size check in
// the test then fails before any offset is used.
ParsedPdf parseXref(const std::string& pdf) {
    ParsedPdf p;
    const size_t sx = pdf.rfind("startxref\n");
    if (sx == std::string::npos) return p;
    // The 10 is the length of "startxref" and its line break, so the digits begin right there.
    std::from_chars(pdf.data() + sx + 10, pdf.data() + pdf.size(), p.startxref);
    size_t at = p.startxref;
    if (pdf.compare(at, 5, "xref\n") != 0) return p;
    at = pdf.find('\n', at + 5) + 1;  // "0 N"
    // Each xref entry takes exactly 20 bytes: ten digits of offset, a space, five of generation, a
    // space, the letter n or f, and a two-byte line end.
    at += 20;                          // the free entry
    // Byte 17 of an entry is its letter, so the walk ends at the first 20 bytes that aren't an
    // object in use, without trusting the count in the table's header.
    while (at + 20 <= pdf.size() && pdf[at + 17] == 'n') {
        size_t off = 0;
        std::from_chars(pdf.data() + at, pdf.data() + at + 10, off);
        p.offsets.push_back(off);
        at += 20;
    }
    return p;
}

}  // namespace

TEST(PdfNumbers, FixedDecimalsWithoutTrailingZeros) {
    // PDF has no exponent notation, so 1e20 is written out in full. A value that rounds to zero
    // loses its minus sign, and NaN and infinity become 0 so that the operator keeps its operand.
    // The sum 0.1 + 0.2 is really 0.30000000000000004 and must lose that tail at eight decimals.
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {{2.5, 3, "2.5"},  {2.0, 3, "2"},         {-0.0001, 3, "0"},  {0.3333333, 3, "0.333"},
                 {1e20, 3, "100000000000000000000"}, {-12.34567, 2, "-12.35"}, {NAN, 3, "0"}, {INFINITY, 8, "0"},
                 {0.1 + 0.2, 8, "0.3"}};
    for (const Case& c : cases) EXPECT_EQ(num(c.v, c.decimals), c.text) << c.v;
}

TEST(PdfText, WinAnsiEscapes) {
    // Parentheses delimit a PDF string, so they are escaped inside it. Signs beyond ASCII go out
    // as the octal of their Windows-1252 byte: ñ is 0xF1, hence 361.
    EXPECT_EQ(pdfEscapeText("A\u00f1o (2)"), "A\\361o \\(2\\)");
    // The euro sign and the trade mark are bytes 0x80 and 0x99, which differ from their Unicode
    // numbers, so they prove a real mapping and not a cut of the code point.
    EXPECT_EQ(pdfEscapeText("\u20ac \u2122 \\"), "\\200 \\231 \\\\");
    // A sign with no byte at all becomes a question mark, and a control character such as the tab
    // becomes octal.
    EXPECT_EQ(pdfEscapeText("\u2603\t"), "?\\011");
    // Signs outside Windows-1252 on the bytes it leaves unused (0x81, 0x8D,
    // 0x8F, 0x90, 0x9D), which both fonts' encoding names; ⌀ is set as Ø.
    EXPECT_EQ(pdfEscapeText("\u2212\u2264\u2265\u2260\u0394\u2206\u2300"),
              "\\201\\215\\217\\220\\235\\235\\330");
    const std::string pdf = writeAllSheetsPdf(plainSheets());
    // The list counts in decimal what the escapes above say in octal: 129 is \201, 141 is \215,
    // 143 is \217, 144 is \220 and 157 is \235. Both must change together, or the page shows
    // another glyph. The Greek capital delta and the increment sign share 157.
    const std::string encoding = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [129 "
                                 "/minus 141 /lessequal 143 /greaterequal 144 /notequal 157 /Delta] >>";
    EXPECT_NE(pdf.find("/BaseFont /Helvetica " + encoding), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold " + encoding), std::string::npos) << pdf;
}

// After the cm matrix all coordinates are in millimetres, 72 points to every 25.4 of them, and 1 J
// 1 j asks for round line ends and joins.
TEST(PdfPage, EmptySheetHasOnlyTheTransformAndCaps) {
    // The factor is the exact 72/25.4 to nine decimals, so that a page
    // printed at 100 % measures true.
    EXPECT_EQ(pageContent(plainSheets()), "2.834645669 0 0 2.834645669 0 0 cm\n1 J 1 j\n");
}

TEST(PdfPage, ArcsAreQuarterTurnBezierSpans) {
    // The number of spans is the sweep divided by a quarter turn and rounded up: 90.1° already
    // needs two, while a tiny sweep still gets one and isn't dropped.
    struct Case {
        double sweep;
        int spans;
    } cases[] = {{2 * kPi, 4}, {kPi / 2, 1}, {90.1 * kPi / 180, 2}, {1e-3, 1}};
    for (const Case& c : cases) {
        std::string out;
        Document d = plainSheets();
        PdfPainter p(d, out);
        // The two vectors are the radii at angle 0 and at a quarter turn. With true as the last
        // argument the path opens with its own move to the start point.
        p.arc({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 0, c.sweep, true);
        EXPECT_EQ(countOf(out, "c "), c.spans) << c.sweep;
        // Searching backwards from position 0 can only match at the very start, so this says that
        // the path doesn't begin with a curve.
        EXPECT_EQ(out.rfind("0 10 c ", 0), std::string::npos);
    }
    // A quarter of a circle of radius 10 ends at (0, 10) with the usual
    // control distance 4/3·tan(π/8)·10 = 5.523.
    std::string out;
    Document d = plainSheets();
    PdfPainter p(d, out);
    p.arc({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 0, kPi / 2, true);
    EXPECT_EQ(out, "10 0 m 10 5.523 5.523 10 0 10 c ");
}

TEST(PdfPage, DashPatternsScaleWithTheWeight) {
    // Dash lengths are multiples of the weight: type 1 is 8 and 5 times, so 0.18 gives 1.44 and
    // 0.9. A weight of 0.1 gives the same pair, because 0.18 is the least weight used for dashes.
    // Type 0 and the unknown type 7 both reset to a solid line, with an empty array.
    struct Case {
        int type;
        double weight;
        const char* text;
    } cases[] = {{1, 0.18, "[1.44 0.9 ] 0 d\n"}, {1, 0.1, "[1.44 0.9 ] 0 d\n"}, {2, 0.5, "[7 2 0.75 2 ] 0 d\n"},
                 {3, 0.25, "[0.3 1 ] 0 d\n"},    {0, 0.5, "[] 0 d\n"},           {7, 0.5, "[] 0 d\n"}};
    for (const Case& c : cases) {
        std::string out;
        Document d = plainSheets();
        PdfPainter p(d, out);
        p.dash(c.type, c.weight);
        EXPECT_EQ(out, c.text);
    }
}

TEST(PdfPage, SolidHatchTranslucencyStates) {
    // The opacity picks one of a few fixed graphics states. Zero and negative values don't make
    // the fill invisible: they share the state of 0.3. At 0.99 the hatch counts as opaque and no
    // state is set.
    struct Case {
        double opacity;
        const char* state;
    } cases[] = {{0.5, "/GS2 gs\n"}, {0, "/GS1 gs\n"}, {-1, "/GS1 gs\n"}, {0.3, "/GS1 gs\n"}, {0.7, "/GS3 gs\n"},
                 {0.99, nullptr}};
    for (const Case& c : cases) {
        Document d = plainSheets();
        Object h;
        h.annot = AnnotHatch;
        h.p1 = c.opacity;
        h.extras.edit().hatchLoops = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}};
        d.add(h);
        const std::string out = pageContent(d);
        EXPECT_EQ(countOf(out, " gs\n"), c.state ? 1 : 0) << c.opacity;
        if (c.state) {
            EXPECT_NE(out.find(c.state), std::string::npos) << c.opacity;
        }
        // The loop is closed and filled by the even-odd rule, whatever the opacity, so a loop
        // inside another would leave a hole.
        EXPECT_NE(out.find("h f*\n"), std::string::npos);
    }
}

TEST(PdfPage, TextLinesFollowEachOtherDownwards) {
    Document d = plainSheets();
    d.page.scale = 0.5;  // lines stay 1.6 heights apart on paper whatever the scale
    d.add(textObject({20, 100, 0}, "uno\ndos\ntres", 2.5));
    const std::string out = pageContent(d);
    // Only the anchor is scaled: (20, 100) at 0.5 lands on (10, 50). The step is 2.5 × 1.6 = 4,
    // which gives 50, 46 and 42.
    EXPECT_NE(out.find("1 0 0 1 10 50 Tm (uno)"), std::string::npos) << out;
    EXPECT_NE(out.find("1 0 0 1 10 46 Tm (dos)"), std::string::npos);
    EXPECT_NE(out.find("1 0 0 1 10 42 Tm (tres)"), std::string::npos);
    EXPECT_EQ(out.find("q\n"), std::string::npos);  // texts are not wrapped
}

// Objects are added in an order that differs from the expected one: the line of layer 1 first,
// then its hatch, then the line of layer 0. Drawing in the order of adding would therefore fail
// the comparisons.
TEST(PdfPage, LayersOrderHiddenAndConstruction) {
    Document d = plainSheets();
    Layer second;
    second.name = "B";
    d.layers.push_back(second);
    Layer off;
    off.visible = false;
    d.layers.push_back(off);
    Layer aux;
    aux.construction = true;
    d.layers.push_back(aux);

    Object a = lineObject({1, 1, 0}, {2, 1, 0});
    a.layer = 1;
    d.add(a);
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.p1 = 0.5;
    hatch.extras.edit().hatchLoops = {{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}};
    hatch.layer = 1;
    d.add(hatch);
    Object b = lineObject({5, 5, 0}, {6, 5, 0});
    d.add(b);
    // Layer 2 is switched off and layer 3 is for construction. Both lines have the same
    // coordinates, so one search below covers the two.
    for (int32_t layer : {2, 3}) {
        Object x = lineObject({70, 70, 0}, {71, 70, 0});
        x.layer = layer;
        d.add(x);
    }
    Object gone = lineObject({80, 80, 0}, {81, 80, 0});
    // This one sits on a visible layer, so only its own flag can keep it off the page.
    gone.hidden = true;
    d.add(gone);

    const std::string out = pageContent(d);
    const size_t first = out.find("5 5 m");
    const size_t fill = out.find("f*");
    const size_t later = out.find("1 1 m");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(fill, std::string::npos);
    ASSERT_NE(later, std::string::npos);
    EXPECT_LT(first, fill);  // layer 0 below layer 1
    EXPECT_LT(fill, later);  // the hatch of layer 1 below its lines
    EXPECT_EQ(out.find("70 70"), std::string::npos);
    EXPECT_EQ(out.find("80 80"), std::string::npos);
}

TEST(PdfPage, DimensionTakesItsLayersDash) {
    Document d = plainSheets();
    d.layers[0].lineType = 1;
    d.layers[0].lineWeight = 0.18;
    Object dim;
    dim.annot = AnnotDimension;
    // The first two points are the ones measured, which gives the text 100; the third places the
    // dimension line.
    dim.controlPoints = {{0, 0, 0}, {100, 0, 0}, {50, 10, 0}};
    // Type 0 on the object stands for the layer's type and not for a solid line, so the dashes of
    // type 1 must appear.
    dim.lineType = 0;
    d.add(dim);
    const std::string out = pageContent(d);
    // The line is drawn at 0.13, yet its dashes have the lengths that belong to a weight of 0.18.
    EXPECT_NE(out.find("0.13 w\n[1.44 0.9 ] 0 d\n"), std::string::npos) << out;
    EXPECT_NE(out.find("(100) Tj"), std::string::npos);
}

TEST(PdfPage, EveryObjectKindDraws) {
    // Drawn without an image loader, so every curve counted below comes from an object's own
    // geometry.
    const std::string out = pageContent(richSheets());
    // The circle of radius 15 and the ellipse give four spans each, the arc
    // of 270° three, the bulge polyline's quarter arc (bulge tan 22.5°) one,
    // the free curve through four points one span between each two of them;
    // nothing else on the sheet is curved.
    EXPECT_EQ(countOf(out, " c "), 4 + 4 + 3 + 1 + 3);
    EXPECT_NE(out.find("(Nota)"), std::string::npos);  // the leader's text
    EXPECT_NE(out.find("(segunda)"), std::string::npos);
    EXPECT_NE(out.find("(Dos)"), std::string::npos);
    EXPECT_NE(out.find("(l\\355neas)"), std::string::npos);
    EXPECT_EQ(out.find("ImA"), std::string::npos);  // no loader: no reference image
}

TEST(PdfImages, ResampleAveragesBoxesWithTruncation) {
    // Three RGBA pixels in a row. Red is 34 / 3 = 11.33 and becomes 11, blue is 61 / 3 = 20.33 and
    // becomes 20, alpha is 510 / 3 = 170. The transparent pixel's colour weighs as much as the
    // others.
    std::vector<uint8_t> px = {10, 20, 30, 255, 11, 21, 31, 255, 13, 22, 0, 0};
    int w = 3, h = 1;
    resampleImage(px, w, h, 1, 1);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(px, (std::vector<uint8_t>{11, 21, 20, 170}));

    // When the target is the present size, the pixels must come back untouched.
    std::vector<uint8_t> same = {1, 2, 3, 4, 5, 6, 7, 8};
    w = 2, h = 1;
    resampleImage(same, w, h, 2, 1);
    EXPECT_EQ(same, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Too few pixels for the stated size: nothing changes.
    std::vector<uint8_t> shortPx = {1, 2, 3};
    // w and h still say 2 × 1, which needs 8 bytes, and only 3 are there. The size must stay as it
    // was too, or it would no longer match the buffer.
    resampleImage(shortPx, w, h, 1, 1);
    EXPECT_EQ(w, 2);
}

TEST(PdfImages, LargeImageIsReducedOnceAndCached) {
    CountingLoader files;
    files.files["grande.png"] = flatPng(3000, 2000, 200, 100, 50);
    PdfImageLoader loader = files.loader();
    PdfImageCache cache;
    PdfImageReport report;
    const PdfImageEntry& e = pdfImageEntry("grande.png", loader, cache, &report);
    ASSERT_TRUE(e.valid);
    // Sides are truncated, not rounded: 2000 × 0.8165 is 1632.99 and gives 1632, which keeps the
    // product under the four million pixels.
    EXPECT_EQ(e.width, 2449);  // √(4e6 / 6e6) = 0.8165
    EXPECT_EQ(e.height, 1632);
    EXPECT_FALSE(e.hasAlpha);
    EXPECT_TRUE(e.alpha.empty());
    // The second request is answered from the cache, so neither the reads nor the report's counts
    // go up. The first entry is still used after it.
    pdfImageEntry("grande.png", loader, cache, &report);
    EXPECT_EQ(files.reads, 1);
    EXPECT_EQ(report.embedded, 1);
    EXPECT_EQ(report.reduced, 1);
    EXPECT_EQ(report.missing, 0);
    // The report counts bytes as they are stored in the file. With no alpha plane, the colour data
    // is all there is.
    EXPECT_EQ(report.compressedBytes, int64_t(e.rgb.size()));
}

TEST(PdfImages, FailuresCountOnceAsMissing) {
    CountingLoader files;
    // It starts with a true PNG signature, so the failure has to come from decoding and not from
    // recognising the type.
    files.files["roto.png"] = "\x89PNG\r\n\x1a\n not really";
    files.files["semi.png"] = flatPngAlpha(4, 4, 128);
    PdfImageLoader loader = files.loader();
    PdfImageCache cache;
    PdfImageReport report;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pdfImageEntry("falta.png", loader, cache, &report).valid);
        EXPECT_FALSE(pdfImageEntry("roto.png", loader, cache, &report).valid);
    }
    // Failures are cached like successes: six failed requests over two names count as two, and
    // neither name is read again.
    EXPECT_EQ(report.missing, 2);
    const PdfImageEntry& semi = pdfImageEntry("semi.png", loader, cache, &report);
    EXPECT_TRUE(semi.valid);
    EXPECT_TRUE(semi.hasAlpha);
    EXPECT_FALSE(semi.alpha.empty());
    EXPECT_EQ(files.reads, 3);
}

TEST(PdfFile, StructureOfAnEmptySheet) {
    Document d = plainSheets();
    d.page.paperWidth = 210;
    d.page.paperHeight = 297;
    const std::string pdf = writeAllSheetsPdf(d);
    // The four bytes above 127 in the second line are the customary mark that tells transfer tools
    // the file is binary.
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
    // A4 in points: 210 × 72 / 25.4 = 595.276 and 297 × 72 / 25.4 = 841.89.
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.276 841.89]"), std::string::npos);
    EXPECT_NE(pdf.find("7 0 obj\n<< /Type /Page "), std::string::npos);
    EXPECT_NE(pdf.find("/Kids [7 0 R] /Count 1"), std::string::npos);
    EXPECT_EQ(pdf.find("/XObject <<"), std::string::npos);
    ParsedPdf p = parseXref(pdf);
    ASSERT_EQ(p.offsets.size(), 8u);
    // The first offset is object 1, hence n + 1. The length compared is that of the digits plus
    // the six characters of " 0 obj".
    for (size_t n = 0; n < p.offsets.size(); ++n)
        EXPECT_EQ(pdf.compare(p.offsets[n], std::to_string(n + 1).size() + 6, std::to_string(n + 1) + " 0 obj"), 0);
    EXPECT_EQ(pdf.compare(p.startxref, 4, "xref"), 0);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST(PdfFile, PagesFollowTheSheets) {
    Document d = plainSheets();
    d.add(textObject({10, 10, 0}, "primera", 3));
    // The new sheet becomes the active one, so the text and the paper size set after each call
    // belong to it.
    d.addPage("Segunda");
    d.add(textObject({10, 10, 0}, "segunda", 3));
    d.addPage("Tercera");
    d.page.paperWidth = 297;
    d.page.paperHeight = 210;
    // Sheets count from 0, so this is the second. Writing them all must still begin with the
    // first.
    d.setActivePage(1);
    const std::string all = writeAllSheetsPdf(d);
    EXPECT_NE(all.find("/Count 3"), std::string::npos);
    EXPECT_LT(all.find("(primera)"), all.find("(segunda)"));
    EXPECT_NE(all.find("/MediaBox [0 0 841.89 595.276]"), std::string::npos);
    // With true only the active sheet is written.
    const std::string one = writeSheetsPdfPlain(d, true);
    EXPECT_NE(one.find("/Count 1"), std::string::npos);
    EXPECT_NE(one.find("(segunda)"), std::string::npos);
    EXPECT_EQ(one.find("(primera)"), std::string::npos);
}

TEST(PdfFile, ReferenceImagesSharedAndTranslucent) {
    CountingLoader files;
    files.files["foto.png"] = flatPng(8, 8, 255, 0, 0);
    Document d = plainSheets();
    Plane frame;
    d.add(makeImageObject("foto.png", frame, 40, 30, 1.0 / 3, 0));
    frame.origin = {100, 0, 0};
    d.add(makeImageObject("foto.png", frame, 40, 30, 0.4, 0));
    d.add(makeImageObject("falta.png", frame, 40, 30, 1, 0));
    d.addPage("Otra");
    d.add(makeImageObject("foto.png", frame, 40, 30, 1, 0));
    // Filled with fives beforehand to show that the writer starts the counts afresh and doesn't
    // add to what the caller left.
    PdfImageReport report{5, 5, 5, 5};
    const std::string pdf = writeSheetsPdfWithImages(d, false, files.loader(), &report);
    EXPECT_EQ(files.reads, 2);  // foto.png once, falta.png once
    EXPECT_EQ(report.embedded, 1);
    EXPECT_EQ(report.missing, 1);
    EXPECT_EQ(report.reduced, 0);
    // Three placements over two sheets use one name, since they show the same file. The missing
    // image takes no number, so ImA1 never appears.
    EXPECT_EQ(countOf(pdf, "/ImA0 Do"), 3);
    EXPECT_EQ(countOf(pdf, "/ImA1"), 0);
    // Each translucency in use gets its own state, with the opacity cut to three decimals.
    EXPECT_NE(pdf.find("/GSA0 << /Type /ExtGState /ca 0.333 >>"), std::string::npos);
    EXPECT_NE(pdf.find("/GSA1 << /Type /ExtGState /ca 0.4 >>"), std::string::npos);
    EXPECT_EQ(countOf(pdf, "/Subtype /Image"), 2);  // repeated on each page that uses it
    EXPECT_EQ(pdf.find("/SMask"), std::string::npos);
    // Without a loader nothing of them is written.
    EXPECT_EQ(writeAllSheetsPdf(d).find("/ImA"), std::string::npos);
}

TEST(PdfFile, ImageLoaderReadsInsideTheProjectFolderOnly) {
    FreshFolder dir;
    ASSERT_FALSE(dir.path().empty());
    {
        std::string png = flatPng(2, 2, 1, 2, 3);
        FILE* f = std::fopen(dir.file("p.png").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(png.data(), 1, png.size(), f);
        // Closing flushes what fwrite may still hold in its buffer, so the loader finds the whole
        // file.
        std::fclose(f);
    }
    PdfImageLoader load = pdfImageLoader(dir.path());
    std::string bytes;
    EXPECT_TRUE(load("p.png", bytes));
    EXPECT_FALSE(load("../p.png", bytes));
    // This file exists on the usual Unix systems, so the refusal can't be put down to a file that
    // isn't there.
    EXPECT_FALSE(load("/etc/passwd", bytes));
    EXPECT_FALSE(load("http://x/p.png", bytes));
}

// A template's text marked bold is set in Helvetica-Bold (/F2), the others
// in Helvetica (/F1), each line of it.
TEST(PdfPage, ABoldTextIsSetInTheBoldFace) {
    Document d = plainSheets();
    d.add(textObject({10, 100, 0}, "normal", 2.5));
    Object bold = textObject({10, 50, 0}, "uno\ndos", 2.5);
    // On a text p1 is the mark for bold; on a hatch the same field is the opacity.
    bold.p1 = 1;
    d.add(bold);
    const std::string out = pageContent(d);
    EXPECT_NE(out.find("BT /F1 2.5 Tf 1 0 0 1 10 100 Tm (normal)"), std::string::npos) << out;
    EXPECT_NE(out.find("BT /F2 2.5 Tf 1 0 0 1 10 50 Tm (uno)"), std::string::npos) << out;
    EXPECT_NE(out.find("BT /F2 2.5 Tf 1 0 0 1 10 46 Tm (dos)"), std::string::npos) << out;
}
