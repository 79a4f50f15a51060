// The OpenGL back end under Xvfb with Mesa: everything is checked by reading
// the pixels back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gfx/gfx.h"
#include "image_reader.h"
#include "fresh_folder.h"

using namespace gfx;

namespace {

// Size of the shared window. The fixed pixel coordinates in the tests count on it, and frame reads
// back exactly this area, so its centre is pixel (160, 120).
constexpr int kW = 320, kH = 240;

// The steps the window's step hook heard, in order.
std::vector<std::string>& heardSteps() {
    // Built on the first call and kept for the whole run. The hook is a plain function with no
    // context argument, so it needs a list that outlives the test; entries pile up until someone
    // clears them.
    static std::vector<std::string> steps;
    return steps;
}
void hearStep(const char* step) { heardSteps().push_back(step); }

// One window is opened for the whole suite and every test draws in it. Drawing state therefore
// carries over from test to test, which is why tests that change culling, scissor, line width,
// matrices or callbacks set them back before they end.
class GfxWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowConfig cfg;
        // The keyboard and mouse test finds this window by searching for the start of its title,
        // "Prueba gr", so the two must change together.
        cfg.title = "Prueba gráfica — ñ";
        cfg.width = kW;
        cfg.height = kH;
        cfg.resizable = false;
        cfg.vsync = false;
        std::string msg;
        // The hook hears the opening's steps.
        setStepHook(&hearStep);
        // The outcome is stored here and asserted in SetUp, so a failed opening fails each test
        // with its message.
        opened = openWindow(cfg, msg);
        openMsg = msg;
        // A copy, because the step hook test clears the shared list before recording its own
        // frames.
        openingSteps = heardSteps();
        setStepHook(nullptr);
    }
    static void TearDownTestSuite() { closeWindow(); }

    void SetUp() override {
        // No display must fail the test, never skip it.
        ASSERT_TRUE(opened) << openMsg;
        ASSERT_EQ(windowSize(), (Size{kW, kH}));
    }

    // Draws one frame with `draw` and returns the back buffer as it was just
    // before presenting.
    template <class F>
    Image frame(Color clear, F draw) {
        // The order matters: flush sends what draw left in the batch, since a read before it could
        // miss those vertices, and the read comes before endFrame because presenting gives up the
        // back buffer's contents.
        beginFrame();
        clearTarget(clear);
        draw();
        flush();
        Image img = readScreen(0, 0, kW, kH);
        endFrame();
        return img;
    }

    // Static because they are filled once in SetUpTestSuite, while a new fixture object is made
    // for each test.
    static bool opened;
    static std::string openMsg;
    static std::vector<std::string> openingSteps;
};

bool GfxWindow::opened = false;
std::string GfxWindow::openMsg;
std::vector<std::string> GfxWindow::openingSteps;

// Compares channel by channel, alpha included, with the limit itself allowed: at the default
// tolerance a red of 218 matches 220 and 217 does not.
bool near(Color a, Color b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// Builds a font from Inter glyphs rasterised with FreeType at `px` pixels.
Font interFont(int px) {
    // FreeType's calls return nonzero on failure. Either early return hands back a default Font,
    // which the caller has to check before drawing with it.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Font font;
    if (FT_Init_FreeType(&lib)) return font;
    if (FT_New_Face(lib, "/usr/share/fonts/opentype/inter/Inter-Regular.otf", 0, &face)) {
        FT_Done_FreeType(lib);
        return font;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
    // FreeType gives these metrics in 64ths of a pixel, so shifting by 6 leaves whole pixels. The
    // ascent is the distance from the top of the line down to the baseline.
    int ascent = int(face->size->metrics.ascender >> 6);
    std::vector<GlyphImage> glyphs;
    // Printable ASCII, 95 code points from the space to the tilde. One that fails to load is still
    // added with its code point and default measures.
    for (int cp = 32; cp < 127; ++cp) {
        GlyphImage g;
        g.codepoint = cp;
        if (FT_Load_Char(face, FT_ULong(cp), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
            FT_GlyphSlot s = face->glyph;
            g.offsetX = s->bitmap_left;
            // bitmap_top counts upwards from the baseline while offsetY counts down from the top
            // of the line: with an ascent of 31 and a bitmap_top of 23, the glyph starts 8 rows
            // down.
            g.offsetY = ascent - s->bitmap_top;
            // Adding half a pixel (32 of 64) before the shift rounds to the nearest: an advance of
            // 1000 is 15.6 pixels and becomes 16.
            g.advance = int((s->advance.x + 32) >> 6);
            // A space has an advance but no bitmap, so it keeps its measures and gets no image.
            if (s->bitmap.width > 0 && s->bitmap.rows > 0) {
                // The pixels are copied because the next FT_Load_Char reuses the slot. Source rows
                // are pitch bytes apart, which can exceed the width, while the grey image is
                // packed at one byte per pixel.
                g.image = makeImage(int(s->bitmap.width), int(s->bitmap.rows), kBlack, PixelFormat::Grey);
                for (unsigned y = 0; y < s->bitmap.rows; ++y)
                    for (unsigned x = 0; x < s->bitmap.width; ++x)
                        g.image.data[y * s->bitmap.width + x] = s->bitmap.buffer[y * s->bitmap.pitch + int(x)];
            }
        }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return fontFromGlyphs(glyphs, px, 4, TextureFilter::Bilinear);
}

// Bounding box of the pixels darker than 128 in an image drawn on white.
struct Ink {
    // Starts inside out, so the first dark pixel sets all four sides through min and max. With no
    // dark pixel x1 stays at -1, which is what any() tests.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool any() const { return x1 >= 0; }
};
// Looks at red alone, which is enough for black on white. Both ends are inclusive: a single dark
// pixel at (20, 45) gives x0 = x1 = 20, so x1 - x0 is one less than the width in pixels.
Ink inkBox(const Image& img) {
    Ink k;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pixelAt(img, x, y).r < 128) {
                k.x0 = std::min(k.x0, x);
                k.x1 = std::max(k.x1, x);
                k.y0 = std::min(k.y0, y);
                k.y1 = std::max(k.y1, y);
            }
    return k;
}

}  // namespace

// The step hook hears the opening's steps in their order, then the two
// steps of each frame's end, and nothing once it is taken away.
TEST_F(GfxWindow, StepHookHearsTheOpeningAndEachFramesEnd) {
    EXPECT_EQ(openingSteps,
              (std::vector<std::string>{"sistema de ventanas", "ventana y contexto OpenGL", "sombreadores"}));
    // The list still holds the steps heard while the window opened.
    heardSteps().clear();
    setStepHook(&hearStep);
    beginFrame();
    clearTarget(kWhite);
    endFrame();
    setStepHook(nullptr);
    EXPECT_EQ(heardSteps(), (std::vector<std::string>{"dibujo", "presentación"}));
    beginFrame();
    endFrame();
    EXPECT_EQ(heardSteps().size(), 2u);
}

TEST_F(GfxWindow, ContextIsCore33OrLater) {
    int major = 0, minor = 0;
    glVersionNumbers(major, minor);
    // Folds the version into one number, 3.3 into 33 and 4.6 into 46, so a later major version
    // passes whatever its minor.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_NE(glVersionText().find("Core"), std::string::npos) << glVersionText();
    EXPECT_GT(monitorSize().width, 0);
    EXPECT_GT(contentScale().x, 0.0f);
}

TEST_F(GfxWindow, ThickLineCoversFourRowsWithoutCaps) {
    // Four pixels centred on y = 10 span 8 to 12, which is rows 8 to 11, and x from 10 to 50 is
    // columns 10 to 49. Rows 7 and 12 are the first ones outside.
    Image img = frame(kBlack, [] { drawThickLine({10, 10}, {50, 10}, 4, kWhite); });
    for (int x = 10; x < 50; ++x) {
        for (int y = 8; y <= 11; ++y) EXPECT_TRUE(near(pixelAt(img, x, y), kWhite)) << x << "," << y;
        EXPECT_TRUE(near(pixelAt(img, x, 7), kBlack)) << x;
        EXPECT_TRUE(near(pixelAt(img, x, 12), kBlack)) << x;
    }
    // Columns 9 and 50 touch the ends of the line. The rows go two beyond its thickness each way,
    // so a square or round cap would show up.
    for (int y = 6; y <= 13; ++y) {
        EXPECT_TRUE(near(pixelAt(img, 9, y), kBlack)) << "cap at the start, row " << y;
        EXPECT_TRUE(near(pixelAt(img, 50, y), kBlack)) << "cap at the end, row " << y;
    }
}

TEST_F(GfxWindow, WideGlLinesWork) {
    // Needs a context without forward compatibility on Mesa.
    Image img = frame(kBlack, [] {
        setLineWidth(5);
        // Half a pixel down puts the line on the centre of row 100 instead of the border between
        // two rows.
        drawHairline({20, 100.5f}, {200, 100.5f}, kWhite);
        setLineWidth(1);
    });
    int lit = 0;
    // Counts lit rows in a single column crossed by the line. Asking for 4 out of a width of 5
    // leaves room for one row lost to rasterisation, yet a line stuck at one pixel fails.
    for (int y = 90; y < 110; ++y)
        if (pixelAt(img, 100, y).r > 128) ++lit;
    EXPECT_GE(lit, 4);
}

TEST_F(GfxWindow, ShapesShowInEitherWindingAndCullingState) {
    const Color red{220, 30, 30, 255};
    // With culling on, a shape whose triangles wind the wrong way would vanish. The two triangles
    // are given in opposite orders, so both orders have to survive.
    for (bool culling : {false, true}) {
        Image img = frame(kWhite, [&] {
            setCulling(culling);
            fillRoundedRect({10, 10, 60, 40}, 0.5f, 6, red);
            fillDisc({120, 30}, 15, red);
            fillTriangle({160, 10}, {200, 10}, {180, 50}, red);  // clockwise on screen
            fillTriangle({210, 10}, {230, 50}, {250, 10}, red);  // counter-clockwise
            fillRing({40, 120}, 10, 20, 0, 360, 0, red);
            fillEllipse({120, 120}, 30, 12, red);
            strokeRoundedRect({160, 90, 80, 60}, 0.3f, 6, 3, red);
            setCulling(false);
        });
        SCOPED_TRACE(culling ? "culling on" : "culling off");
        EXPECT_TRUE(near(pixelAt(img, 40, 30), red));
        // The wide tolerance allows for a corner pixel that the curve's smoothed edge slightly
        // tints.
        EXPECT_TRUE(near(pixelAt(img, 11, 11), kWhite, 40)) << "rounded corner is cut";
        EXPECT_TRUE(near(pixelAt(img, 120, 30), red));
        EXPECT_TRUE(near(pixelAt(img, 180, 20), red));
        EXPECT_TRUE(near(pixelAt(img, 230, 20), red));
        // The point is 15 from the ring's centre, between its radii of 10 and 20; the next check
        // takes the centre itself.
        EXPECT_TRUE(near(pixelAt(img, 55, 120), red)) << "ring band";
        EXPECT_TRUE(near(pixelAt(img, 40, 120), kWhite)) << "ring hole";
        // 25 to the right of the centre is within the horizontal radius of 30. The check after it
        // is 15 below, beyond the vertical radius of 12, where a circle of radius 30 would still
        // be red.
        EXPECT_TRUE(near(pixelAt(img, 145, 120), red)) << "ellipse";
        EXPECT_TRUE(near(pixelAt(img, 120, 135), kWhite)) << "ellipse is flat";
        EXPECT_TRUE(near(pixelAt(img, 200, 91), red)) << "outline top";
        EXPECT_TRUE(near(pixelAt(img, 200, 120), kWhite)) << "outline inside";
    }
}

TEST_F(GfxWindow, MultisampledEdgesAreResolvedOnRead) {
    // The top edge drops 30 rows over 290 columns, so it crosses many pixels only in part. With
    // one sample per pixel each of those would be plain black or white.
    Image img = frame(kBlack, [] { fillTriangle({10, 10}, {300, 40}, {10, 200}, kWhite); });
    int partial = 0;
    for (int x = 10; x < 300; ++x)
        for (int y = 10; y < 45; ++y) {
            int v = pixelAt(img, x, y).r;
            if (v > 20 && v < 235) ++partial;
        }
    EXPECT_GT(partial, 20) << "no anti-aliased pixels along the slanted edge";
}

TEST_F(GfxWindow, RenderTargetReadsBackHalfAlphaTheRightWayUp) {
    RenderTarget rt = createRenderTarget(64, 48);
    ASSERT_NE(rt.id, 0u);
    // The separate factors of the icon atlases, and the default alpha mode.
    for (bool custom : {true, false}) {
        SCOPED_TRACE(custom ? "custom blend" : "alpha blend");
        beginFrame();
        beginRenderTarget(rt);
        // White with zero alpha: the band is white too, so blending leaves the colour at 255 and
        // alpha alone tells where something was drawn.
        clearTarget({255, 255, 255, 0});
        if (custom) {
            // The factor One carries the source alpha over unscaled: 128 + 0 = 128. Using SrcAlpha
            // for alpha as well would give 128 * 128 / 255, about 64.
            setBlendFactorsSeparate(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One,
                                    BlendFactor::OneMinusSrcAlpha, BlendEquation::Add, BlendEquation::Add);
            setBlendMode(BlendMode::Custom);
        }
        setCulling(false);
        fillRect({0, 0, 64, 16}, {255, 255, 255, 128});  // top band only
        setBlendMode(BlendMode::Alpha);
        endRenderTarget();
        endFrame();
        Image img = readTexture(rt.texture);
        ASSERT_EQ(img.width, 64);
        ASSERT_EQ(img.height, 48);
        // The band fills rows 0 to 15, so rows 15 and 16 fix its edge. In an image read upside
        // down it would sit in rows 32 to 47, and both row 0 and row 47 would fail.
        for (int x : {0, 31, 63}) {
            EXPECT_NEAR(pixelAt(img, x, 0).a, 128, 1);
            EXPECT_NEAR(pixelAt(img, x, 15).a, 128, 1);
            EXPECT_EQ(pixelAt(img, x, 16).a, 0);
            EXPECT_EQ(pixelAt(img, x, 47).a, 0);
            EXPECT_EQ(pixelAt(img, x, 0).r, 255);
        }
    }
    // Drawn back as a plain texture it keeps the same orientation.
    Image screen = frame(kBlack, [&] {
        drawTexture(rt.texture, {0, 0, 64, 48}, {100, 100, 64, 48}, {0, 0}, 0, kWhite);
    });
    // Screen row 105 is row 5 of the target, in the band: white at alpha 128 over black gives 128.
    // Row 140 is target row 40, where alpha is 0 and the black stays.
    EXPECT_NEAR(pixelAt(screen, 130, 105).r, 128, 2);
    EXPECT_EQ(pixelAt(screen, 130, 140).r, 0);
    destroyRenderTarget(rt);
}

TEST_F(GfxWindow, TextIsVisibleWhereMeasured) {
    Font font = interFont(32);
    ASSERT_TRUE(font.valid());
    ASSERT_NE(font.texture.id, 0u);
    const char* text = "Hola, año";
    Vec2 size = measureText(font, text, 32, 0);
    ASSERT_GT(size.x, 60.0f);
    Image img = frame(kWhite, [&] { drawText(font, text, {20, 40}, {0, 0}, 0, 32, 0, kBlack); });
    Ink ink = inkBox(img);
    ASSERT_TRUE(ink.any());
    // One pixel of slack on either side covers smoothed glyph edges. The ink may be narrower than
    // the measured width, since advances include blank space around the letters, but not by more
    // than 15 percent.
    EXPECT_GE(ink.x0, 20 - 1);
    EXPECT_LE(ink.x1, int(20 + size.x + 1));
    EXPECT_GT(ink.x1 - ink.x0, 0.85 * size.x);
    // Descenders (the comma) may reach below the nominal size.
    EXPECT_GE(ink.y0, 40);
    // 32 * 1.3 is 41.6, cut to 41, so ink may reach row 81.
    EXPECT_LE(ink.y1, 40 + int(32 * 1.3));

    // Turned by 90 degrees about its position the text runs downwards.
    Image turned = frame(kWhite, [&] { drawText(font, "Hola", {200, 20}, {0, 0}, 90, 32, 0, kBlack); });
    Ink t = inkBox(turned);
    ASSERT_TRUE(t.any());
    // After a clockwise quarter turn the line runs down and the height of the letters extends to
    // the left, so the ink is taller than wide and stays at or left of x = 200.
    EXPECT_GT(t.y1 - t.y0, t.x1 - t.x0);
    EXPECT_LE(t.x1, 200);
    destroyFont(font);
}

TEST_F(GfxWindow, BuiltInFontDraws) {
    Font f = buildDefaultFont();
    ASSERT_NE(f.texture.id, 0u);
    // Measured with the same size and spacing as the drawing below, or the ink could not be
    // compared with it.
    Vec2 size = measureText(f, "Sin letra", 24, 1);
    Image img = frame(kWhite, [&] { drawText(f, "Sin letra", {30, 30}, {0, 0}, 0, 24, 1, kBlack); });
    Ink ink = inkBox(img);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.x0, 30);
    EXPECT_LE(ink.x1, int(30 + size.x));
    EXPECT_GT(ink.x1 - ink.x0, 0.8 * size.x);
    destroyFont(f);
}

TEST_F(GfxWindow, DepthTestHidesTheFartherMesh) {
    // A square of two triangles facing the viewer at depth z. Six vertices at four bytes each make
    // the 24 colour bytes, all 255, so the material's colour shows unchanged.
    auto square = [](float z) {
        std::vector<float> p = {-0.5f, -0.5f, z, 0.5f, -0.5f, z, 0.5f, 0.5f, z,
                                -0.5f, -0.5f, z, 0.5f, 0.5f,  z, -0.5f, 0.5f, z};
        return createMesh(p, std::vector<std::uint8_t>(6 * 4, 255));
    };
    Mesh nearMesh = square(-2), farMesh = square(-5);
    ASSERT_NE(nearMesh.vao, 0u);
    const Color red{255, 0, 0, 255}, green{0, 255, 0, 255};
    for (bool depth : {true, false}) {
        Image img = frame(kBlack, [&] {
            matrixMode(MatrixMode::Projection);
            // Saves the 2D projection that later drawing relies on; the matching popMatrix has to
            // run with Projection selected again.
            pushMatrix();
            loadMatrix(Mat4::ortho(-1, 1, -1, 1, 0.1, 10));
            matrixMode(MatrixMode::ModelView);
            loadIdentity();
            setDepthTest(depth);
            // The nearer square goes first on purpose: the depth test then has to reject the
            // farther one. Without the test the later green simply covers the red, which proves
            // that the switch has an effect.
            drawMesh(nearMesh, Material{Shader{}, red});
            drawMesh(farMesh, Material{Shader{}, green});
            setDepthTest(false);
            matrixMode(MatrixMode::Projection);
            popMatrix();
            matrixMode(MatrixMode::ModelView);
        });
        EXPECT_TRUE(near(pixelAt(img, kW / 2, kH / 2), depth ? red : green)) << "depth test " << depth;
    }
    destroyMesh(nearMesh);
    destroyMesh(farMesh);
    // destroyMesh also clears the caller's handle.
    EXPECT_EQ(nearMesh.vao, 0u);
}

TEST_F(GfxWindow, CullingKeepsFrontFacesOnScreenAndInRenderTargets) {
    // One triangle, counter-clockwise as seen under a y-up projection.
    std::vector<float> p = {-0.8f, -0.8f, -1, 0.8f, -0.8f, -1, 0.0f, 0.8f, -1};
    Mesh tri = createMesh(p, std::vector<std::uint8_t>(12, 255));
    ASSERT_NE(tri.vao, 0u);
    RenderTarget rt = createRenderTarget(40, 40);
    ASSERT_NE(rt.id, 0u);
    const Color red{255, 0, 0, 255};
    // Used for both the window and the render target, so the same winding is tried on each. A
    // vertical flip reverses winding, so a target drawn flipped without allowing for it would cull
    // the wrong face.
    auto scene = [&](CullFace face) {
        clearTarget(kBlack);
        matrixMode(MatrixMode::Projection);
        pushMatrix();
        loadMatrix(Mat4::ortho(-1, 1, -1, 1, 0.1, 10));
        matrixMode(MatrixMode::ModelView);
        setCulling(true);
        setCullFace(face);
        drawMesh(tri, Material{Shader{}, red});
        // The tip of the triangle points up: a 3D projection stays upright.
        setCulling(false);
        matrixMode(MatrixMode::Projection);
        popMatrix();
        matrixMode(MatrixMode::ModelView);
    };
    for (CullFace face : {CullFace::Back, CullFace::Front}) {
        // The triangle faces the viewer, so culling back faces keeps it and culling front faces
        // removes it.
        bool shown = face == CullFace::Back;
        Image img = frame(kBlack, [&] { scene(face); });
        EXPECT_EQ(near(pixelAt(img, kW / 2, kH / 2), red), shown) << "window, face " << int(face);
        beginFrame();
        beginRenderTarget(rt);
        scene(face);
        endRenderTarget();
        endFrame();
        Image tex = readTexture(rt.texture);
        EXPECT_EQ(near(pixelAt(tex, 20, 20), red), shown) << "render target, face " << int(face);
        if (shown) {
            // In the 40-pixel target, row 6 is at y = 0.675, just under the tip at 0.8, where the
            // triangle is only a few pixels wide. Upside down, (5, 6) would be red and (5, 34)
            // black.
            EXPECT_TRUE(near(pixelAt(tex, 20, 6), red)) << "tip at the top";
            EXPECT_TRUE(near(pixelAt(tex, 5, 6), kBlack));
            EXPECT_TRUE(near(pixelAt(tex, 5, 34), red)) << "wide base at the bottom";
        }
    }
    destroyRenderTarget(rt);
    destroyMesh(tri);
}

TEST_F(GfxWindow, ViewportTakesFramebufferCoordinates) {
    const Color green{0, 200, 0, 255};
    Image img = frame(kBlack, [&] {
        setViewport(0, 0, kW / 2, kH / 2);  // GL's origin: bottom-left
        // The full-window rectangle is squeezed into 160 x 120 pixels at the bottom left, which in
        // the image are columns 0 to 159 and rows 120 to 239. The viewport changes back before
        // frame flushes, so the rectangle must still be drawn under the small one.
        fillRect({0, 0, float(kW), float(kH)}, green);
        setViewport(0, 0, renderWidth(), renderHeight());
    });
    EXPECT_TRUE(near(pixelAt(img, 10, kH - 10), green));
    EXPECT_TRUE(near(pixelAt(img, 10, 10), kBlack));
    EXPECT_TRUE(near(pixelAt(img, kW - 10, kH - 10), kBlack));
}

TEST_F(GfxWindow, CustomShaderTakesItsUniform) {
    // worldPos passes on the position before uMvp is applied, which for 2D drawing is in window
    // pixels. The fragment shader can therefore cut by pixel column: at x = 100.5 the plane gives
    // -59.5 and the fragment is discarded, at 220.5 it gives 60.5 and stays.
    const std::string vs = R"(#version 330
in vec3 aPosition; in vec2 aTexCoord; in vec4 aColor;
uniform mat4 uMvp; out vec4 vColor; out vec3 worldPos;
void main() { vColor = aColor; worldPos = aPosition; gl_Position = uMvp * vec4(aPosition, 1.0); })";
    const std::string fs = R"(#version 330
in vec4 vColor; in vec3 worldPos; uniform vec4 clipPlane; uniform vec4 uDiffuse; out vec4 finalColor;
void main() { if (dot(vec4(worldPos, 1.0), clipPlane) < 0.0) discard; finalColor = vColor * uDiffuse; })";
    std::string msg;
    Shader sh = compileShader(vs, fs, msg);
    ASSERT_NE(sh.id, 0u) << msg;
    int loc = shaderLocation(sh, "clipPlane");
    ASSERT_GE(loc, 0);
    // A name the shader does not have gives -1, so a caller can tell it from a real location,
    // which may be 0.
    EXPECT_EQ(shaderLocation(sh, "noExiste"), -1);
    // Keep x >= 160: the left half of a full-window rectangle is cut away.
    const float plane[4] = {1, 0, 0, -160};
    Image img = frame(kBlack, [&] {
        setShaderVec4(sh, loc, plane);
        setShader(sh);
        fillRect({0, 0, float(kW), float(kH)}, kWhite);
        resetShader();
    });
    EXPECT_TRUE(near(pixelAt(img, 100, 100), kBlack));
    EXPECT_TRUE(near(pixelAt(img, 220, 100), kWhite));
    destroyShader(sh);

    // The undeclared name makes compilation fail, which must yield id 0 and a message instead of a
    // usable shader.
    Shader bad = compileShader(vs, "#version 330\nvoid main() { nope; }", msg);
    EXPECT_EQ(bad.id, 0u);
    EXPECT_NE(msg.find("sombreador"), std::string::npos);
}

TEST_F(GfxWindow, ScissorClipsInWindowCoordinates) {
    const Color blue{0, 0, 255, 255};
    Image img = frame(kBlack, [&] {
        // Covers columns 10 to 39 and rows 20 to 59 counted from the top, unlike setViewport, so
        // (39, 59) is the last pixel inside. Measured from the bottom, the lit rows would be 180
        // to 219.
        setScissor(10, 20, 30, 40);
        fillRect({0, 0, float(kW), float(kH)}, blue);
        // Comes before frame's flush, so the first rectangle has to be clipped by the scissor in
        // force when it was given, not by the state at the flush.
        resetScissor();
        fillRect({300, 200, 10, 10}, blue);  // after the scissor ends
    });
    EXPECT_TRUE(near(pixelAt(img, 15, 25), blue));
    EXPECT_TRUE(near(pixelAt(img, 39, 59), blue));
    EXPECT_TRUE(near(pixelAt(img, 15, 15), kBlack));
    EXPECT_TRUE(near(pixelAt(img, 15, 65), kBlack));
    EXPECT_TRUE(near(pixelAt(img, 45, 25), kBlack));
    EXPECT_TRUE(near(pixelAt(img, 305, 205), blue));
}

TEST_F(GfxWindow, TexturesFilterAsAsked) {
    // A 2 x 1 black-and-white texture stretched over 100 pixels: nearest keeps
    // a hard step, bilinear blends, trilinear builds mipmaps.
    Image src = makeImage(2, 1, kBlack);
    setPixel(src, 1, 0, kWhite);
    Texture tex = createTexture(src);
    ASSERT_NE(tex.id, 0u);
    for (TextureFilter f : {TextureFilter::Nearest, TextureFilter::Bilinear}) {
        setTextureFilter(tex, f);
        Image img = frame(kBlack, [&] { drawTexture(tex, {0, 0, 2, 1}, {0, 0, 100, 10}, {0, 0}, 0, kWhite); });
        // Pixel 45 lies at 0.91 of a texel, still in the black one, so nearest gives 0. Bilinear
        // blends between the texel centres at 0.5 and 1.5, about 41 percent white, or roughly 105.
        int mid = pixelAt(img, 45, 5).r;
        if (f == TextureFilter::Nearest)
            EXPECT_EQ(mid, 0);
        else
            EXPECT_GT(mid, 60);
    }
    setTextureFilter(tex, TextureFilter::Trilinear);
    // A 2 x 1 texture has two levels, 2 x 1 and 1 x 1.
    EXPECT_EQ(tex.mipmaps, 2);
    destroyTexture(tex);
}

TEST_F(GfxWindow, EmptyEventFromAnotherThreadWakesAWaitingFrame) {
    // Let pending window events go by first, so that only the posted one can
    // end the wait.
    for (int i = 0; i < 5; ++i) frame(kBlack, [] {});
    // From here a frame blocks until an event comes. It has to be turned off again at the end, or
    // later tests would hang in frames that nothing wakes.
    setEventWaiting(true);
    using Clock = std::chrono::steady_clock;
    std::atomic<long long> posted{0};
    bool waited = false;
    // A stray window event can end the wait early, so up to five tries are made and only one woken
    // after the post counts.
    for (int attempt = 0; attempt < 5 && !waited; ++attempt) {
        posted = 0;
        std::thread poster([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Stored before wakeUp, so a frame woken by it cannot show an earlier time than the
            // post.
            posted = Clock::now().time_since_epoch().count();
            wakeUp();
        });
        beginFrame();
        clearTarget(kBlack);
        endFrame();
        long long woke = Clock::now().time_since_epoch().count();
        // Joined before posted is read, so the value is settled. A frame that ended at 50 ms, with
        // the post at 200 ms, then has woke < posted and is tried again.
        poster.join();
        if (posted != 0 && woke >= posted) {
            waited = true;
            EXPECT_LT(std::chrono::duration<double>(Clock::duration(woke - posted)).count(), 0.1);
        }
    }
    setEventWaiting(false);
    EXPECT_TRUE(waited) << "every wait ended before the empty event was posted";
}

TEST_F(GfxWindow, ExportedPngReadsBackIdentical) {
    Image img = frame({10, 20, 30, 255}, [] {
        fillDisc({60, 60}, 30, {250, 200, 10, 255});
        fillTriangle({100, 10}, {200, 100}, {120, 150}, {20, 180, 90, 200});
    });
    FreshFolder dir;
    std::string path = dir.file("gfx_ventana.png");
    std::string msg;
    ASSERT_TRUE(exportImagePng(img, path, msg)) << msg;
    std::vector<std::uint8_t> back = gfxtest::readImageRgba(path);
    // Compares every RGBA byte and the length. The shapes are off centre and differ in colour, so
    // a flipped image or swapped channels would show.
    EXPECT_EQ(back, img.data);
    unlink(path.c_str());
}

namespace {
// At namespace level because the callbacks are plain functions that cannot carry data.
int hookedKeys = 0, hookedButtons = 0;
KeyCallback layerKey = nullptr;
MouseButtonCallback layerButton = nullptr;
// Counts, then passes the event on to the callback that was installed before. Without that call
// the layer underneath would not hear of the key.
void countKey(int key, int scancode, int action, int mods) {
    ++hookedKeys;
    layerKey(key, scancode, action, mods);
}
void countButton(int button, int action, int mods) {
    ++hookedButtons;
    layerButton(button, action, mods);
}
}  // namespace

TEST_F(GfxWindow, RealKeyboardAndMouseEventsReachTheChain) {
    // Setting a callback returns the one it replaces, which is kept so that the counting function
    // can forward to it.
    layerKey = setKeyCallback(countKey);
    layerButton = setMouseButtonCallback(countButton);
    // Runs on its own thread because std::system blocks until the tool exits, while this thread
    // has to keep drawing frames for the events to be taken in. Button 4 is the X11 wheel turned
    // up, hence the positive wheel value expected below.
    std::thread driver([] {
        int rc = std::system(
            "timeout --foreground 60 xdotool search --sync --name 'Prueba gr' windowfocus --sync %1 key --window %1 a "
            "mousemove --window %1 50 60 click 1 click 4 >/dev/null 2>&1");
        if (rc != 0) std::fprintf(stderr, "xdotool failed or found no window within 60 s: %d\n", rc);
    });
    bool gotChar = false, gotPress = false, gotWheel = false, gotMove = false;
    auto start = std::chrono::steady_clock::now();
    // The events may arrive in different frames, so each flag stays set once seen. The loop stops
    // when all four are, or after ten seconds, and the checks after it then say which is missing.
    while (!(gotChar && gotPress && gotWheel && gotMove) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        frame(kBlack, [] {});
        // Empties the queue of typed characters, where 0 means none left.
        for (std::uint32_t c; (c = popChar()) != 0;) gotChar |= c == 'a';
        gotPress |= isMouseButtonPressed(kMouseLeft);
        gotWheel |= mouseWheel() > 0;
        gotMove |= mousePosition() == Vec2{50, 60};
    }
    driver.join();
    setKeyCallback(nullptr);
    setMouseButtonCallback(nullptr);
    EXPECT_TRUE(gotChar);
    EXPECT_TRUE(gotPress);
    EXPECT_TRUE(gotWheel);
    EXPECT_TRUE(gotMove);
    EXPECT_GE(hookedKeys, 2);     // press and release of "a"
    EXPECT_GE(hookedButtons, 2);  // press and release of the left button
}

TEST_F(GfxWindow, CursorsCanBeSet) {
    for (Cursor c : {Cursor::ResizeEW, Cursor::ResizeNS, Cursor::ResizeAll, Cursor::IBeam, Cursor::Default}) {
        setCursor(c);
        // The pointer is not part of the pixels read back, so this only runs a frame with each
        // shape in force.
        frame(kBlack, [] {});
    }
    Image img = resizeAllCursorImage();
    EXPECT_EQ(pixelAt(img, 10, 10), kBlack);
    EXPECT_EQ(pixelAt(img, 0, 0).a, 0);
}

namespace {

// Pixels strictly between dark and light along the slanted top edge of the
// triangle that firstFrameScene draws (white on black).
int partlyCoveredPixels(const Image& img, int originX = 0, int originY = 0) {
    // Same limits as the multisampling test: strictly between 20 and 235. The origin moves the
    // scanned area when the picture does not start at the image's corner.
    int partial = 0;
    for (int x = 10; x < 300; ++x)
        for (int y = 10; y < 45; ++y) {
            int v = pixelAt(img, originX + x, originY + y).r;
            if (v > 20 && v < 235) ++partial;
        }
    return partial;
}

// The top edge of this triangle must stay within the columns and rows that partlyCoveredPixels
// scans.
void firstFrameScene() {
    clearTarget(kBlack);
    fillTriangle({10, 10}, {300, 40}, {10, 200}, kWhite);
}

}  // namespace

// A window whose first frame is drawn plain: that frame has hard edges, the
// next ones are multisampled, both as read back and as the window shows
// them (the frame resolved into the window when presented).
TEST(GfxWindowFirstFramePlain, TheFirstFrameIsPlainAndTheNextOnesMultisampledOnScreenToo) {
    // Not part of the fixture, since it needs a window opened with other settings. The fixture's
    // window is closed when its suite ends, before this one opens.
    WindowConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.resizable = false;
    cfg.vsync = false;
    cfg.firstFramePlain = true;
    std::string msg;
    ASSERT_TRUE(openWindow(cfg, msg)) << msg;
    // Puts the window at the display's corner, so that the screenshot's first rows and columns are
    // the window's.
    setWindowPosition(0, 0);
    beginFrame();
    firstFrameScene();
    flush();
    EXPECT_EQ(partlyCoveredPixels(readScreen(0, 0, kW, kH)), 0) << "the first frame is multisampled";
    endFrame();
    beginFrame();
    firstFrameScene();
    flush();
    EXPECT_GT(partlyCoveredPixels(readScreen(0, 0, kW, kH)), 20) << "the second frame is not multisampled";
    endFrame();
    // What the display shows: the second frame's picture, edges resolved.
    FreshFolder dir;
    const std::string shot = dir.file("pantalla.png");
    const Size display = monitorSize();
    bool shown = false;
    // The display may lag behind the frames, so the scene is drawn and captured again up to 40
    // times; a failed or odd-sized capture just uses up one try.
    for (int i = 0; i < 40 && !shown; ++i) {
        beginFrame();
        firstFrameScene();
        endFrame();
        const std::string cmd = "import -window root '" + shot + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) continue;
        const std::vector<std::uint8_t> rgba = gfxtest::readImageRgba(shot);
        // The capture must hold four bytes for each pixel of the display, because the copy below
        // steps from row to row by the display's width.
        if (display.width < kW || rgba.size() != std::size_t(display.width) * display.height * 4) continue;
        // The window at the display's top left corner.
        Image screen = makeImage(kW, kH, kBlack);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < 4; ++c)
                    screen.data[(std::size_t(y) * kW + x) * 4 + c] =
                        rgba[(std::size_t(y) * display.width + x) * 4 + c];
        // (40, 60) is well inside the triangle, so white there shows that the window itself was
        // captured; the partly covered pixels then show that its edges are smoothed.
        shown = pixelAt(screen, 40, 60) == kWhite && partlyCoveredPixels(screen) > 20;
    }
    closeWindow();
    EXPECT_TRUE(shown) << "the display never showed the multisampled frame";
}
