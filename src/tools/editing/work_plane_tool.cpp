/*
 * Turns clicks into a drawing plane for the perspective view. In face mode, the starting one, a
 * click casts a ray from the pointer and takes the face it meets; in three-point mode the clicks
 * collect until the third gives a normal. Both routes end in setWorkPlane, which builds the axes
 * and stores them in the view record, and the tool finishes when that returns true.
 */
#include "tools/editing/work_plane_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "model/document.h"
#include "tools/common/face_pick.h"
#include "tools/common/pointer_view.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

class CPlaneTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        if (!threePoints) return "Haz clic en una cara de un s\u00f3lido para dibujar sobre ella (vista Perspectiva)";
        switch (points.size()) {
        case 0: return "Origen del plano de trabajo";
        case 1: return "Punto en el eje X";
        default: return "Punto que marca el lado del eje Y";
        }
    }
    bool noSnap() override { return !threePoints; }
    bool basePoint(Vec3& out) override {
        if (!threePoints || points.empty()) return false;
        out = points[0];
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        // The label names the mode a click switches to. Points already taken are dropped, so a
        // later return to three points starts again at the origin.
        out.push_back({threePoints ? "Por cara" : "Por 3 puntos", [this] {
                           threePoints = !threePoints;
                           points.clear();
                       }});
        out.push_back({"Universal", [this] {
                           viewRecords()[kPerspectiveView].hasCustomPlane = false;
                           setStatus("Plano de trabajo universal.");
                           finished = true;
                       }});
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (threePoints)
            takePoint(point);
        else
            pickFace();
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!threePoints || points.empty()) return;
        pushPreviewObject(out, {points[0], points.size() == 1 ? cursor : points[1]}, PreviewLine::Open);
    }

private:
    void pickFace() {
        Vec3 origin, direction;
        FacePick hit;
        // Only faces in front of the viewer count (positive ray parameter).
        if (!pointerRay(origin, direction) || !pickFaceAlongRay(activeDocument(), origin, direction, hit)) {
            setStatus("Ah\u00ed no hay ninguna cara.");
            return;
        }
        Vec3 normal = hit.normal;
        // A positive dot product means the normal runs along the ray, away from the viewer: ray
        // (0, 0, -1) with normal (0, 0, -1) gives 1, and the normal becomes (0, 0, 1).
        if (vecDot(normal, direction) > 0) normal = normal * -1.0;
        normal = vecNormalize(normal);
        // World X guides the plane's X axis unless the normal lies within about 18 degrees of it,
        // where too little of X would remain in the plane; world Y then takes over.
        const Vec3 hint = std::fabs(normal.x) >= 0.95 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        if (setWorkPlane(hit.point, normal, hint)) finished = true;
    }

    void takePoint(const Vec3& point) {
        if (!points.empty() && vecLength(point - points.back()) < 1e-9) return;
        points.push_back(point);
        if (points.size() < 3) return;
        // The third point chooses the side the normal takes: (0, 0, 0), (2, 0, 0), (1, 3, 0) give
        // (0, 0, 6), but (1, -3, 0) as the third gives (0, 0, -6).
        const Vec3 normal = vecCross(points[1] - points[0], points[2] - points[0]);
        // Points in line give no plane: the Y side is asked again.
        if (vecLength(normal) < 1e-12) {
            points.pop_back();
            return;
        }
        if (setWorkPlane(points[0], normal, points[1] - points[0])) finished = true;
    }

    bool threePoints = false;
    std::vector<Vec3> points;
};

}  // namespace

std::unique_ptr<Tool> newWorkPlaneTool() { return std::make_unique<CPlaneTool>(); }

bool setWorkPlane(Vec3 origin, Vec3 normal, Vec3 hint) {
    const Vec3 n = vecNormalize(normal);
    if (vecLength(n) == 0 || !isSanePoint(origin)) return false;
    // Removes the part of the hint along n so that u lies in the plane: hint (1, 0, 1) with n (0,
    // 0, 1) leaves (1, 0, 0).
    Vec3 u = hint - n * vecDot(hint, n);
    if (vecLength(u) < 1e-6) u = vecCross(n, std::fabs(n.x) >= 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
    u = vecNormalize(u);
    View& view = viewRecords()[kPerspectiveView];
    view.customPlane = Plane{origin, u, vecCross(n, u), n};
    view.hasCustomPlane = true;
    setStatus("Plano de trabajo cambiado en la vista Perspectiva.");
    return true;
}
