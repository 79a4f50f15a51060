#pragma once

// Curves under the test pointer view for the curve utility tools: lines,
// polylines, circles and arcs added to the active document, a way to
// select them, and the option buttons pressed by their plain label
// (the current choice shows as "[label]").

#include <cmath>
#include <numbers>

#include "../pointer_view_fixtures.h"
#include "geom/curve_object.h"

class CurveToolsTest : public PointerViewTest {
protected:
    static void select(std::vector<int32_t> ids) { activeDocument().selection = std::move(ids); }
    static void press(const std::string& label) {
        std::vector<ToolOpt> opts;
        if (activeTool()) activeTool()->options(opts);
        for (const ToolOpt& o : opts)
            if (o.label == label || o.label == "[" + label + "]") return o.action();
        ADD_FAILURE() << "no option " << label;
    }
    // A circle or arc of radius r about c in the plane with that normal
    // (u along X, or along Y for a normal along X).
    static int32_t addCircle(Vec3 c, double r, Vec3 normal = {0, 0, 1}, double start = 0, double sweep = 0) {
        Object o = newCurveObject({}, sweep == 0, sweep == 0 ? "Círculo" : "Arco", activeDocument().currentLayer);
        o.prim = sweep == 0 ? PrimCircle : PrimArc;
        Plane f;
        f.origin = c;
        f.normal = vecNormalize(normal);
        f.u = std::fabs(f.normal.x) > 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        f.u = vecNormalize(f.u - f.normal * vecDot(f.u, f.normal));
        f.v = vecCross(f.normal, f.u);
        o.frame = f;
        o.p0 = r;
        o.p1 = start;
        o.p2 = sweep;
        o.tessellate();
        return activeDocument().add(std::move(o))->id;
    }
    static int countNamed(const std::string& name) {
        int n = 0;
        for (const auto& o : doc().objects) n += o->name == name;
        return n;
    }
};
