#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "ui/font_face.h"
#include "ui/text_outline.h"

namespace {

using Outlines = std::vector<std::vector<Vec3>>;

struct Font {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    Font() { bytes = embeddedRegularFont(size); }
};

Outlines outlinesOf(const std::string& text, double height = 10, double rotation = 0, Vec3 at = {0, 0, 0},
                    const Plane& plane = Plane{}) {
    Font f;
    Outlines out;
    EXPECT_TRUE(textOutlines(f.bytes, f.size, text, height, plane, at, rotation, 1.6, out)) << text;
    return out;
}

void expectSameOutlines(const Outlines& a, const Outlines& b, Vec3 shift) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size());
        for (size_t k = 0; k < a[i].size(); ++k) EXPECT_LT(vecDistance(a[i][k], b[i][k] + shift), 1e-9);
    }
}

TEST(TextOutline, LettersAndLines) {
    EXPECT_TRUE(outlinesOf("").empty());
    EXPECT_TRUE(outlinesOf("   ").empty());
    EXPECT_EQ(outlinesOf("o").size(), 2u);  // outer and inner contour

    // A on the first baseline, B one line pitch (1.6 × height) lower.
    const Outlines a = outlinesOf("A"), b = outlinesOf("B"), both = outlinesOf("A\nB");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    ASSERT_EQ(both.size(), a.size() + b.size());
    expectSameOutlines(Outlines(both.begin(), both.begin() + a.size()), a, {0, 0, 0});
    expectSameOutlines(Outlines(both.begin() + a.size(), both.end()), b, {0, -16, 0});
    for (const auto& outline : a) {
        EXPECT_GE(outline.size(), 3u);
        for (Vec3 p : outline) {
            EXPECT_EQ(p.z, 0.0);
            EXPECT_GT(p.y, -1e-9);  // A stands on its baseline
            EXPECT_LT(p.y, 10.0);
        }
    }
    // The second letter of a line follows the first by its advance.
    const Outlines ab = outlinesOf("AB");
    ASSERT_EQ(ab.size(), a.size() + b.size());
    EXPECT_GT(ab[a.size()][0].x, b[0][0].x + 3);
}

TEST(TextOutline, PlacementRotationAndPlane) {
    const Outlines flat = outlinesOf("Fe");
    // Turned by 90° about the insertion point: the baseline runs along v.
    const Vec3 at{5, 7, 0};
    const Outlines turned = outlinesOf("Fe", 10, std::numbers::pi / 2, at);
    ASSERT_EQ(turned.size(), flat.size());
    for (size_t i = 0; i < flat.size(); ++i)
        for (size_t k = 0; k < flat[i].size(); ++k) {
            const Vec3 p = flat[i][k], q = turned[i][k];
            EXPECT_LT(vecDistance(q, at + Vec3{-p.y, p.x, 0}), 1e-9);
        }
    // On a vertical plane (u along x, v along z) the text stands up.
    Plane wall;
    wall.u = {1, 0, 0};
    wall.v = {0, 0, 1};
    wall.normal = {0, -1, 0};
    const Outlines standing = outlinesOf("Fe", 10, 0, {0, 0, 0}, wall);
    ASSERT_EQ(standing.size(), flat.size());
    for (size_t i = 0; i < flat.size(); ++i)
        for (size_t k = 0; k < flat[i].size(); ++k)
            EXPECT_LT(vecDistance(standing[i][k], Vec3{flat[i][k].x, 0, flat[i][k].y}), 1e-9);
}

TEST(TextOutline, Utf8MissingCharactersAndBadBytes) {
    Font f;
    OutlineFace face;
    ASSERT_TRUE(face.open(f.bytes, f.size));
    std::vector<GlyphContour> contours;
    double advance = 0;
    ASSERT_TRUE(glyphOutlines(face, 0xE9, 1, contours, advance));
    EXPECT_EQ(outlinesOf("\xC3\xA9").size(), contours.size());  // é, two bytes

    // A character the font lacks shows its box and moves the pen by the box's advance.
    std::vector<GlyphContour> box;
    double boxAdvance = 0;
    EXPECT_FALSE(glyphOutlines(face, 0x4E00, 1, box, boxAdvance));
    ASSERT_FALSE(box.empty());
    const Outlines missing = outlinesOf("\xE4\xB8\x80" "A");
    const Outlines a = outlinesOf("A");
    ASSERT_EQ(missing.size(), box.size() + a.size());
    const double shift = boxAdvance * 10 / face.lineUnits();
    expectSameOutlines(Outlines(missing.begin() + box.size(), missing.end()), a, {shift, 0, 0});

    // Bytes that start nothing, and a sequence cut off by the end of the text, never fail.
    Outlines out;
    for (const char* text : {"\x80\xFF" "A", "A\xC3", "\xF0\x9F"}) EXPECT_TRUE(textOutlines(face, text, 10, Plane{}, {0, 0, 0}, 0, 1.6, out));
}

TEST(TextOutline, RefusalsAppendNothing) {
    Font f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Outlines out{{{1, 2, 3}}};
    for (double h : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(textOutlines(f.bytes, f.size, "A", h, Plane{}, {0, 0, 0}, 0, 1.6, out)) << h;
    const std::string notAFont(4096, 'x');
    EXPECT_FALSE(textOutlines(reinterpret_cast<const unsigned char*>(notAFont.data()), notAFont.size(), "A", 10,
                              Plane{}, {0, 0, 0}, 0, 1.6, out));
    OutlineFace closed;
    EXPECT_FALSE(textOutlines(closed, "A", 10, Plane{}, {0, 0, 0}, 0, 1.6, out));
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
