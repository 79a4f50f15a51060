// The 149 drawings as recorded primitives: every one present and inside its
// grid, and the drawings whose exact make-up the tool map relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "ui/icon_painter.h"

using mapa::IconPrim;

namespace {

std::vector<IconPrim> record(int id) {
    std::vector<IconPrim> out;
    EXPECT_TRUE(iconPrimitives(id, out)) << "icon " << id;
    return out;
}

std::map<char, int> kinds(const std::vector<IconPrim>& prims) {
    std::map<char, int> n;
    for (const IconPrim& q : prims) ++n[q.kind];
    return n;
}

// How far the primitive's ink reaches towards each side of the grid: the
// smallest distance from its extent to the edges. Stroke ends are taken as
// reaching half the width further in every direction (a safe bound for
// square-cut ends).
float margin(const IconPrim& q) {
    float x0, y0, x1, y1;
    switch (q.kind) {
    case 'L':
        x0 = std::min(q.x0, q.x1) - q.width / 2;
        x1 = std::max(q.x0, q.x1) + q.width / 2;
        y0 = std::min(q.y0, q.y1) - q.width / 2;
        y1 = std::max(q.y0, q.y1) + q.width / 2;
        break;
    case 'D':
        x0 = q.x0 - q.radius;
        x1 = q.x0 + q.radius;
        y0 = q.y0 - q.radius;
        y1 = q.y0 + q.radius;
        break;
    case 'E':
        x0 = q.x0 - q.x1;
        x1 = q.x0 + q.x1;
        y0 = q.y0 - q.y1;
        y1 = q.y0 + q.y1;
        break;
    default:
        x0 = std::min({q.x0, q.x1, q.x2});
        x1 = std::max({q.x0, q.x1, q.x2});
        y0 = std::min({q.y0, q.y1, q.y2});
        y1 = std::max({q.y0, q.y1, q.y2});
        break;
    }
    return std::min({x0, y0, 24 - x1, 24 - y1});
}

}  // namespace

// Atlas cells abut without a gap, so any ink outside the grid would show in
// the neighbouring icon.
TEST(IconCatalogue, EveryIconDrawsInsideItsGrid) {
    for (int id = 1; id <= kIconCount; ++id) {
        std::vector<IconPrim> prims = record(id);
        ASSERT_FALSE(prims.empty()) << "icon " << id;
        for (std::size_t i = 0; i < prims.size(); ++i) {
            const IconPrim& q = prims[i];
            EXPECT_TRUE(q.kind == 'L' || q.kind == 'D' || q.kind == 'T' || q.kind == 'E') << "icon " << id;
            EXPECT_GE(margin(q), 0.5f) << "icon " << id << " primitive " << i << " kind " << q.kind;
            if (q.kind == 'L' && q.alpha == 255) {
                EXPECT_FLOAT_EQ(q.width, 1.5f) << "icon " << id;
            }
            if (q.kind == 'D') {
                EXPECT_GT(q.radius, 0) << "icon " << id;
            }
            if (q.kind != 'T') {
                EXPECT_EQ(q.x2, 0);
                EXPECT_EQ(q.y2, 0);
            }
        }
    }
}

TEST(IconCatalogue, SingleStrokesAndDots) {
    std::vector<IconPrim> minus = record(47);
    ASSERT_EQ(minus.size(), 1u);
    EXPECT_EQ(minus[0].kind, 'L');
    EXPECT_FLOAT_EQ(minus[0].x0, 6);
    EXPECT_FLOAT_EQ(minus[0].y0, 12);
    EXPECT_FLOAT_EQ(minus[0].x1, 18);
    EXPECT_FLOAT_EQ(minus[0].y1, 12);
    EXPECT_FLOAT_EQ(minus[0].width, 1.5f);
    EXPECT_EQ(minus[0].alpha, 255);

    std::vector<IconPrim> dot = record(51);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_EQ(dot[0].kind, 'D');
    EXPECT_FLOAT_EQ(dot[0].radius, 3);

    EXPECT_EQ(kinds(record(94)), (std::map<char, int>{{'L', 1}, {'T', 4}}));
    EXPECT_EQ(kinds(record(46)), (std::map<char, int>{{'L', 2}}));
}

// The new-document page: its closed outline with join discs, then the fold.
TEST(IconCatalogue, NewDocumentPageInOrder) {
    std::vector<IconPrim> prims = record(1);
    std::string order;
    for (const IconPrim& q : prims) order += q.kind;
    EXPECT_EQ(order, "LLLLLDDDDDLLDDD");
    EXPECT_FLOAT_EQ(prims[0].x0, 6.5f);
    EXPECT_FLOAT_EQ(prims[0].y0, 4);
    EXPECT_FLOAT_EQ(prims[4].x1, 6.5f);  // closed back to the first corner
    EXPECT_FLOAT_EQ(prims[4].y1, 4);
    for (int i = 5; i < 10; ++i) EXPECT_FLOAT_EQ(prims[i].radius, 0.75f);
}

// The boolean icons: the shaded regions and, for the left-out circles, the
// faint strokes (alpha 90, 0.8 × the width).
TEST(IconCatalogue, BooleanRegionsAndFaintCircles) {
    struct Case {
        int id, triangles, faint;
        std::uint8_t fillAlpha;
    };
    for (const Case& c : {Case{30, 84, 0, 70}, Case{31, 28, 18, 70}, Case{32, 28, 36, 110}}) {
        int triangles = 0, faint = 0;
        for (const IconPrim& q : record(c.id)) {
            if (q.kind == 'T') {
                ++triangles;
                EXPECT_EQ(q.alpha, c.fillAlpha);
            }
            if (q.kind == 'L' && q.alpha == 90) {
                ++faint;
                EXPECT_FLOAT_EQ(q.width, 1.2f);
            }
        }
        EXPECT_EQ(triangles, c.triangles) << "icon " << c.id;
        EXPECT_EQ(faint, c.faint) << "icon " << c.id;
    }
}

// Fills come in the opacities the drawings use, so a face never hides the
// outline drawn over it.
TEST(IconCatalogue, FillsUseTheFixedOpacities) {
    const std::vector<int> allowed = {12, 30, 40, 46, 50, 60, 70, 80, 90, 110, 255};
    for (int id = 1; id <= kIconCount; ++id)
        for (const IconPrim& q : record(id))
            if (q.kind == 'T' || q.kind == 'E') {
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), q.alpha), allowed.end())
                    << "icon " << id << " alpha " << int(q.alpha);
            }
}

// The arc tools share one arc and mark their points with discs of 1.9.
TEST(IconCatalogue, ArcToolsMarkTheirPoints) {
    struct Case {
        int id;
        std::vector<std::pair<float, float>> markers;
    };
    const Case cases[] = {
        {14, {{6, 5.5f}, {19, 18.5f}}},
        {125, {{6, 5.5f}, {15.2f, 9.3f}, {19, 18.5f}}},
        {126, {{6, 5.5f}, {6, 18.5f}}},
        {127, {{6, 5.5f}, {6, 18.5f}}},
        {128, {{6, 5.5f}, {19, 18.5f}}},
        {129, {{6, 5.5f}, {19, 18.5f}}},
        {130, {{6, 5.5f}, {19, 18.5f}}},
        {131, {{6, 5.5f}, {6, 18.5f}}},
        {132, {{6, 5.5f}, {6, 18.5f}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<float, float>> found;
        for (const IconPrim& q : record(c.id))
            if (q.kind == 'D' && std::abs(q.radius - 1.9f) < 1e-5) found.emplace_back(q.x0, q.y0);
        std::sort(found.begin(), found.end());
        std::vector<std::pair<float, float>> want = c.markers;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(found, want) << "icon " << c.id;
    }
}
