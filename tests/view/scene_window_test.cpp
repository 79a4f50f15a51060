// The 3D scene pass on a real OpenGL window under Xvfb with Mesa, checked by
// reading the pixels back: wire mode draws no face colour, the clip plane
// cuts faces away, thick edges keep their width, and 2D drawing after the
// pass (which leaves back-face culling on) is not lost to culling.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "scene_fixtures.h"
#include "ui/theme.h"
#include "view/scene_frame.h"
#include "view/scene_pass.h"

using gfx::beginFrame;
using gfx::clearTarget;
using gfx::closeWindow;
using gfx::Color;
using gfx::drawThickLine;
using gfx::endFrame;
using gfx::fillRect;
using gfx::flush;
using gfx::framebufferSize;
using gfx::Image;
using gfx::openWindow;
using gfx::pixelAt;
using gfx::readScreen;
using gfx::Size;
using gfx::WindowConfig;

namespace {

constexpr int kW = 400, kH = 300;

class SceneWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowConfig cfg;
        cfg.title = "Escena 3D";
        cfg.width = kW;
        cfg.height = kH;
        cfg.resizable = false;
        cfg.vsync = false;
        opened = openWindow(cfg, openMsg);
        setUiScale(1);
        setCyanotypeMode(false, false);
        buildTheme(false);
    }
    static void TearDownTestSuite() {
        purgeMeshCache();
        closeWindow();
    }
    // No display must fail the tests, never skip them.
    void SetUp() override {
        ASSERT_TRUE(opened) << openMsg;
        ASSERT_EQ(framebufferSize(), (Size{kW, kH}));
        in.doc = &doc;
        in.clip = &clip;
        in.cutLines = &cuts;
    }
    void TearDown() override {
        doc = Document{};
        purgeMeshCache();
    }

    // One frame: the background, the scene, then `after` in 2D; the back
    // buffer as it was before presenting.
    template <class F>
    Image frame(const View& view, F after) {
        beginFrame();
        clearTarget(theme().modelBackground);
        drawScene3D(view, in);
        after();
        flush();
        Image img = readScreen(0, 0, kW, kH);
        endFrame();
        return img;
    }
    Image frame(const View& view) {
        return frame(view, [] {});
    }
    static View paneView(int kind, int displayMode) {
        View v;
        v.kind = kind;
        v.scale = 1;
        v.displayMode = displayMode;
        v.pane = {0, 0, float(kW), float(kH)};
        setupView(v, Box3{});
        return v;
    }
    // The pixel of a world point.
    static Color at(const Image& img, const View& v, Vec3 p) {
        gfx::Vec2 s = scenefix::screenOf(v, p);
        return pixelAt(img, int(s.x), int(s.y));
    }

    Document doc;
    SceneInputs in;
    ClipPlane clip;
    std::vector<float> cuts;
    static bool opened;
    static std::string openMsg;
};

bool SceneWindow::opened = false;
std::string SceneWindow::openMsg;

// Within a few units of each channel (the grid's faint lines may cross).
bool near(Color a, Color b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(SceneWindow, WireModeDrawsNoFaceColour) {
    doc.add(scenefix::boxBetween({20, 20, 0}, {80, 80, 10}));
    const Color background = theme().modelBackground;
    // (55, 55) lies inside the box's top face, midway between grid lines.
    const Image wire = frame(paneView(ViewTop, DisplayWire));
    EXPECT_TRUE(near(at(wire, paneView(ViewTop, DisplayWire), {55, 55, 0}), background));
    const Image shaded = frame(paneView(ViewTop, DisplayShaded));
    const Color face = at(shaded, paneView(ViewTop, DisplayShaded), {55, 55, 0});
    EXPECT_FALSE(near(face, background, 30)) << int(face.r) << "," << int(face.g) << "," << int(face.b);
    // The box's edges are drawn in both modes.
    EXPECT_FALSE(near(at(wire, paneView(ViewTop, DisplayWire), {20, 55, 0}), background, 30));
}

TEST_F(SceneWindow, ClipPlaneHidesEverythingBelowZeroButItsCutLines) {
    // Seen from the front: x to the right, z upwards.
    doc.add(scenefix::boxBetween({-50, -10, -40}, {50, 10, 40}));
    const View front = paneView(ViewFront, DisplayShaded);
    const Color background = theme().modelBackground;
    const Image whole = frame(front);
    EXPECT_FALSE(near(at(whole, front, {25, 0, -25}), background, 30));
    clip.active = true;
    clip.point = {0, 0, 0};
    clip.normal = {0, 0, 1};
    computeClipCutLines(doc, clip, false, cuts);
    const Image cut = frame(front);
    EXPECT_TRUE(near(at(cut, front, {25, 0, -25}), background));
    EXPECT_FALSE(near(at(cut, front, {25, 0, 25}), background, 30));
    // The cut at z = 0 is drawn on top in the accent colour.
    const Color accent = theme().modelAccent;
    EXPECT_TRUE(near(at(cut, front, {25, 0, 0}), accent, 40));
}

TEST_F(SceneWindow, ThickLinesAndLaterFillsSurviveCulling) {
    // A line weight of 1 mm draws 4 × 1.6 = 6.4 pixels wide.
    Object thick = scenefix::line({-150, 50, 0}, {150, 50, 0});
    thick.lineWeight = 1.0;
    thick.hasColor = true;
    thick.color = {200, 0, 0};
    doc.add(thick);
    const View top = paneView(ViewTop, DisplayWire);
    const Image img = frame(top, [] {
        // 2D drawing after the pass, with culling still on.
        fillRect({10, 250, 30, 30}, Color{0, 160, 0, 255});
        drawThickLine({60, 265}, {160, 265}, 8, Color{0, 0, 200, 255});
        drawThickLine({160, 285}, {60, 285}, 8, Color{0, 0, 200, 255});
    });
    const Color red{200, 0, 0, 255};
    EXPECT_TRUE(near(at(img, top, {0, 50, 0}), red, 30));
    EXPECT_TRUE(near(at(img, top, {0, 52, 0}), red, 30));  // 2 px off the centre
    EXPECT_TRUE(near(pixelAt(img, 25, 265), Color{0, 160, 0, 255}));
    EXPECT_TRUE(near(pixelAt(img, 110, 265), Color{0, 0, 200, 255}));
    EXPECT_TRUE(near(pixelAt(img, 110, 285), Color{0, 0, 200, 255}));
}

TEST_F(SceneWindow, OrthographicEdgesShowCrispAndWholeAtPixelAndTileEdges) {
    // Front view at scale 1 over the whole window: x = 0 and z = 0 fall on
    // the pixel edges 200 and 150. The box's left edge x = −72.5 and top edge
    // z = 22.5 lie along the pixel centres 127.5, the last column and row
    // before the 64-pixel tiles of Mesa's software renderer start at 128 (a
    // multisampled line there used to be dropped); its right edge x = 60 and
    // bottom edge z = 0 lie on the pixel edges 260 and 150.
    doc.add(scenefix::boxBetween({-72.5, 0, 0}, {60, 10, 22.5}));
    const Image img = frame(paneView(ViewFront, DisplayWire));
    auto dark = [&](int x, int y) {
        const Color c = pixelAt(img, x, y);
        return c.r < 110 && c.g < 110 && c.b < 110;
    };
    auto light = [&](int x, int y) {
        const Color c = pixelAt(img, x, y);
        return c.r > 180 && c.g > 180 && c.b > 180;
    };
    // Each edge one full dark pixel wide, with light pixels beside it
    // (beside the bottom edge lies the red x axis, which is not dark).
    for (int x = 131; x <= 256; ++x) {
        EXPECT_TRUE(dark(x, 127)) << "top edge at x " << x;
        EXPECT_FALSE(dark(x, 126)) << "above the top edge at x " << x;
        EXPECT_TRUE(dark(x, 150)) << "bottom edge at x " << x;
        EXPECT_FALSE(dark(x, 149)) << "above the bottom edge at x " << x;
    }
    for (int y = 131; y <= 146; ++y) {
        EXPECT_TRUE(dark(127, y)) << "left edge at y " << y;
        EXPECT_TRUE(light(126, y) && light(128, y)) << "beside the left edge at y " << y;
        EXPECT_TRUE(dark(260, y)) << "right edge at y " << y;
        EXPECT_TRUE(light(259, y) && light(261, y)) << "beside the right edge at y " << y;
    }
}

}  // namespace
