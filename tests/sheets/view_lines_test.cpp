#include <gtest/gtest.h>

#include "model/document.h"
#include "model/sheet_records.h"
#include "sheet_fixtures.h"
#include "sheets/view_lines.h"

using fixtures::boxObject;
using fixtures::totalLength;

namespace {

void expectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

ViewDef sectionDef(int kind, Vec3 a, Vec3 b, int side) {
    ViewDef d;
    d.kind = kind;
    d.lineStart = a;
    d.lineEnd = b;
    d.direction = {0, 0, 2};  // the drawing's up, any length
    d.side = side;
    return d;
}

}  // namespace

TEST(ViewLines, DirectionAxes) {
    Vec3 right, up;
    ViewDef d;
    d.kind = 2;
    ASSERT_TRUE(viewDirectionAxes(d, right, up));
    expectVec(right, {0, 1, 0});
    expectVec(up, {0, 0, 1});
    d.kind = 0;
    ASSERT_TRUE(viewDirectionAxes(d, right, up));
    expectVec(right, {1, 0, 0});
    expectVec(up, {0, 1, 0});

    // A section line along x, sloping: its slope along up is removed.
    ViewDef s = sectionDef(5, {0, 0, 0}, {10, 0, 3}, 1);
    ASSERT_TRUE(viewDirectionAxes(s, right, up));
    expectVec(right, {1, 0, 0});
    expectVec(up, {0, 0, 1});
    s.side = -1;
    ASSERT_TRUE(viewDirectionAxes(s, right, up));
    expectVec(right, {-1, 0, 0});

    // A section line parallel to the up direction has no drawing plane.
    ViewDef vertical = sectionDef(4, {1, 1, 0}, {1, 1, 10}, 0);
    EXPECT_FALSE(viewDirectionAxes(vertical, right, up));
    Document doc;
    doc.add(boxObject({0, 0, 0}, {10, 10, 10}));
    const ViewLines v = viewportLinework(doc, vertical);
    EXPECT_TRUE(v.empty);
    EXPECT_TRUE(v.visible.empty() && v.sections.empty());
    EXPECT_EQ(v.minX, 0);
    EXPECT_EQ(v.maxX, 0);
}

TEST(ViewLines, StandardViewsAndEmptyModels) {
    Document doc;
    doc.layers.resize(3);
    doc.add(boxObject({0, 0, 0}, {10, 20, 30}));
    ViewLines front = viewportLinework(doc, ViewDef{});  // kind 0, no hidden lines
    ASSERT_FALSE(front.empty);
    EXPECT_EQ(front.visible.size(), 3u);  // one group per layer, even empty ones
    EXPECT_NEAR(totalLength(front.visible[0]), 60, 1e-6);
    EXPECT_TRUE(front.hidden[0].empty());
    EXPECT_DOUBLE_EQ(front.maxY, 20);

    ViewDef side;
    side.kind = 2;
    side.projectionFlag = true;  // hidden lines on
    const ViewLines right = viewportLinework(doc, side);
    EXPECT_NEAR(totalLength(right.visible[0]), 100, 1e-6);
    // The far outline lies exactly under the near one: not drawn.
    EXPECT_TRUE(right.hidden[0].empty());
    EXPECT_DOUBLE_EQ(right.maxX, 20);
    EXPECT_DOUBLE_EQ(right.maxY, 30);

    for (Layer& l : doc.layers) l.visible = false;
    const ViewLines none = standardViewLinework(doc, 0, true);
    EXPECT_TRUE(none.empty);
    EXPECT_TRUE(none.visible.empty() && none.groupLayers.empty());
}

TEST(ViewLines, SectionsAndCuts) {
    Document doc;
    doc.add(boxObject({0, 0, 0}, {10, 10, 10}));
    doc.add(boxObject({0, 20, 0}, {10, 30, 4}));

    // Kind 4 draws the section only, whatever its stored side.
    const ViewLines sec = viewportLinework(doc, sectionDef(4, {-5, 5, 0}, {15, 5, 0}, -1));
    ASSERT_FALSE(sec.empty);
    ASSERT_EQ(sec.sections.size(), 1u);
    EXPECT_TRUE(totalLength(sec.visible[0]) == 0 && totalLength(sec.hidden[0]) == 0);

    // Kind 5 looks beyond the plane: from y = 5 towards +y with the line
    // drawn from x = −5 to 15 and up = z, depth = up × line = +y.
    const ViewLines cut = viewportLinework(doc, sectionDef(5, {-5, 5, 0}, {15, 5, 0}, 1));
    ASSERT_EQ(cut.sections.size(), 1u);
    EXPECT_GT(totalLength(cut.visible[0]) + totalLength(cut.hidden[0]), 0);

    // Swapping the ends equals keeping them with a negative side.
    const ViewLines swapped = sectionViewLinework(doc, {15, 5, 0}, {-5, 5, 0}, {0, 0, 1}, 1, true);
    const ViewLines negative = sectionViewLinework(doc, {-5, 5, 0}, {15, 5, 0}, {0, 0, 1}, -1, true);
    ASSERT_FALSE(swapped.empty);
    EXPECT_DOUBLE_EQ(swapped.minX, negative.minX);
    EXPECT_DOUBLE_EQ(swapped.maxX, negative.maxX);
    EXPECT_NEAR(totalLength(swapped.visible[0]), totalLength(negative.visible[0]), 1e-9);
    EXPECT_NEAR(totalLength(swapped.hidden[0]), totalLength(negative.hidden[0]), 1e-9);
}

TEST(ViewLines, CameraWithLayerMask) {
    Document doc;
    doc.layers.resize(2);
    doc.add(boxObject({0, 0, 0}, {10, 10, 10}, 0));
    doc.add(boxObject({20, 0, 0}, {30, 10, 10}, 1));
    ViewCamera cam;
    const std::vector<uint8_t> mask{1};  // shorter than the layer list: layer 1 is left out
    const ViewLines v = cameraLinework(doc, cam, false, &mask);
    ASSERT_FALSE(v.empty);
    EXPECT_NEAR(totalLength(v.visible[0]), 40, 1e-6);
    EXPECT_TRUE(v.visible[1].empty());
    EXPECT_DOUBLE_EQ(v.maxX, 10);
}
