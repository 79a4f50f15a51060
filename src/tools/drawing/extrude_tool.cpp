#include "tools/drawing/extrude_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "mesh/extrude.h"
#include "mesh/polyline_join.h"
#include "model/document.h"
#include "model/sampling.h"
#include "tools/common/size_check.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// Distances below this are no distance at all.
constexpr double kTiny = 1e-9;

// The work plane normal of the active view (world Z when there is none).
Vec3 activeViewNormal() {
    int index = viewSelection().activeView;
    if (index < 0 || index >= kViewRecordCount) return {0, 0, 1};
    return viewPlane(viewRecords()[size_t(index)]).normal;
}

// A plane normal turned to one fixed side: up for horizontal curves,
// towards −Y for vertical planes facing Y, towards +X for planes facing X.
Vec3 facingFixedSide(Vec3 n) {
    bool flip = n.z < -kTiny;
    if (std::fabs(n.z) < kTiny) flip = n.y > kTiny || (std::fabs(n.y) < kTiny && n.x < 0);
    return flip ? -n : n;
}

class ExtrudeTool : public SelTool {
public:
    ExtrudeTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las curvas a extruir";
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override { return "Distancia de extrusión  ·  marca un punto o escribe el valor"; }

    void apply() override {
        base_ = {0, 0, 0};
        if (!selected.empty() && !selected.front()->points.empty()) base_ = selected.front()->points.front();
        // The first planar curve gives the direction; without one, the
        // active view's work plane does (and is taken as it is).
        // Lines that close an outline only together give their plane once
        // joined.
        direction_ = activeViewNormal();
        bool found = false;
        for (const auto& object : selected) {
            Plane plane;
            if (planeOfPoints(object->points, plane, 1e-6)) {
                direction_ = facingFixedSide(vecNormalize(plane.normal));
                found = true;
                break;
            }
        }
        for (const Polyline3& curve : joinedCurves()) {
            Plane plane;
            if (found) break;
            if (curve.closed && planeOfPoints(curve.points, plane, 1e-6)) {
                direction_ = facingFixedSide(vecNormalize(plane.normal));
                found = true;
            }
        }
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        extrude(vecDot(point - base_, direction_));
    }

    bool onNumber(double value) override {
        if (selecting) return false;
        extrude(value);
        return true;
    }

    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (selecting) return false;
        origin = base_;
        direction = direction_;
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        double d = vecDot(cursor - base_, direction_);
        if (!(std::fabs(d) > kTiny)) return;
        std::string message;
        addMeshPreview(out, build(d, message));
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        out.push_back({std::string("Tapar: ") + (cap_ ? "Sí" : "No"), [this] { cap_ = !cap_; }});
        out.push_back({std::string("Ambos lados: ") + (bothSides_ ? "Sí" : "No"), [this] { bothSides_ = !bothSides_; }});
    }

private:
    // The selected curves, with the open ones whose ends meet joined end to
    // end as the join tool joins them: lines that close an outline together
    // become one closed curve, and so extrude into a solid.
    std::vector<Polyline3> joinedCurves() const {
        std::vector<Polyline3> curves;
        for (const auto& object : selected)
            if (!object->isMesh) curves.push_back({object->points, object->closed});
        return joinPolylines3d(curves, kCurveEndTolerance);
    }

    // The extrusion of the selected curves by the signed distance d; empty
    // with the kernel's sentence in message when nothing could be built.
    TriMesh build(double d, std::string& message) const {
        std::vector<std::vector<Vec3>> curves;
        std::vector<bool> closed;
        Vec3 offset = direction_ * d;
        for (Polyline3& curve : joinedCurves()) {
            // Both sides: the curves start one distance behind themselves
            // and travel twice as far.
            if (bothSides_)
                for (Vec3& p : curve.points) p -= offset;
            curves.push_back(std::move(curve.points));
            closed.push_back(curve.closed);
        }
        if (bothSides_) offset = offset * 2.0;
        return extrudeCurves(curves, closed, offset, cap_, message);
    }

    void extrude(double d) {
        if (!sizeGiven(d, "La altura de la extrusión", kTiny)) return;
        std::string message;
        TriMesh mesh = build(d, message);
        if (mesh.triangles.size() < 3) {
            setStatus(message.empty() ? std::string("No hay curvas válidas para extruir.") : message);
            return;
        }
        pushUndo();
        activeDocument().add(newMeshObject(mesh, ObjectKind::Extrusion, activeDocument().currentLayer));
        // A curve that could not be capped is still extruded; the kernel
        // says which.
        if (!message.empty()) setStatus(message);
        finished = true;
    }

    Vec3 base_{0, 0, 0};
    Vec3 direction_{0, 0, 0};
    bool cap_ = true;
    bool bothSides_ = false;
};

}  // namespace

std::unique_ptr<Tool> newExtrudeTool() { return std::make_unique<ExtrudeTool>(); }
