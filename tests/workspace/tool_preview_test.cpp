/*
 * Checks how tool previews are filled and emptied. Polylines carry parallel closed and warning
 * flags, while meshes become ghost objects, heavy ones reduced to a box. The helpers build meshes
 * of a chosen vertex count and plain shifts, so the size limit and the moved bounds have exact
 * expected values. The last test draws through a running tool into the shared preview.
 */
#include "tool_framework_fixtures.h"

namespace {

using Preview = ToolFrameworkTest;

// A mesh object of n vertices along the x axis (one triangle), with bounds.
std::shared_ptr<const Object> meshOfVertices(int n, double height) {
    Object o;
    o.isMesh = true;
    // Points fall in two rows, x from 0 to 99 and y 0 or 1, so point 250 is at (50, 0). Only point
    // 1 takes the height. The triangle below uses index 100, so n must be at least 101.
    for (int i = 0; i < n; ++i) o.mesh.edit().vertices.push_back({double(i % 100), double(i / 100 % 2), i == 1 ? height : 0});
    o.mesh.edit().triangles = {0, 1, 100};
    o.recompute();
    return std::make_shared<const Object>(std::move(o));
}

Mat4 translation(double x, double y, double z) {
    Mat4 m;
    m[3] = x;
    m[7] = y;
    m[11] = z;
    return m;
}

TEST_F(Preview, WarnFlagsMayBeShorterThanThePolylines) {
    ToolPreview p;
    pushPreviewObject(p, {{0, 0, 0}, {1, 0, 0}}, PreviewLine::Warning);
    // Added with no warning flag, so the next helper call has to pad warnFlags before appending
    // its own, or the flags would no longer line up with the polylines.
    p.polylines.push_back({{0, 0, 0}, {0, 1, 0}});
    p.closedFlags.push_back(1);
    pushPreviewObject(p, {{0, 0, 0}, {0, 0, 1}, {1, 1, 1}}, PreviewLine::Closed);
    ASSERT_EQ(p.polylines.size(), 3u);
    EXPECT_EQ(p.closedFlags, (std::vector<std::uint8_t>{0, 1, 1}));
    // The line added directly passed no warning: it counts as 0.
    EXPECT_EQ(p.warnFlags, (std::vector<std::uint8_t>{1, 0, 0}));
    clearToolPreview(p);
    EXPECT_TRUE(p.polylines.empty() && p.closedFlags.empty() && p.warnFlags.empty());
}

TEST_F(Preview, MeshesBecomeGhostObjects) {
    ToolPreview p;
    addMeshPreview(p, TriMesh{});
    TriMesh noTriangles;
    noTriangles.vertices = {{0, 0, 0}, {1, 0, 0}};
    addMeshPreview(p, noTriangles);
    EXPECT_TRUE(p.ghostObjects.empty());
    TriMesh tri;
    tri.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
    tri.triangles = {0, 1, 2};
    tri.seams = {0, 1};
    addMeshPreview(p, tri);
    ASSERT_EQ(p.ghostObjects.size(), 1u);
    const Object& g = p.ghostObjects[0];
    EXPECT_TRUE(g.isMesh);
    EXPECT_EQ(g.mesh->seams, tri.seams);
    EXPECT_DOUBLE_EQ(g.bounds.max.y, 3);
}

TEST_F(Preview, HeavyMeshesMoveAsTheirBox) {
    ToolPreview p;
    // A mesh of 60000 vertices is still copied whole; one more vertex turns it into a box of 8
    // corners and 12 triangles. The null entry is skipped. The box spans x 0 to 99 before the
    // shift, hence 109.
    addMovedPreview(p, {meshOfVertices(60000, 4), nullptr, meshOfVertices(60001, 4)}, translation(10, 0, 0));
    ASSERT_EQ(p.ghostObjects.size(), 2u);
    const Object& light = p.ghostObjects[0];
    EXPECT_EQ(light.mesh->vertices.size(), 60000u);
    EXPECT_DOUBLE_EQ(light.mesh->vertices[5].x, 15);
    EXPECT_DOUBLE_EQ(light.bounds.min.x, 10);  // derived data follow the move
    const Object& heavy = p.ghostObjects[1];
    ASSERT_EQ(heavy.mesh->vertices.size(), 8u);
    EXPECT_EQ(heavy.mesh->triangles.size(), 36u);
    EXPECT_DOUBLE_EQ(heavy.bounds.min.x, 10);
    EXPECT_DOUBLE_EQ(heavy.bounds.max.x, 109);
    EXPECT_DOUBLE_EQ(heavy.bounds.max.y, 1);
    EXPECT_DOUBLE_EQ(heavy.bounds.max.z, 4);
}

TEST_F(Preview, AFlatHeavyMeshGetsAThinBox) {
    ToolPreview p;
    addMovedPreview(p, {meshOfVertices(60001, 0)}, translation(0, 0, 5));
    ASSERT_EQ(p.ghostObjects.size(), 1u);
    const Box3& b = p.ghostObjects[0].bounds;
    EXPECT_DOUBLE_EQ(b.min.z, 5);
    // The subtraction is not exact, because doubles near 5 lie about 9e-16 apart.
    EXPECT_NEAR(b.max.z - b.min.z, 1e-9, 1e-12);
}

TEST_F(Preview, TheToolFillsThePreviewAndCancellingEmptiesIt) {
    setActiveTool(std::make_unique<PointTool>("A"));
    sendPointToTool({1, 1, 0}, Plane{});
    ToolPreview& p = toolPreview();
    // Emptied first so that the one polyline counted below comes from this drawPreview call.
    clearToolPreview(p);
    activeTool()->drawPreview({4, 5, 0}, Plane{}, p);
    ASSERT_EQ(p.polylines.size(), 1u);
    EXPECT_DOUBLE_EQ(p.polylines[0][1].y, 5);
    cancelTool();
    EXPECT_TRUE(p.polylines.empty());
    EXPECT_TRUE(p.closedFlags.empty());
}

}  // namespace
