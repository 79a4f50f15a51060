#pragma once

// Closed boxes under the test pointer view for the tools that cut solids:
// parametric boxes of the box tool, a way to select them, and the pointer
// view turned to look from the front.

#include <cmath>
#include <numbers>

#include "../pointer_view_fixtures.h"
#include "model/trimesh.h"
#include "tools/common/face_pick.h"

class SolidToolsTest : public PointerViewTest {
protected:
    void SetUp() override {
        PointerViewTest::SetUp();
        clearFacePickCache();
    }
    void TearDown() override {
        clearFacePickCache();
        PointerViewTest::TearDown();
    }
    // A box tool box from (x0, y0, z0) to (x1, y1, z0 + h), named "Caja".
    static std::shared_ptr<const Object> addBox(Vec3 a, Vec3 b, double h, int layer = 0) {
        Object o;
        o.isMesh = true;
        o.name = "Caja";
        o.layer = layer;
        o.prim = PrimBox;
        o.kind = ObjectKind::Box;
        o.controlPoints = std::vector<Vec3>{a, b};
        o.p0 = h;
        o.tessellate();
        return activeDocument().add(std::move(o));
    }
    static void select(std::vector<int32_t> ids) { activeDocument().selection = std::move(ids); }
    // The pointer view seen from the front (looking along +Y), same scale.
    static void lookFromFront() {
        View& v = viewRecords()[0];
        v.kind = ViewFront;
        setupView(v, Box3{});
    }
    // A click whose point the tool ignores: it picks under the pointer.
    static void clickOver(Vec3 p) {
        pointAt(p);
        if (Tool* t = activeTool()) t->onPoint({0, 0, 0}, Plane{});
    }
    static double volumeOf(const Object& o) { return meshVolume(o.mesh.get()); }
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
    // Area of the regular n-gon inscribed in a circle of radius r.
    static double polygonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n); }
};
