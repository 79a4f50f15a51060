// The tool map's files against real readers: qpdf checks the PDF's frame,
// pdfinfo its pages, pdftotext its texts and where they stand, xmllint the
// SVG; pdftoppm and rsvg-convert render both, and the icons must land in the
// squares the layout gave them, alike in both renderings.
#include <gtest/gtest.h>

#include <regex>

#include "../platform/test_support.h"
#include "files/image_probe.h"
#include "help/tool_map_svg.h"
#include "platform/files.h"
#include "tool_map_fixtures.h"

namespace {

constexpr double kPt = 72.0 / 25.4;

std::string saved(TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeFileAtomic(path, bytes));
    return path;
}

void expectQpdfAccepts(const std::string& path) {
    std::string out;
    EXPECT_EQ(runShell("qpdf --check '" + path + "'", &out), 0) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

std::string pdfInfo(const std::string& path) {
    std::string info, flat;
    EXPECT_EQ(runShell("pdfinfo '" + path + "'", &info), 0) << info;
    for (char c : info)
        if (c != ' ' || flat.empty() || flat.back() != ' ') flat += c;
    return flat;
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA
    int gray(int x, int y) const {
        const uint8_t* p = &px[size_t(y * w + x) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    }
    Color3 at(int x, int y) const {
        const uint8_t* p = &px[size_t(y * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Image loadPng(const std::string& path) {
    Image img;
    EXPECT_TRUE(decodeImage(slurp(path), img.w, img.h, img.px)) << path;
    return img;
}

// Page 1 of a PDF and an SVG, both at 96 pixels per inch.
Image renderPdf(TempDir& dir, const std::string& pdf) {
    std::string out;
    EXPECT_EQ(runShell("pdftoppm -r 96 -f 1 -l 1 -png -singlefile '" + pdf + "' '" + dir.file("pdf") + "'", &out), 0)
        << out;
    return loadPng(dir.file("pdf.png"));
}

Image renderSvg(TempDir& dir, const std::string& svg) {
    std::string out;
    EXPECT_EQ(runShell("rsvg-convert -d 96 -p 96 -b white -o '" + dir.file("svg.png") + "' '" + svg + "'", &out), 0)
        << out;
    return loadPng(dir.file("svg.png"));
}

// The ink of a square of side mm at (x, y) mm: the sum of 255 − grey.
long inkIn(const Image& img, double x, double y, double side) {
    const double px = 96 / 25.4;
    long ink = 0;
    for (int j = int(y * px); j < int((y + side) * px) && j < img.h; ++j)
        for (int i = int(x * px); i < int((x + side) * px) && i < img.w; ++i) ink += 255 - img.gray(i, j);
    return ink;
}

}  // namespace

TEST(ToolMapInterop, AllFormsPassTheirReaders) {
    TempDir dir;
    const ToolMap map = programLikeMap();
    ASSERT_EQ(map.count, 122);
    ToolMapStyle style;
    style.version = "0.8";
    style.date = "7 dic 2025";
    const struct {
        const char* name;
        double w, h;
        const char* size;
    } forms[] = {{"a3.pdf", 420, 297, "1190.55 x 841.89 pts (A3)"},
                 {"a4.pdf", 297, 210, "841.89 x 595.276 pts (A4)"},
                 {"hoja.pdf", 420, 0, "1190.55 x "}};
    for (const auto& f : forms) {
        int pages = 0;
        const std::string path = saved(dir, f.name, toolMapPdf(map, programIcons(), style, f.w, f.h, &pages));
        expectQpdfAccepts(path);
        const std::string info = pdfInfo(path);
        EXPECT_NE(info.find("Pages: " + std::to_string(pages) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Page size: " + std::string(f.size)), std::string::npos) << info;
        EXPECT_NE(info.find("PDF version: 1.4"), std::string::npos) << info;
        if (f.h > 0) {
            EXPECT_GT(pages, 1) << f.name;
        }
        std::string text;
        ASSERT_EQ(runShell("pdftotext -enc UTF-8 '" + path + "' -", &text), 0) << text;
        for (const char* expected : {"Mapa de herramientas de Fendro", "Superficies", "Polilínea", "Q17*",
                                     "Cotas «A&B» <C> \"D\" (e) \\ f", "Fendro 0.8 — Mapa de herramientas — 7 dic 2025",
                                     "9 variantes: A3P, ASCE,"})
            EXPECT_NE(text.find(expected), std::string::npos) << f.name << ": " << expected;
        if (pages > 1) {
            EXPECT_NE(text.find("página 2 de " + std::to_string(pages)), std::string::npos);
        }
    }
    const std::string svg = saved(dir, "mapa.svg", toolMapSvg(map, programIcons(), style, 420, 0));
    std::string out;
    EXPECT_EQ(runShell("xmllint --noout '" + svg + "'", &out), 0) << out;
    EXPECT_TRUE(out.empty()) << out;
    const Image img = renderSvg(dir, svg);
    double sheet = 0;
    const MapPage sheetPage = layoutToolMap(map, style, 420, 0)[0];
    for (const MapPrim& p : sheetPage)
        if (p.kind == 'H') sheet = p.y;
    EXPECT_NEAR(img.w, 420 / 25.4 * 96, 1);
    EXPECT_NEAR(img.h, sheet / 25.4 * 96, 1);
}

TEST(ToolMapInterop, TextsStandWhereTheLayoutPutsThem) {
    TempDir dir;
    const ToolMap map = programLikeMap();
    const std::vector<MapPage> pages = layoutToolMap(map, ToolMapStyle{}, 297, 210);
    const std::string path = saved(dir, "a4.pdf", toolMapPdf(map, {}, ToolMapStyle{}, 297, 210));
    std::string html;
    ASSERT_EQ(runShell("pdftotext -f 1 -l 1 -bbox '" + path + "' -", &html), 0) << html;
    // Each single-word text of page 1 against its word box (points from the
    // top-left corner): it starts at x and its baseline lies within the box's
    // lower part.
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::map<std::string, std::array<double, 4>> boxes;
    std::map<std::string, int> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        boxes.emplace((*it)[5].str(), std::array<double, 4>{std::stod((*it)[1]), std::stod((*it)[2]),
                                                            std::stod((*it)[3]), std::stod((*it)[4])});
        ++words[(*it)[5].str()];
    }
    std::map<std::string, int> texts;
    for (const MapPrim& p : pages[0]) ++texts[p.text];
    int checked = 0;
    for (const MapPrim& p : pages[0]) {
        if (p.kind != 'T' || p.text.find_first_of(" &<>\"") != std::string::npos || texts[p.text] != 1 ||
            words[p.text] != 1)
            continue;
        const auto& box = boxes[p.text];
        EXPECT_NEAR(box[0], p.x * kPt, 0.6) << p.text;
        EXPECT_GT(p.y * kPt, box[1]) << p.text;
        EXPECT_LT(p.y * kPt, box[3] + 0.1) << p.text;
        EXPECT_GT(p.y * kPt, box[3] - p.size * kPt * 0.4) << p.text;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(ToolMapInterop, IconsLandInTheirSquaresAlikeInBothForms) {
    TempDir dir;
    const ToolMap map = programLikeMap();
    ToolMapStyle style;
    style.version = "0.8";
    const std::string pdf = saved(dir, "a3.pdf", toolMapPdf(map, programIcons(), style, 420, 297));
    // The SVG of the same page size holds page 1 only, as the PDF's first page.
    const std::string svg = saved(dir, "a3.svg", toolMapSvg(map, programIcons(), style, 420, 297));
    const Image a = renderPdf(dir, pdf), b = renderSvg(dir, svg);
    ASSERT_NEAR(a.w, b.w, 1);
    ASSERT_NEAR(a.h, b.h, 1);
    int icons = 0;
    const MapPage firstPage = layoutToolMap(map, style, 420, 297)[0];
    for (const MapPrim& p : firstPage) {
        if (p.kind == 'R') {
            // A rule 0.25 mm wide: ink on its line in both, none 1 mm above.
            const int x = int((p.x + p.x2) / 2 / 25.4 * 96), y = int(p.y / 25.4 * 96);
            EXPECT_LT(std::min(a.gray(x, y), a.gray(x, y + 1)), 200) << p.y;
            EXPECT_LT(std::min(b.gray(x, y), b.gray(x, y + 1)), 200) << p.y;
            EXPECT_GT(a.gray(x, int((p.y - 1) / 25.4 * 96)), 250);
            continue;
        }
        if (p.kind != 'I') continue;
        ++icons;
        const long inkA = inkIn(a, p.x, p.y, p.size), inkB = inkIn(b, p.x, p.y, p.size);
        // Every icon draws something, about the same amount in both, and
        // nothing spills into the gap between the icon and its name. The PDF
        // paints translucent parts in a blended opaque colour where the SVG
        // lays them over each other, so overlapping faint strokes and the
        // seams of filled fans come out a little darker in the SVG.
        EXPECT_GT(inkA, 255 * 20) << p.icon;
        EXPECT_NEAR(double(inkA), double(inkB), 0.2 * double(inkA)) << p.icon;
        EXPECT_LT(inkIn(a, p.x + p.size + 0.4, p.y, 2.4), 255 * 4) << p.icon;
    }
    EXPECT_GT(icons, 20);
    // The title block is where it belongs: ink at the title's baseline, a
    // blank margin to its left.
    EXPECT_GT(inkIn(a, 14, 15, 7), 255 * 200);
    EXPECT_EQ(inkIn(a, 2, 2, 10), 0);
}

TEST(ToolMapInterop, PaintedPaperRendersInItsColour) {
    TempDir dir;
    ToolMapStyle style;
    style.paintPaper = true;
    style.paper = {40, 44, 52};
    style.text = {230, 230, 230};
    style.accent = {120, 170, 250};
    const ToolMap map = programLikeMap();
    const Image a = renderPdf(dir, saved(dir, "oscuro.pdf", toolMapPdf(map, programIcons(), style, 297, 210)));
    const Image b = renderSvg(dir, saved(dir, "oscuro.svg", toolMapSvg(map, programIcons(), style, 297, 210)));
    for (const Image* img : {&a, &b}) {
        const Color3 corner = img->at(3, img->h - 3);
        EXPECT_NEAR(corner.r, 40, 2);
        EXPECT_NEAR(corner.g, 44, 2);
        EXPECT_NEAR(corner.b, 52, 2);
    }
    // The first icon is drawn light on the dark page.
    const MapPrim* first = nullptr;
    const MapPage firstPage = layoutToolMap(map, style, 297, 210)[0];
    for (const MapPrim& p : firstPage)
        if (p.kind == 'I' && !first) first = &p;
    ASSERT_NE(first, nullptr);
    int light = 0;
    const double px = 96 / 25.4;
    for (int j = int(first->y * px); j < int((first->y + first->size) * px); ++j)
        for (int i = int(first->x * px); i < int((first->x + first->size) * px); ++i) light += a.gray(i, j) > 150;
    EXPECT_GT(light, 20);
}
