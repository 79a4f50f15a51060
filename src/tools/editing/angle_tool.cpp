/*
 * Measures the angle at the first point between the directions to the second and third. onPoint
 * gathers the points and, on the third, does the whole calculation and reports it in the status
 * line. The prompt, the base point and the preview just follow the number of points held.
 */
#include "tools/editing/angle_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

namespace {

// The unit vector along v; zero when v is too short to have a direction.
Vec3 unitOrZero(Vec3 v) {
    const double length = vecLength(v);
    // Dividing by a length near zero would give useless numbers. The bound is far below the 1e-9
    // limit in onPoint, so a side point accepted there still gets a direction.
    return length > 1e-300 ? v * (1.0 / length) : Vec3{0, 0, 0};
}

class AngleTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        switch (points.size()) {
        case 0: return "V\u00e9rtice del \u00e1ngulo";
        case 1: return "Punto en el primer lado";
        default: return "Punto en el segundo lado";
        }
    }
    bool basePoint(Vec3& out) override {
        if (points.empty()) return false;
        out = points[0];
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        // A point on the vertex gives no side.
        if (!points.empty() && vecLength(point - points[0]) < 1e-9) return;
        points.push_back(point);
        if (points.size() < 3) return;
        const Vec3 u = unitOrZero(points[1] - points[0]);
        const Vec3 w = unitOrZero(points[2] - points[0]);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. Sides along (1,0,0) and (1,1,0) give 0.7071 and so 45°.
        const double degrees = std::acos(std::clamp(vecDot(u, w), -1.0, 1.0)) * 180.0 / std::numbers::pi;
        setStatus("\u00c1ngulo: " + formatNumber(degrees, 3) + "\u00b0");
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (points.size() >= 2) pushPreviewObject(out, {points[0], points[1]}, PreviewLine::Open);
        if (!points.empty()) pushPreviewObject(out, {points[0], cursor}, PreviewLine::Open);
    }

private:
    std::vector<Vec3> points;  // the vertex, then a point on the first side
};

}  // namespace

std::unique_ptr<Tool> newAngleTool() { return std::make_unique<AngleTool>(); }
