// The sheets PDF against real readers: qpdf checks the structure, pdfinfo
// reads the page count and version, pdftotext the texts, pdfimages the
// embedded pictures, and pdftoppm renders a sheet that rsvg-convert renders
// from the SVG writer's file for comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "../platform/test_support.h"
#include "files/image_probe.h"
#include "files/pdf/pdf_writer.h"
#include "model/dimension.h"
#include "files/svg/sheets_svg_writer.h"
#include "pdf_fixtures.h"
#include "sheets/viewport_titles.h"
#include "platform/files.h"
#include "sheets_svg_fixtures.h"

namespace {

std::string saved(TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    return path;
}

void expectQpdfAccepts(const std::string& path) {
    std::string out;
    EXPECT_EQ(runShell("qpdf --check '" + path + "' 2>&1", &out), 0) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

// pdfinfo's report with every run of blanks made one, so fields read
// "Pages: 1" whatever the column width of the installed version.
std::string pdfInfo(const std::string& path) {
    std::string info, flat;
    EXPECT_EQ(runShell("pdfinfo '" + path + "' 2>&1", &info), 0) << info;
    for (char c : info)
        if (c != ' ' || flat.empty() || flat.back() != ' ') flat += c;
    return flat;
}

}  // namespace

TEST(PdfInterop, EmptyA4Portrait) {
    TempDir dir;
    Document d = plainSheets();
    d.page.paperWidth = 210;
    d.page.paperHeight = 297;
    const std::string path = saved(dir, "vacia.pdf", writeAllSheetsPdf(d));
    expectQpdfAccepts(path);
    const std::string info = pdfInfo(path);
    EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version: 1.4"), std::string::npos) << info;
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
}

TEST(PdfInterop, ThreeSheetsWithTextsComeBack) {
    TempDir dir;
    Document d = richSheets();
    d.add(textObject({30, 280, 0}, "A\u00f1o (2) \u20ac", 5));
    d.addPage("Dos");
    d.addPage("Tres");
    const std::string path = saved(dir, "tres.pdf", writeAllSheetsPdf(d));
    expectQpdfAccepts(path);
    const std::string info = pdfInfo(path);
    EXPECT_NE(info.find("Pages: 3\n"), std::string::npos) << info;
    std::string text;
    ASSERT_EQ(runShell("pdftotext -enc UTF-8 '" + path + "' - 2>&1", &text), 0) << text;
    EXPECT_NE(text.find("A\u00f1o (2) \u20ac"), std::string::npos) << text;
}

TEST(PdfInterop, LargePictureEmbeddedReducedOncePerPage) {
    TempDir dir;
    CountingLoader files;
    files.files["grande.png"] = flatPng(3000, 2000, 30, 160, 90);
    Document d = plainSheets();
    Plane frame;
    for (int i = 0; i < 3; ++i) {
        frame.origin = {10.0 + 120 * i, 10, 0};
        d.add(makeImageObject("grande.png", frame, 100, 66, 1, 0));
    }
    PdfImageReport report;
    const std::string path = saved(dir, "fotos.pdf", writeSheetsPdfWithImages(d, false, files.loader(), &report));
    expectQpdfAccepts(path);
    EXPECT_EQ(report.reduced, 1);
    std::string list;
    ASSERT_EQ(runShell("pdfimages -list '" + path + "' 2>&1", &list), 0) << list;
    // Three draws of one image object, reduced to 2449 × 1632.
    EXPECT_EQ(countOf(list, " 2449  1632 "), 3) << list;
    std::istringstream lines(list);
    std::set<std::string> objects;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.size() > 11 && w[0] == "1") objects.insert(w[10]);
    }
    EXPECT_EQ(objects.size(), 1u) << list;
}

TEST(PdfInterop, RendersLikeTheSvgOfTheSameSheet) {
    TempDir dir;
    Document d = plainSheets();
    d.page.paperWidth = 100;
    d.page.paperHeight = 80;
    Object circle;
    circle.prim = PrimCircle;
    circle.p0 = 20;
    circle.frame.edit().origin = {50, 40, 0};
    circle.lineWeight = 1;
    circle.tessellate();
    d.add(circle);
    Object cross = lineObject({5, 5, 0}, {95, 75, 0});
    cross.lineWeight = 1;
    d.add(cross);
    Object hatch;
    hatch.annot = AnnotHatch;
    hatch.p1 = 1;
    hatch.extras.edit().hatchLoops = {{{10, 50, 0}, {30, 50, 0}, {30, 70, 0}, {10, 70, 0}}};
    d.add(hatch);
    const std::string pdf = saved(dir, "hoja.pdf", writeAllSheetsPdf(d));
    const std::string svg = saved(dir, "hoja.svg", writeDocumentSvg(d));
    std::string out;
    ASSERT_EQ(runShell("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + dir.file("pdf") + "' 2>&1", &out), 0)
        << out;
    ASSERT_EQ(runShell("rsvg-convert -b white -o '" + dir.file("svg.png") + "' '" + svg + "' 2>&1", &out), 0) << out;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(decodeImage(slurp(dir.file("pdf.png")), w1, h1, a));
    ASSERT_TRUE(decodeImage(slurp(dir.file("svg.png")), w2, h2, b));
    ASSERT_NEAR(w1, w2, 1);
    ASSERT_NEAR(h1, h2, 1);
    const int w = std::min(w1, w2), h = std::min(h1, h2);
    int dark1 = 0, differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &a[size_t(y * w1 + x) * 4];
            const uint8_t* q = &b[size_t(y * w2 + x) * 4];
            const int g1 = (p[0] + p[1] + p[2]) / 3, g2 = (q[0] + q[1] + q[2]) / 3;
            dark1 += g1 < 128;
            differing += std::abs(g1 - g2) > 128;
        }
    EXPECT_GT(dark1, 1000);                    // the drawing is there
    EXPECT_LT(differing, w * h / 200) << differing;  // and the same in both
}

// The title of a left profile over its scale bar, printed at 1200 dpi: the
// "q" of "Perfil izquierdo" stands over the "0" of the bar, and the two are
// two marks with paper between them, not one.
TEST(PdfInterop, TheScaleBarsZeroStandsClearOfTheTitlesDescenderAt1200Dpi) {
    TempDir dir;
    Document d = plainSheets();
    d.page.paperWidth = 60;
    d.page.paperHeight = 40;
    Object w;
    w.annot = AnnotViewport;
    w.points = {{5, 30, 0}, {55, 30, 0}, {55, 38, 0}, {5, 38, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = 3;
    w.extras.edit().vp.edit().scale = 0.02;
    std::vector<Object> titles;
    viewportTitleObjects(w, 1, 90, 0, titles);
    double titleY = 0, zeroX = 0, zeroY = 0;
    for (Object& t : titles) {
        if (t.text == "Perfil izquierdo") titleY = t.controlPoints[0].y;
        if (t.text == "0") {
            zeroX = t.controlPoints[0].x;
            zeroY = t.controlPoints[0].y;
        }
        d.add(std::move(t));
    }
    ASSERT_GT(titleY, 0);
    ASSERT_GT(zeroY, 0);
    const std::string pdf = saved(dir, "rotulo.pdf", writeAllSheetsPdf(d));
    std::string out;
    ASSERT_EQ(runShell("pdftoppm -r 1200 -png -singlefile '" + pdf + "' '" + dir.file("rotulo") + "' 2>&1", &out), 0)
        << out;
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(decodeImage(slurp(dir.file("rotulo.png")), width, height, px));
    const double perMm = 1200 / 25.4;
    // The columns of the "0" (its ink within 0.1 … 0.8 mm of its anchor at
    // 1.6 mm), the rows from just under the title's baseline (only
    // descenders reach there) to just over the bar (1 mm under the figure).
    const int x0 = int(std::ceil((zeroX + 0.1) * perMm)), x1 = int((zeroX + 0.8) * perMm);
    const int y0 = int(std::ceil((40 - titleY + 0.05) * perMm)), y1 = int((40 - zeroY + 0.5) * perMm);
    ASSERT_TRUE(x0 < x1 && x1 < width && y0 < y1 && y1 < height);
    std::vector<bool> inked;
    for (int y = y0; y <= y1; ++y) {
        bool any = false;
        for (int x = x0; x <= x1 && !any; ++x) {
            const uint8_t* p = &px[size_t(y * width + x) * 4];
            any = (p[0] + p[1] + p[2]) / 3 < 160;
        }
        inked.push_back(any);
    }
    // The runs of inked rows: the descender, then the figure.
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < int(inked.size()); ++i)
        if (inked[size_t(i)]) {
            if (runs.empty() || runs.back().second != i - 1) runs.push_back({i, i});
            else runs.back().second = i;
        }
    ASSERT_EQ(runs.size(), 2u) << "the descender and the 0 touch";
    // At least a quarter of a millimetre of paper between them.
    EXPECT_GE(runs[1].first - runs[0].second - 1, int(0.25 * perMm)) << runs[0].second << " " << runs[1].first;
}

TEST(PdfInterop, RandomSheetsPassQpdf) {
    TempDir dir;
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> pos(-50, 450), size(0.01, 40), any(-1e6, 1e6);
    std::uniform_int_distribution<int> kind(0, 7), ch(1, 0x2FF);
    for (int round = 0; round < 6; ++round) {
        Document d = richSheets();
        for (int i = 0; i < 60; ++i) {
            const Vec3 p{pos(rng), pos(rng), 0};
            std::string text;
            for (int k = 0; k < 8; ++k) {
                const int c = ch(rng);
                text += c < 0x80 ? std::string(1, char(c)) : std::string("\u00e9\u20ac(\\)");
            }
            switch (kind(rng)) {
            case 0:
                d.add(textObject(p, text, size(rng)));
                break;
            case 1: {
                Object c;
                c.prim = PrimCircle;
                c.p0 = size(rng);
                c.frame.edit().origin = p;
                c.tessellate();
                d.add(c);
                break;
            }
            case 2:
                d.add(arcObject(any(rng) * 1e-5, round % 2 == 0));
                break;
            case 3: {
                Object h;
                h.annot = AnnotHatch;
                h.extras.edit().hatchPattern = i % 4;
                h.p0 = size(rng);
                h.p1 = any(rng) * 1e-6;
                h.extras.edit().hatchLoops = {{p, p + Vec3{size(rng), 0, 0}, p + Vec3{0, size(rng), 0}}};
                d.add(h);
                break;
            }
            case 4: {
                Object dim;
                dim.annot = AnnotDimension;
                dim.controlPoints = {p, p + Vec3{size(rng), 0, 0}, p + Vec3{0, size(rng), 0}};
                dim.extras.edit().dimText = text + " <>";
                d.add(dim);
                break;
            }
            case 5:
                d.add(leaderObject({p, p + Vec3{size(rng), size(rng), 0}}, text));
                break;
            default: {
                Object l = lineObject(p, {pos(rng), pos(rng), 0});
                l.lineType = i % 4;
                l.lineWeight = size(rng) / 10;
                d.add(l);
                break;
            }
            }
        }
        d.page.sheetTemplate.name = "Marco";
        d.page.sheetTemplate.texts.push_back({10, 10, 3, true, 0, 0, 0, "{TITULO} (" + std::to_string(round) + ")"});
        d.page.sheetTemplate.images.push_back({300, 10, 40, 20, flatPngAlpha(3, 2, 100), 30});
        d.page.sheetTemplate.rects.push_back({0, 0, 10, 10, 1, 2, 3});
        expectQpdfAccepts(saved(dir, "azar" + std::to_string(round) + ".pdf", writeAllSheetsPdf(d)));
    }
}

namespace {

// The ink of each pixel row of a box of a rendered page (RGBA), as shares
// of the box's whole ink: a glyph's shape from top to bottom, which a face
// set narrower (the PDF's Helvetica widths over a wider substitute) keeps.
std::vector<double> rowInk(const std::vector<uint8_t>& rgba, int width, int height, int x0, int y0, int x1, int y1) {
    std::vector<double> rows;
    double total = 0;
    for (int y = y0; y < y1; ++y) {
        double ink = 0;
        for (int x = x0; x < x1; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const uint8_t* p = &rgba[size_t(y * width + x) * 4];
            ink += 1 - (p[0] + p[1] + p[2]) / (3 * 255.0);
        }
        rows.push_back(ink);
        total += ink;
    }
    for (double& r : rows) r = total > 0 ? r / total : 0;
    return rows;
}

double l1(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d;
}

}  // namespace

// Spanish letters and the signs of drawings in a sheet's texts and in
// dimension values: pdftotext gives them back, and pdftoppm draws each one
// with the shape rsvg-convert draws it from the same sheet's SVG, not the
// "?" of a sign lost. The signs outside Windows-1252 ride on the fonts'
// /Differences; the file stays valid and small.
TEST(PdfInterop, SpanishLettersAndDraftingSignsComeBackAndAreDrawn) {
    TempDir dir;
    Document d = plainSheets();
    d.page.paperWidth = 200;
    d.page.paperHeight = 140;
    const std::string words = "A\u00f1o \u00bfC\u00f3mo? \u00a1S\u00ed! \u00d1and\u00fa ping\u00fcino";
    const std::string signs = "\u00d8 25 \u00b7 30\u00b0 \u00b7 2\u00d73 \u00b7 \u00b10,1 \u00b7 "
                              "\u22125 \u2264 \u2265 \u2260 \u2206";
    d.add(textObject({10, 130, 0}, words, 5));
    Object bold = textObject({10, 120, 0}, signs, 5);
    bold.p1 = 1;  // a template's bold text: Helvetica-Bold, the same encoding
    d.add(bold);
    d.add(textObject({10, 110, 0}, "\u230012 \u0394h", 5));
    // One sign to a cell, the last a "?" to tell a lost sign by.
    const std::vector<std::string> cells = {"\u00e1", "\u00e9", "\u00ed", "\u00f3", "\u00fa", "\u00f1", "\u00d1",
                                            "\u00fc", "\u00bf", "\u00a1", "\u00d8", "\u00b0", "\u00d7", "\u00b1",
                                            "\u2212", "\u2264", "\u2265", "\u2260", "\u0394", "?"};
    for (size_t i = 0; i < cells.size(); ++i)
        d.add(textObject({5 + 10.0 * double(i % 10), i < 10 ? 80.0 : 60.0, 0}, cells[i], 8));
    Object diameter;
    diameter.annot = AnnotDimension;
    diameter.controlPoints = {{150, 20, 0}, {165, 20, 0}, {180, 35, 0}};
    setDimensionKind(diameter, DimKind::Diameter);
    d.add(diameter);
    Object angle;  // arms right and left, the arc over them: its text level
    angle.annot = AnnotDimension;
    angle.controlPoints = {{60, 10, 0}, {90, 10, 0}, {30, 10, 0}, {60, 30, 0}};
    setDimensionKind(angle, DimKind::Angle);
    d.add(angle);

    const std::string bytes = writeAllSheetsPdf(d);
    EXPECT_LT(bytes.size(), 8000u);
    const std::string pdf = saved(dir, "signos.pdf", bytes);
    const std::string svg = saved(dir, "signos.svg", writeDocumentSvg(d));
    expectQpdfAccepts(pdf);
    std::string text;
    ASSERT_EQ(runShell("pdftotext -enc UTF-8 '" + pdf + "' - 2>&1", &text), 0) << text;
    // ⌀ is set as Ø; Δ and ∆ are one glyph, which readers give back as ∆.
    for (const std::string& expected : {words, signs, std::string("\u00d812 \u2206h"), std::string("\u00d8 30"),
                                        std::string("180\u00b0")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    EXPECT_EQ(text.find('?', text.find(signs)), text.rfind('?')) << text;  // only the cell's own "?"

    std::string out;
    ASSERT_EQ(runShell("pdftoppm -r 150 -png -singlefile '" + pdf + "' '" + dir.file("pdf") + "' 2>&1", &out), 0)
        << out;
    ASSERT_EQ(runShell("rsvg-convert -b white -d 150 -p 150 -o '" + dir.file("svg.png") + "' '" + svg + "' 2>&1",
                       &out), 0)
        << out;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(decodeImage(slurp(dir.file("pdf.png")), w1, h1, a));
    ASSERT_TRUE(decodeImage(slurp(dir.file("svg.png")), w2, h2, b));
    ASSERT_NEAR(w1, w2, 1);
    ASSERT_NEAR(h1, h2, 1);
    const double px = 150 / 25.4;
    // The cell of a sign: 10 mm wide from 1 mm before its anchor, from 9 mm
    // above its baseline to 4 mm below it.
    const auto cellInk = [&](size_t i, const std::vector<uint8_t>& image, int w, int h) {
        const double left = 4 + 10.0 * double(i % 10), baseline = 140 - (i < 10 ? 80.0 : 60.0);
        return rowInk(image, w, h, int(left * px), int((baseline - 9) * px), int((left + 10) * px),
                      int((baseline + 4) * px));
    };
    const std::vector<double> lost = cellInk(cells.size() - 1, a, w1, h1);
    for (size_t i = 0; i + 1 < cells.size(); ++i) {
        SCOPED_TRACE(cells[i]);
        const std::vector<double> drawn = cellInk(i, a, w1, h1), meant = cellInk(i, b, w2, h2);
        EXPECT_LT(l1(drawn, meant), 0.35);
        EXPECT_LT(l1(drawn, meant), l1(drawn, lost) / 2);
    }
}
