#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/files.h"
#include "ui/font_face.h"
#include "test_paths.h"

namespace {

const unsigned char* regular(std::size_t& size) { return embeddedRegularFont(size); }

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(FontFace, EmbeddedFacesAreOpenTypeOutlineFonts) {
    std::size_t regularSize = 0, boldSize = 0;
    const unsigned char* r = embeddedRegularFont(regularSize);
    const unsigned char* b = embeddedSemiboldFont(boldSize);
    ASSERT_GT(regularSize, 1000u);
    ASSERT_GT(boldSize, 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 4), "OTTO");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 4), "OTTO");
    EXPECT_TRUE(isOutlineFontData(r, regularSize));
    EXPECT_TRUE(canOutlineFont(b, boldSize));
    OutlineFace face;
    ASSERT_TRUE(face.open(r, regularSize));
    EXPECT_GT(face.lineUnits(), 2816.0);  // Inter: 2,816 units per em, line taller than the em
    face.close();
    EXPECT_FALSE(face.isOpen());
    EXPECT_EQ(face.lineUnits(), 0.0);
}

TEST(FontFace, RefusesWhatIsNotAnOutlineFont) {
    std::size_t size = 0;
    const unsigned char* r = regular(size);
    std::string notAFont(4096, 'x');
    std::string bitmapFont;
    ASSERT_TRUE(readFileText(std::string(testDataDir()) + "/ui/bitmap_only.bdf", bitmapFont));
    struct Case {
        const char* what;
        const unsigned char* bytes;
        std::size_t size;
    } cases[] = {
        {"no bytes", nullptr, 100},
        {"11 bytes of a font", r, 11},
        {"63 bytes of a font", r, 63},
        {"text", bytesOf(notAFont), notAFont.size()},
        {"bitmap-only font", bytesOf(bitmapFont), bitmapFont.size()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openFontFace(c.bytes, c.size), nullptr) << c.what;
        EXPECT_FALSE(canOutlineFont(c.bytes, c.size)) << c.what;
        OutlineFace face;
        EXPECT_FALSE(face.open(c.bytes, c.size)) << c.what;
        std::vector<GlyphContour> contours{{{1, 1}}};
        double advance = 5;
        EXPECT_FALSE(glyphOutlines(face, 'A', 1, contours, advance)) << c.what;
        EXPECT_TRUE(contours.empty());
        EXPECT_EQ(advance, 0.0);
    }
}

TEST(GlyphOutlines, BlankMissingAndLetters) {
    std::size_t size = 0;
    const unsigned char* r = regular(size);
    OutlineFace face;
    ASSERT_TRUE(face.open(r, size));
    std::vector<GlyphContour> contours;
    double advance = 0;

    EXPECT_TRUE(glyphOutlines(face, ' ', 1, contours, advance));
    EXPECT_TRUE(contours.empty());
    EXPECT_GT(advance, 0.0);

    // Inter has no diameter sign (U+2300).
    EXPECT_FALSE(glyphOutlines(face, 0x2300, 1, contours, advance));

    // O: two closed rings, no point repeated at the end.
    ASSERT_TRUE(glyphOutlines(face, 'O', 1, contours, advance));
    ASSERT_EQ(contours.size(), 2u);
    for (const GlyphContour& c : contours) {
        ASSERT_GT(c.size(), 2u);
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Vec2 a = c[i], b = c[(i + 1) % c.size()];
            EXPECT_GT(std::hypot(b.x - a.x, b.y - a.y), 0.01) << "point " << i;
            EXPECT_GT(a.y, -200.0);
            EXPECT_LT(a.y, 2816.0);
        }
    }
    EXPECT_GT(advance, 1000.0);
}

TEST(GlyphOutlines, ToleranceBoundsThePiecesPerCurve) {
    std::size_t size = 0;
    const unsigned char* r = regular(size);
    OutlineFace face;
    ASSERT_TRUE(face.open(r, size));
    auto points = [&](double tolerance) {
        std::vector<GlyphContour> contours;
        double advance = 0;
        EXPECT_TRUE(glyphOutlines(face, 'S', tolerance, contours, advance));
        std::size_t n = 0;
        for (const auto& c : contours) n += c.size();
        return n;
    };
    // A huge tolerance still cuts every curve in two; a tiny one in at most 32.
    const std::size_t coarse = points(1e12), fine = points(1e-12), normal = points(5.6);
    EXPECT_GT(coarse, 4u);
    EXPECT_GT(fine, normal);
    EXPECT_GE(normal, coarse);
    EXPECT_LE(fine, coarse * 16);
    // A tolerance that is not positive counts as 1.
    EXPECT_EQ(points(0), points(1));
    EXPECT_EQ(points(-3), points(1));
}

// tiny_quadratic.ttf (made by make_tiny_ttf.py): 'A' is (0,0) (100,0), a
// quadratic through the control (100,100) to (0,100), and back; 'B' a
// triangle plus a contour of two points; ' ' a blank of advance 250.
TEST(GlyphOutlines, QuadraticCurvesAndDegenerateContours) {
    std::string ttf;
    ASSERT_TRUE(readFileText(std::string(testDataDir()) + "/ui/tiny_quadratic.ttf", ttf));
    OutlineFace face;
    ASSERT_TRUE(face.open(bytesOf(ttf), ttf.size()));
    EXPECT_EQ(face.lineUnits(), 1000.0);
    std::vector<GlyphContour> contours;
    double advance = 0;

    // A curve shorter than the tolerance still gives two pieces; the closing
    // segment back to (0,0) adds no duplicate point.
    ASSERT_TRUE(glyphOutlines(face, 'A', 1e12, contours, advance));
    ASSERT_EQ(contours.size(), 1u);
    const GlyphContour expected{{0, 0}, {100, 0}, {75, 75}, {0, 100}};
    ASSERT_EQ(contours[0].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(contours[0][i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(contours[0][i].y, expected[i].y, 1e-9) << i;
    }
    EXPECT_EQ(advance, 600.0);
    // Length 200 at tolerance 1: ceil(sqrt(200)) = 15 pieces; at most 24.
    ASSERT_TRUE(glyphOutlines(face, 'A', 1, contours, advance));
    EXPECT_EQ(contours.at(0).size(), 2u + 15u);
    ASSERT_TRUE(glyphOutlines(face, 'A', 1e-9, contours, advance));
    EXPECT_EQ(contours.at(0).size(), 2u + 24u);

    // The contour of two points disappears; the triangle stays.
    ASSERT_TRUE(glyphOutlines(face, 'B', 1, contours, advance));
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].size(), 3u);

    EXPECT_TRUE(glyphOutlines(face, ' ', 1, contours, advance));
    EXPECT_TRUE(contours.empty());
    EXPECT_EQ(advance, 250.0);
    EXPECT_FALSE(glyphOutlines(face, 'C', 1, contours, advance));
}

}  // namespace
