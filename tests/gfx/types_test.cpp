/*
 * Checks matrix layout, order of composition and projections by sending known points through Mat4
 * and comparing the results.
 */
#include <gtest/gtest.h>

#include "gfx/types.h"

using namespace gfx;

namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

}  // namespace

TEST(Mat4, StoredByColumnsAndBuiltFromRows) {
    const float rows[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Mat4 m = Mat4::fromRows(rows);
    EXPECT_EQ(m.at(0, 1), 2);
    EXPECT_EQ(m.m[1], 5);  // row 1 of column 0
    // Column 3 starts at index 3 x 4 = 12 and holds the translation.
    EXPECT_EQ(Mat4::translation(1, 2, 3).m[12], 1);
}

TEST(Mat4, TransformsComposeRightToLeft) {
    // Scale first, then move: translation x scaling.
    Mat4 m = Mat4::translation(10, 0, 0) * Mat4::scaling(2, 2, 2);
    // 1 x 2 + 10 = 12; moving first would give 22.
    expectNear(transformPoint(m, {1, 1, 1}), {12, 2, 2});
    expectNear(transformPoint(Mat4::rotation(90, 0, 0, 1), {1, 0, 0}), {0, 1, 0});
    // An axis of length zero has no direction, so the point stays put.
    expectNear(transformPoint(Mat4::rotation(90, 0, 0, 0), {1, 0, 0}), {1, 0, 0});
}

TEST(Mat4, ProjectionsMapTheirVolumeToTheClipCube) {
    Mat4 o = Mat4::ortho(0, 200, 100, 0, -1, 1);
    expectNear(transformPoint(o, {0, 0, 0}), {-1, 1, 0});
    expectNear(transformPoint(o, {200, 100, 0}), {1, -1, 0});
    Mat4 f = Mat4::frustum(-1, 1, -1, 1, 1, 10);
    expectNear(transformPoint(f, {1, 1, -1}), {1, 1, -1});
    // A far corner: dividing by w = 10 brings x to 1, and depth ends at +1.
    expectNear(transformPoint(f, {10, -10, -10}), {1, -1, 1});
}
