#pragma once

// The view that tools picking under the pointer (curve editing, push and
// pull) see in their tests: the top view (record 0) fills a 400 × 300 pane
// at 10 pixels a millimetre around (10, 5) and is the view under the
// pointer; the pointer and clicks are put over model points through it.

#include "real_tools_fixtures.h"
#include "view/view_camera.h"
#include "view/window_layout.h"

class PointerViewTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        saved = viewRecords()[0];
        View& v = viewRecords()[0];
        v = View{};
        v.kind = ViewTop;
        v.pane = {0, 0, 400, 300};
        v.target = {10, 5, 0};
        v.scale = 10;
        setupView(v, Box3{});
        viewSelection().hoveredView = 0;
    }
    void TearDown() override {
        viewRecords()[0] = saved;
        viewSelection().hoveredView = -1;
        ToolsTest::TearDown();
    }
    // The pointer over the model point (x, y, z) of the top view.
    static void pointAt(Vec3 p) {
        gfx::Vec2 s;
        ASSERT_TRUE(worldToScreen(viewRecords()[0], p, s));
        frameInput().mouseX = s.x;
        frameInput().mouseY = s.y;
    }
    // A click there: the tool gets the point as the shell would give it
    // (without snapping: the point under the pointer).
    static void clickAt(Vec3 p) {
        pointAt(p);
        if (Tool* t = activeTool()) t->onPoint(p, Plane{});
    }
    static int32_t addCurve(std::vector<Vec3> points, bool closed, const std::string& name = "Polilínea") {
        return activeDocument().add(newCurveObject(std::move(points), closed, name, activeDocument().currentLayer))->id;
    }
    View saved;
};
