// The reader against a real SVG renderer: the paper size read from drawings
// written in other programs' conventions is the size rsvg-convert renders
// them at (96 pixels per inch), and a drawing read and written again is
// still an SVG the renderer takes, at the same size.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/test_support.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "platform/files.h"
#include "svg_import_fixtures.h"

namespace {

std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto big = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    return {big(16), big(20)};
}

std::pair<uint32_t, uint32_t> rendered(const std::string& svg) {
    TempDir dir;
    const std::string path = dir.file("dibujo.svg"), png = dir.file("dibujo.png");
    EXPECT_TRUE(writeFileAtomic(path, svg));
    std::string out;
    EXPECT_EQ(runShell("rsvg-convert -o '" + png + "' '" + path + "' 2>&1", &out), 0) << out;
    return pngSize(slurp(png));
}

double pixels(double mm) { return mm / 25.4 * 96; }

}  // namespace

TEST(SheetsSvgReaderInterop, PaperSizeMatchesTheRenderer) {
    for (const char* fixture : {kInkscapeSvg, kIllustratorSvg, kPlotSvg}) {
        const auto [w, h] = rendered(fixture);
        Document d;
        std::string msg;
        ASSERT_TRUE(readDocumentSvg(fixture, d, msg)) << msg;
        EXPECT_NEAR(double(w), pixels(d.page.paperWidth), 1.0);
        EXPECT_NEAR(double(h), pixels(d.page.paperHeight), 1.0);

        const auto [w2, h2] = rendered(writeDocumentSvg(d));
        EXPECT_NEAR(double(w2), double(w), 1.0);
        EXPECT_NEAR(double(h2), double(h), 1.0);
    }
}
