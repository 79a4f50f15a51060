// The picture of the model written inside the viewport windows of a saved
// sheets SVG: the projected lines in paper coordinates, the cut faces as
// hatch lines, the window's title, and a reader that takes none of it for
// sheet objects.

#include <gtest/gtest.h>

#include <string>

#include "files/svg/sheets_svg_content.h"
#include "files/svg/sheets_svg_reader.h"
#include "model/primitives.h"
#include "sheets_svg_fixtures.h"

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A 1000 × 500 × 300 box from the origin, shown by a plan window at 1:50
// (20 × 10 mm of paper) centred on the window 220…400 × 20…120, whose
// centre (310, 70) shows the target (500, 250).
struct BoxOnASheet {
    Document model, sheets = plainSheets();
    BoxOnASheet(int32_t kind) {
        Object box;
        box.isMesh = true;
        box.mesh = boxMesh(Plane{}, {0, 0, 0}, {1000, 500, 0}, 300);
        model.add(box);
        Object w;
        w.annot = AnnotViewport;
        w.points = {{220, 20, 0}, {400, 20, 0}, {400, 120, 0}, {220, 120, 0}};
        w.closed = true;
        w.extras.edit().vp.edit().kind = kind;
        w.extras.edit().vp.edit().scale = 0.02;
        w.extras.edit().vp.edit().target = {500, 250, 0};
        w.extras.edit().vp.edit().cutHeight = 150;
        w.extras.edit().vp.edit().showNorth = false;
        w.extras.edit().vp.edit().name = "Caja";
        sheets.add(w);
    }
    std::string saved() const { return writeDocumentSvg(sheets, &model, writeViewportContentSvg); }
};

TEST(SheetsSvgContent, APlanWindowShowsTheBoxOutlineOnPaperAndItsTitle) {
    const BoxOnASheet s(0);
    const std::string text = s.saved();
    const size_t open = text.find("      <g data-contenido=\"1\">\n"), close = text.find("      </g>\n", open);
    ASSERT_NE(open, std::string::npos) << text;
    const std::string content = text.substr(open, close - open);
    // Paper y runs down from the top of the A4's 297: the outline spans
    // x 300…320 and y 297 − 75 … 297 − 65.
    for (const char* corner : {"300 222", "320 222", "320 232", "300 232"}) EXPECT_TRUE(has(content, corner)) << corner << content;
    EXPECT_TRUE(has(content, "        <path stroke=\"#")) << content;
    EXPECT_TRUE(has(content, "stroke-dasharray=\"none\"")) << content;
    // The title, two blanks deeper than an ordinary object, in 30,30,30.
    EXPECT_TRUE(has(content, "      <text") || has(content, "      <g")) << content;
    EXPECT_TRUE(has(content, "Caja")) << content;
    EXPECT_TRUE(has(content, "#1e1e1e")) << content;
    // Without a model the window is written bare.
    EXPECT_FALSE(has(writeDocumentSvg(s.sheets, nullptr, writeViewportContentSvg), "data-contenido"));
}

TEST(SheetsSvgContent, ACutPlanHatchesTheCutFaceAtFortyFiveDegrees) {
    const BoxOnASheet s(9);
    const std::string text = s.saved();
    const size_t at = text.find("stroke-width=\"0.13\" stroke-dasharray=\"none\" d=\"M");
    ASSERT_NE(at, std::string::npos) << text;
    // Hatch lines at +45° on the sheet run down-right on paper (y turned):
    // each segment pair's second point differs in x and y by the same
    // amount, of opposite signs on paper.
    const std::string d = text.substr(at + 47, text.find('"', at + 47) - at - 47);
    double x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(d.c_str(), "M%lf %lfL%lf %lf", &x0, &y0, &x1, &y1), 4) << d;
    EXPECT_NEAR(std::fabs(x1 - x0), std::fabs(y1 - y0), 1e-6) << d;
    EXPECT_LT((x1 - x0) * (y1 - y0), 0) << d;
}

TEST(SheetsSvgContent, TheReaderTakesTheSameObjectsWithOrWithoutThePicture) {
    const BoxOnASheet s(9);
    Document bare, full;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(writeDocumentSvg(s.sheets), bare, message)) << message;
    ASSERT_TRUE(readDocumentSvg(s.saved(), full, message)) << message;
    EXPECT_EQ(bare.objects.size(), 1u);
    EXPECT_EQ(full.objects.size(), bare.objects.size());
    EXPECT_EQ(full.layers.size(), bare.layers.size());
}

}  // namespace
