#pragma once

// Views, documents and a point-taking tool shared by the tests of picking,
// snapping and the 3D scene pass.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/primitives.h"
#include "view/render_cache.h"
#include "view/view_camera.h"
#include "view_fixtures.h"
#include "workspace/shell_services.h"
#include "workspace/tool.h"

namespace scenefix {

// An 800 × 600 pane at the window's corner. A top view at scale 1 maps the
// world point (x, y) to the pixel (400 + x, 300 − y).
inline View topView(double scale = 1, int displayMode = DisplayWire) {
    View v;
    v.kind = ViewTop;
    v.scale = scale;
    v.displayMode = displayMode;
    v.pane = {0, 0, 800, 600};
    setupView(v, Box3{});
    return v;
}

// The perspective pane with the given pitch (radians) looking at the origin.
inline View perspectiveView(double pitch, int displayMode = DisplayShaded) {
    View v;
    v.kind = ViewPerspective;
    v.pitch = pitch;
    v.displayMode = displayMode;
    v.pane = {0, 0, 800, 600};
    setupView(v, Box3{});
    return v;
}

// The pixel of a world point in a view that has been set up.
inline gfx::Vec2 screenOf(const View& v, Vec3 p) {
    gfx::Vec2 s;
    worldToScreen(v, p, s);
    return s;
}

// A closed box mesh with corners a and b (b above a), recomputed.
inline Object boxBetween(Vec3 a, Vec3 b, int32_t layer = 0) {
    Object o;
    o.name = "Caja";
    o.isMesh = true;
    o.layer = layer;
    Plane base;
    base.origin = {0, 0, a.z};
    o.mesh = boxMesh(base, {a.x, a.y, a.z}, {b.x, b.y, a.z}, b.z - a.z);
    o.recompute();
    return o;
}

inline Object line(Vec3 a, Vec3 b) { return viewfix::curveObject({a, b}); }

// A circle primitive of the given radius about the origin in the XY plane.
inline Object circle(double radius) {
    Object o;
    o.name = "Círculo";
    o.prim = PrimCircle;
    o.p0 = radius;
    o.tessellate();
    o.recompute();
    return o;
}

// Takes points; its base point, when set, is what the snaps measure from.
class BaseTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return "Punto"; }
    bool basePoint(Vec3& out) override {
        if (hasBase) out = base;
        return hasBase;
    }
    bool noSnap() override { return skipSnaps; }
    bool hasBase = false;
    Vec3 base{0, 0, 0};
    bool skipSnaps = false;
};

// UI scale 1 for the test's duration, and an empty render cache around it.
struct ScaleOne {
    ScaleOne() {
        setUiScale(1);
        purgeMeshCache();
    }
    ~ScaleOne() { purgeMeshCache(); }
};

}  // namespace scenefix
