/*
 * Takes two points and reports the straight distance with its parts along the axes. The first
 * click only stores its point; the second computes, writes the status line and ends the tool, so
 * nothing is kept between measurements.
 */
#include "tools/editing/distance_tool.h"

#include <cmath>
#include <string>

#include "model/number_format.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

class DistTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return hasFirst ? "Segundo punto" : "Primer punto de la medida"; }
    bool basePoint(Vec3& out) override {
        if (!hasFirst) return false;
        out = firstPoint;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (!hasFirst) {
            firstPoint = point;
            hasFirst = true;
            return;
        }
        const Vec3 d = point - firstPoint;
        const double unit = unitFactor();
        // The parts are divided by the unit factor here, while formatLength takes the total
        // undivided. Signs are dropped, so the order of the clicks does not matter: a step of (3,
        // −4, 0) shows 3, 4 and 0 with a distance of 5.
        auto part = [unit](double v) { return formatNumber(std::fabs(v) / unit, 3); };
        setStatus("Distancia: " + formatLength(vecLength(d), 3) + "   (en X " + part(d.x) + "  \u00b7  en Y " +
                  part(d.y) + "  \u00b7  en Z " + part(d.z) + ")");
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (hasFirst) pushPreviewObject(out, {firstPoint, cursor}, PreviewLine::Open);
    }

private:
    bool hasFirst = false;
    Vec3 firstPoint{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newDistanceTool() { return std::make_unique<DistTool>(); }
