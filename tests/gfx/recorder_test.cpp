// Drawing code recorded headless: the recording back end keeps every call in
// order, and nothing needs a window.

#include <gtest/gtest.h>

#include "gfx/gfx.h"
#include "gfx/recorder.h"

using namespace gfx;

namespace {

const Color kRed{255, 0, 0, 255};

// Puts a recording back end with a 200 x 100 window in place for each test and takes it away
// afterwards. The recorder belongs to the library; the fixture only borrows it.
class Recording : public ::testing::Test {
protected:
    void SetUp() override { rec = &useRecordingBackend(200, 100); }
    void TearDown() override { resetRecording(); }
    Recorder* rec = nullptr;
};

// Signed area of each recorded triangle in window pixels (y down): the 2D
// helpers must emit them all with negative area, front-facing for GL.
std::vector<double> triangleAreas(const Recorder& r) {
    std::vector<double> out;
    for (const RecordedCall& c : r.find("gpu.draw")) {
        // The first argument of a gpu.draw is its primitive; line draws have no winding to check.
        if (c.args[0] != double(int(Primitive::Triangles))) continue;
        // Writing i + 2 on the left keeps an empty list harmless, where size() - 2 would wrap
        // round.
        for (std::size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
            const Vertex &a = c.vertices[i], &b = c.vertices[i + 1], &d = c.vertices[i + 2];
            // The cross product of two edges, twice the area, of which only the sign matters. For
            // (0, 0), (10, 0), (0, 10) it is 10 x 10 - 0 x 0 = 100, so a helper given that order
            // must swap two corners.
            out.push_back((double(b.x) - a.x) * (double(d.y) - a.y) - (double(b.y) - a.y) * (double(d.x) - a.x));
        }
    }
    return out;
}

}  // namespace

TEST_F(Recording, SmallDrawingIsRecordedInOrder) {
    fillRect({10, 20, 30, 40}, kRed);
    drawThickLine({0, 0}, {10, 0}, 2, kWhite);
    setScissor(10, 20, 30, 40);
    fillDisc({50, 50}, 5, kRed, 8);
    resetScissor();
    drawHairline({1, 2}, {3, 4}, kBlack);
    flush();

    // Depth 0 holds just the calls made by the test itself, not the GPU calls they lead to.
    EXPECT_EQ(rec->names(0), (std::vector<std::string>{"fillRect", "drawThickLine", "setScissor", "fillDisc",
                                                       "resetScissor", "drawHairline", "flush"}));
    auto rect = rec->find("fillRect");
    ASSERT_EQ(rect.size(), 1u);
    // The rectangle comes first, then the colour's four channels.
    EXPECT_EQ(rect[0].args, (std::vector<double>{10, 20, 30, 40, 255, 0, 0, 255}));

    // The scissor reaches the GPU in GL's bottom-up coordinates.
    auto sc = rec->find("gpu.scissor");
    ASSERT_GE(sc.size(), 2u);
    // The last two scissor calls are the set and the reset. The box ends at y = 20 + 40 = 60 from
    // the top, so its lower edge is 100 - 60 = 40 from the bottom; the leading 1 means enabled.
    EXPECT_EQ(sc[sc.size() - 2].args, (std::vector<double>{1, 10, 100 - 60, 30, 40}));
    EXPECT_EQ(sc.back().args[0], 0);

    // The scissor change flushed the rectangle and the line before it.
    std::vector<std::string> gpuNames = rec->names(-1);
    auto draws = rec->find("gpu.draw");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args[1], 12);  // two quads as four triangles
    EXPECT_EQ(draws[1].args[1], 24);  // eight disc segments
    EXPECT_EQ(draws[2].args[0], double(int(Primitive::Lines)));
    EXPECT_EQ(draws[2].vertices[0].r, 0);
    auto firstDraw = std::find(gpuNames.begin(), gpuNames.end(), "gpu.draw");
    // The search skips the recording's first entry, so a scissor call standing there would not
    // count.
    auto firstScissor = std::find(gpuNames.begin() + 1, gpuNames.end(), "gpu.scissor");
    EXPECT_LT(firstDraw, firstScissor);
}

TEST_F(Recording, HelpersEmitFrontFacingTrianglesWhateverTheWinding) {
    fillTriangle({0, 0}, {10, 0}, {0, 10}, kRed);
    // The same triangle with its corners in the opposite order; both must come out front-facing.
    fillTriangle({0, 0}, {0, 10}, {10, 0}, kRed);
    fillRoundedRect({0, 0, 50, 20}, 0.5f, 4, kRed);
    strokeRoundedRect({0, 0, 50, 20}, 0.5f, 4, 2, kRed);
    // The angles run backwards and the segment count is zero, so the helper has to order the one
    // and choose the other.
    fillRing({20, 20}, 5, 9, 90, -90, 0, kRed);
    fillEllipse({20, 20}, 9, 4, kRed);
    strokeRect({0, 0, 20, 20}, 1, kRed);
    // Negative widths in both rectangles, together with a rotation, are the cases most likely to
    // turn the winding round.
    drawTexture(Texture{7, 4, 4}, {0, 0, -4, 4}, {0, 0, -8, 8}, {0, 0}, 30, kWhite);
    flush();
    std::vector<double> areas = triangleAreas(*rec);
    // Makes sure the loop below has enough triangles to look at.
    ASSERT_GT(areas.size(), 20u);
    // Zero is accepted because a triangle without area has no facing.
    for (double a : areas) EXPECT_LE(a, 0.0);
}

TEST_F(Recording, QuadsSplitAndIncompletePrimitivesDrop) {
    begin(Primitive::Quads);
    color(kRed);
    vertex2(0, 0);
    vertex2(0, 1);
    vertex2(1, 1);
    vertex2(1, 0);
    vertex2(5, 5);  // the start of a quad that never ends
    end();
    begin(Primitive::Lines);
    // A line needs two vertices; this lone one must produce no draw of its own.
    vertex3(1, 2, 3);
    end();
    flush();
    auto draws = rec->find("gpu.draw");
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    // The quad's corners 0, 1, 2 and then 0, 2, 3, which share a diagonal and keep the winding.
    const float expect[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(draws[0].vertices[i].x, expect[i][0]);
        EXPECT_EQ(draws[0].vertices[i].y, expect[i][1]);
    }
}

TEST_F(Recording, StateChangesFlushAndTexturesSplitRuns) {
    fillRect({0, 0, 1, 1}, kRed);
    setDepthTest(true);
    fillRect({0, 0, 1, 1}, kRed);
    drawTexture(Texture{9, 2, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0}, 0, kWhite);
    fillRect({0, 0, 1, 1}, kRed);
    flush();
    std::vector<std::string> names;
    std::vector<double> textures;
    // Depth -1 marks the GPU calls; other GPU state calls are left out so that the order of draws
    // and the depth change stands alone.
    for (const RecordedCall& c : rec->calls)
        if (c.depth == -1 && (c.name == "gpu.draw" || c.name == "gpu.depthTest")) {
            names.push_back(c.name);
            // The third argument of a gpu.draw is its texture, 0 for plain shapes.
            if (c.name == "gpu.draw") textures.push_back(c.args[2]);
        }
    EXPECT_EQ(names, (std::vector<std::string>{"gpu.draw", "gpu.depthTest", "gpu.draw", "gpu.draw", "gpu.draw"}));
    // The depth test cuts off the first rectangle; after that only the change from texture 0 to 9
    // and back splits the run.
    EXPECT_EQ(textures, (std::vector<double>{0, 0, 9, 0}));
}

TEST_F(Recording, MatrixStacksAreBounded) {
    matrixMode(MatrixMode::ModelView);
    Mat4 base = currentMatrix(MatrixMode::ModelView);
    // However deep the stack really goes, 40 pushes and 40 pops must end at the starting matrix,
    // with the translation between them gone.
    for (int i = 0; i < 40; ++i) pushMatrix();
    translate(5, 0, 0);
    for (int i = 0; i < 40; ++i) popMatrix();
    EXPECT_EQ(currentMatrix(MatrixMode::ModelView), base);
    popMatrix();  // the last entry stays
    // Translating after the extra pop shows that a usable matrix is still there.
    translate(1, 2, 3);
    EXPECT_EQ(transformPoint(currentMatrix(MatrixMode::ModelView), {0, 0, 0}), (Vec3{1, 2, 3}));
    // The 2D projection maps the window's corners to the clip square, y down.
    Mat4 p = currentMatrix(MatrixMode::Projection);
    Vec3 a = transformPoint(p, {0, 0, 0}), b = transformPoint(p, {200, 100, 0});
    EXPECT_NEAR(a.x, -1, 1e-6);
    EXPECT_NEAR(a.y, 1, 1e-6);
    EXPECT_NEAR(b.x, 1, 1e-6);
    EXPECT_NEAR(b.y, -1, 1e-6);
}

TEST_F(Recording, RenderTargetModeFlipsAndRestores) {
    RenderTarget rt = createRenderTarget(32, 16);
    ASSERT_NE(rt.id, 0u);
    beginRenderTarget(rt);
    EXPECT_EQ(renderWidth(), 32);
    clearTarget({255, 255, 255, 0});
    // Flipped as in the window, y would become 16 - (2 + 4) = 10; here it must stay 2.
    setScissor(0, 2, 4, 4);  // no flip inside a render target
    resetScissor();
    endRenderTarget();
    EXPECT_EQ(renderWidth(), 200);
    auto flips = rec->find("gpu.frontFaceFlipped");
    ASSERT_GE(flips.size(), 2u);
    // The last two entries belong to this test: turned on by beginRenderTarget and off by
    // endRenderTarget.
    EXPECT_EQ(flips[flips.size() - 2].args[0], 1);
    EXPECT_EQ(flips.back().args[0], 0);
    auto sc = rec->find("gpu.scissor");
    bool found = false;
    // Looks through all scissor calls because the reset, and possibly others, are recorded as
    // well.
    for (const auto& c : sc) found |= c.args == std::vector<double>{1, 0, 2, 4, 4};
    EXPECT_TRUE(found);
    Image img = readTexture(rt.texture);
    EXPECT_EQ(img.width, 32);
    // The cleared colour reads back with its zero alpha, so white is kept even where fully
    // transparent.
    EXPECT_EQ(pixelAt(img, 3, 3), (Color{255, 255, 255, 0}));
    EXPECT_EQ(createRenderTarget(0, 5).id, 0u);
}

TEST_F(Recording, MeshesAndShadersAreRecorded) {
    EXPECT_EQ(createMesh({0, 0, 0}, {255, 255, 255, 255}).vao, 0u);  // one vertex is no triangle
    // Nine floats are three vertices and need 12 colour bytes; 8 cover only two.
    EXPECT_EQ(createMesh(std::vector<float>(9, 0), std::vector<std::uint8_t>(8, 0)).vao, 0u);
    Mesh m = createMesh(std::vector<float>(9, 0), std::vector<std::uint8_t>(12, 255));
    ASSERT_NE(m.vao, 0u);
    std::string msg;
    Shader s = compileShader("vs", "fs", msg);
    drawMesh(m, Material{s, {10, 20, 30, 40}});
    destroyMesh(m);
    // destroyMesh also clears the caller's handle, so it no longer names the mesh.
    EXPECT_EQ(m.vao, 0u);
    auto draws = rec->find("gpu.drawMesh");
    ASSERT_EQ(draws.size(), 1u);
    // The first argument is copied from the call itself, so what is checked is the rest: 3
    // vertices, the shader's id and the material's colour.
    EXPECT_EQ(draws[0].args, (std::vector<double>{draws[0].args[0], 3, double(s.id), 10, 20, 30, 40}));
}

// Not a fixture test: with no back end in place, queries must give neutral answers and creation
// must return id 0. resetRecording comes first so that the outcome does not depend on earlier
// tests.
TEST(Headless, NothingNeedsAWindow) {
    resetRecording();
    EXPECT_FALSE(windowIsOpen());
    EXPECT_FALSE(windowShouldClose());
    EXPECT_EQ(timeSeconds(), 0.0);
    EXPECT_EQ(glVersionText(), "");
    EXPECT_EQ(createTexture(makeImage(4, 4, kWhite)).id, 0u);
    EXPECT_EQ(createRenderTarget(8, 8).id, 0u);
    std::string msg;
    EXPECT_EQ(compileShader("a", "b", msg).id, 0u);
    // The caller gets a reason along with the id of 0.
    EXPECT_FALSE(msg.empty());
    // Drawing without a window is a no-op, not a crash.
    beginFrame();
    fillRect({0, 0, 10, 10}, kRed);
    fillDisc({5, 5}, 3, kRed);
    setCursor(Cursor::ResizeAll);
    wakeUp();
    endFrame();
    EXPECT_TRUE(readScreen(0, 0, 4, 4).empty());
}
