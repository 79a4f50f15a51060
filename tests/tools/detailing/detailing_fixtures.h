#pragma once

// The view the detailing tools see in their tests: record 0 is a 400 × 300
// pane under the pointer, of the kind, camera and display a test asks for;
// helpers put the pointer and clicks over model points through it and add
// solids to the model.

#include <string>

#include "../real_tools_fixtures.h"
#include "mesh/mesh_report.h"
#include "model/primitives.h"
#include "view/view_camera.h"
#include "view/window_layout.h"

class DetailingTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        saved = viewRecords()[0];
        useTop({10, 5, 0}, 10);
    }
    void TearDown() override {
        viewRecords()[0] = saved;
        viewSelection().hoveredView = -1;
        ToolsTest::TearDown();
    }

    // The plan view around the target at `scale` pixels a millimetre.
    static View& useTop(Vec3 target, double scale) {
        View& v = viewRecords()[0];
        v = View{};
        v.kind = ViewTop;
        v.pane = {0, 0, 400, 300};
        v.target = target;
        v.scale = scale;
        return refresh();
    }
    // An orbiting view looking from the direction of (yaw, pitch):
    // axonometric (parallel) or perspective.
    static View& useOrbit(Vec3 target, double scale, double yaw, double pitch, bool perspective,
                          int display = DisplayWire) {
        View& v = viewRecords()[0];
        v = View{};
        v.kind = perspective ? ViewPerspective : ViewBasis;
        v.axonometric = !perspective;
        v.pane = {0, 0, 400, 300};
        v.target = target;
        v.scale = scale;
        v.yaw = yaw;
        v.pitch = pitch;
        v.distance = 400;
        v.displayMode = display;
        return refresh();
    }
    // Sets the view up for the model as it is now.
    static View& refresh() {
        View& v = viewRecords()[0];
        setupView(v, activeDocument().bounds(false));
        viewSelection().hoveredView = 0;
        viewSelection().activeView = 0;
        return v;
    }
    static gfx::Vec2 screenOf(Vec3 p) {
        gfx::Vec2 s{-1, -1};
        EXPECT_TRUE(worldToScreen(refresh(), p, s));
        return s;
    }
    static void pointerAt(gfx::Vec2 s) {
        frameInput().mouseX = s.x;
        frameInput().mouseY = s.y;
    }
    // A click over the model point: the active tool gets it as a point.
    static void clickAt(Vec3 p) {
        pointerAt(screenOf(p));
        if (Tool* t = activeTool()) t->onPoint(p, Plane{});
    }
    static int32_t addSolid(const TriMesh& mesh, const std::string& name) {
        return activeDocument().add(newMeshObject(mesh, name, activeDocument().currentLayer))->id;
    }
    // A box of the box tool: the parametric primitive over the corners.
    static int32_t addBox(Vec3 a, Vec3 b, double height, const std::string& name) {
        Object box = newMeshObject(boxMesh(Plane{}, a, b, height), name, activeDocument().currentLayer);
        box.prim = PrimBox;
        box.kind = ObjectKind::Box;
        box.controlPoints = std::vector<Vec3>{a, b};
        box.p0 = height;
        return activeDocument().add(std::move(box))->id;
    }
    // Whether the active tool has ended (the shell drops a finished tool
    // at the end of the frame; this does it now).
    static bool toolEnded() {
        dropFinishedTool();
        return activeTool() == nullptr;
    }
    static std::shared_ptr<const Object> object(int32_t id) { return activeDocument().find(id); }

    View saved;
};
