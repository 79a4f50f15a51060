// The sixteenth-of-a-pixel nudge of lines drawn into the multisampled window.

#include <gtest/gtest.h>

#include "gfx/gl_backend.h"

namespace {

using gfx::Mat4;

// A point through a matrix: clip x, y and w.
void apply(const Mat4& m, const float p[4], float out[4]) {
    for (int r = 0; r < 4; ++r) {
        out[r] = 0;
        for (int c = 0; c < 4; ++c) out[r] += m.at(r, c) * p[c];
    }
}

TEST(LineNudge, MovesEveryPointASixteenthOfAPixelUpAndLeft) {
    // An orthographic matrix and a perspective one (w = −z) on a
    // 368 × 313 viewport: in window pixels the point moves by (−1/16, +1/16)
    // whatever its w, and its depth stays.
    Mat4 ortho = Mat4::scaling(2.4f / 368, 2.4f / 313, 0.01f);
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.02f, -0.2f, 0, 0, -1, 0};
    const Mat4 persp = Mat4::fromRows(rows);
    const float p[4] = {25, -12, -7, 1};
    for (const Mat4& m : {ortho, persp}) {
        float before[4], after[4];
        apply(m, p, before);
        apply(gfx::detail::nudgeLinesOffPixelEdges(m, 368, 313), p, after);
        const float pxBefore = (before[0] / before[3] + 1) / 2 * 368, pxAfter = (after[0] / after[3] + 1) / 2 * 368;
        const float pyBefore = (before[1] / before[3] + 1) / 2 * 313, pyAfter = (after[1] / after[3] + 1) / 2 * 313;
        EXPECT_NEAR(pxAfter - pxBefore, -1.0f / 16, 1e-4f);
        EXPECT_NEAR(pyAfter - pyBefore, 1.0f / 16, 1e-4f);
        EXPECT_FLOAT_EQ(after[2], before[2]);
        EXPECT_FLOAT_EQ(after[3], before[3]);
    }
    // An empty viewport leaves the matrix.
    EXPECT_EQ(gfx::detail::nudgeLinesOffPixelEdges(ortho, 0, 313), ortho);
}

}  // namespace
