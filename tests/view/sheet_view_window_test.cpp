// The sheet under Xvfb: the program's frame loop draws a sheet with a
// viewport window of a box; a screenshot of the window must show the box's
// visible lines continuous and its hidden lines dashed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"
#include "app/start/frame_loop.h"
#include "fresh_folder.h"
#include "gfx/gfx.h"
#include "model/document.h"
#include "sheets/viewport_projection.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "view/sheet_draw.h"
#include "view/view_camera.h"
#include "view/view_frame.h"
#include "view/window_layout.h"
#include "view_fixtures.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"

namespace {

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// A screenshot read back as RGB rows (a binary PPM made by ImageMagick).
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool load(const std::string& ppm) {
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int maxval = 0;
        in >> magic >> width >> height >> maxval;
        in.get();
        if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255) return false;
        rgb.resize(std::size_t(width) * std::size_t(height) * 3);
        in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
        return bool(in);
    }
    // Some pixel within one pixel of (x, y) is ink (dark on the white paper).
    bool inkNear(float fx, float fy) const {
        int cx = int(std::floor(fx)), cy = int(std::floor(fy));
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
                if (p[0] + p[1] + p[2] < 3 * 140) return true;
            }
        return false;
    }
};

// The share of the samples along a sheet polyline's long segments that lie
// on ink.
double inkShare(const Shot& shot, const View& view, const SheetPolyline& line, int& samples) {
    int ink = 0;
    samples = 0;
    std::size_t n = line.points.size();
    for (std::size_t i = 0; i + 1 < n + (line.closed ? 1 : 0); ++i) {
        gfx::Vec2 a = sheetToScreen(view, line.points[i].x, line.points[i].y);
        gfx::Vec2 b = sheetToScreen(view, line.points[(i + 1) % n].x, line.points[(i + 1) % n].y);
        float len = std::hypot(b.x - a.x, b.y - a.y);
        if (len < 60) continue;
        // Every 2 pixels, keeping 6 pixels away from the ends (corners).
        for (float s = 6; s < len - 6; s += 2) {
            float t = s / len;
            ++samples;
            ink += shot.inkNear(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }
    }
    return samples ? double(ink) / samples : 0;
}

TEST(SheetViewWindow, ViewportWindowOfABoxShowsVisibleLinesContinuousAndHiddenDashed) {
    FreshFolder dir;
    ASSERT_FALSE(dir.path().empty());
    gfx::WindowConfig cfg;
    cfg.width = 1000;
    cfg.height = 760;
    cfg.resizable = false;
    std::string msg;
    ASSERT_TRUE(gfx::openWindow(cfg, msg)) << msg;
    setUiScale(1);
    loadDefaultFonts();
    installInputHooks();

    // The model: a box 60 × 40 × 50 whose lines are 1 mm wide (hidden ones
    // 0.5 mm, dashed 4 mm every 6.5 mm of paper).
    Document sheets;
    sheets.holdsSheets = true;
    sheets.layers[0].color = Color3{0, 0, 0};
    Object window;
    window.annot = AnnotViewport;
    window.points = {{10, 10, 0}, {160, 10, 0}, {160, 160, 0}, {10, 160, 0}};
    window.closed = true;
    window.extras.edit().vp.edit().kind = 7;
    window.extras.edit().vp.edit().scale = 1;
    window.extras.edit().vp.edit().target = {30, 20, 25};
    window.extras.edit().vp.edit().yaw = -0.6;
    window.extras.edit().vp.edit().pitch = 0.45;
    window.extras.edit().vp.edit().showHidden = true;
    window.extras.edit().vp.edit().showTitle = false;
    window.extras.edit().vp.edit().showScale = false;
    window.extras.edit().vp.edit().showNorth = false;
    window.extras.edit().vp.edit().showFrame = true;
    sheets.add(window);
    resetSpaces(sheets);
    modelDocument().layers[0].lineWeight = 1;
    modelDocument().add(viewfix::boxObject(60, 40, 50));
    exchangeSpaces();
    startViewRecords();
    viewSelection().activeView = kSheetView;
    layoutWindow();
    View& sheetView = viewRecords()[kSheetView];
    ASSERT_GT(sheetView.pane.width, 200);
    sheetView.target = {85, 85, 0};
    sheetView.scale = 3;
    // The camera is the test's: the first frame's size change must not fit
    // the views to the documents.
    viewSelection().viewsUserPlaced = true;

    int frames = 0;
    setFrameObserver([&] {
        if (++frames >= 3) requestQuit();
    });
    runFrameLoop();
    setFrameObserver({});

    // The screenshot of the program's window, as the display shows it.
    std::string id = commandOutput("xdotool search --name 'Fendro$' 2>/dev/null");
    ASSERT_FALSE(id.empty()) << "no window named Fendro";
    id = id.substr(0, id.find('\n'));
    std::string png = dir.file("shot.png"), ppm = dir.file("shot.ppm");
    ASSERT_EQ(std::system(("import -window " + id + " '" + png + "' 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("/usr/bin/convert '" + png + "' -depth 8 '" + ppm + "'").c_str()), 0);
    Shot shot;
    ASSERT_TRUE(shot.load(ppm));

    // The expected lines come from the projection the window draws.
    ASSERT_EQ(activeDocument().objects.size(), 1u);
    const ViewportDrawing* drawing = projectViewport(*activeDocument().objects[0], modelDocument(), 1, true);
    ASSERT_NE(drawing, nullptr);
    ASSERT_FALSE(drawing->empty);
    std::vector<SheetPolyline> visible, hidden;
    for (const LineSet& set : drawing->lineSets)
        for (const SheetPolyline& p : set.polylines) (set.lineClass == LineHidden ? hidden : visible).push_back(p);
    ASSERT_FALSE(visible.empty());
    ASSERT_FALSE(hidden.empty());

    int visibleSamples = 0, hiddenSamples = 0;
    for (const SheetPolyline& p : visible) {
        int samples = 0;
        double share = inkShare(shot, sheetView, p, samples);
        visibleSamples += samples;
        EXPECT_GE(share, 0.97) << "a visible line has gaps";
    }
    for (const SheetPolyline& p : hidden) {
        int samples = 0;
        double share = inkShare(shot, sheetView, p, samples);
        if (samples < 20) continue;
        hiddenSamples += samples;
        // Dashes of 12 px and gaps of 7.5 px: about 60 % ink.
        EXPECT_GT(share, 0.35) << "a hidden line is missing";
        EXPECT_LT(share, 0.85) << "a hidden line is not dashed";
    }
    // Nine visible edges of 120 … 180 pixels and three hidden ones.
    EXPECT_GE(visibleSamples, 400);
    EXPECT_GE(hiddenSamples, 100);

    releaseUiFonts();
    gfx::closeWindow();
}

}  // namespace
