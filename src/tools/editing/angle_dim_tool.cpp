/*
 * Gathers the vertex and one point on each side click by click, then turns the fourth click into
 * an angle dimension. The point list is the tool's whole progress: its size picks the prompt, the
 * preview and the meaning of the next click. Preview and final object come from the same builder,
 * so the ghost has the shape the click would add; anchoring happens only on the real object.
 */
#include "tools/editing/angle_dim_tool.h"

#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "tools/editing/dim_tool.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

constexpr double kTiny = 1e-9;

// Needs at least three points in the order vertex, first side, second side; the arc position goes
// in as the fourth.
Object angleDimension(const std::vector<Vec3>& points, const Vec3& arc) {
    Object o = newDimensionObject({points[0], points[1], points[2], arc}, DimKind::Angle);
    // An angle is shown in degrees: no length factor.
    o.p2 = 0;
    return o;
}

class AngleDimTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        switch (points_.size()) {
            case 0: return "Vértice del ángulo";
            case 1: return "Punto del primer lado";
            case 2: return "Punto del segundo lado";
            default: return "Posición del arco de cota";
        }
    }

    bool basePoint(Vec3& out) override {
        if (points_.empty()) return false;
        out = points_.front();
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (points_.size() < 3) {
            if (!points_.empty() && vecDistance(point, points_.front()) < kTiny) return;
            points_.push_back(point);
            return;
        }
        // Taken only now, right before the document changes: the earlier clicks touch nothing but
        // the list.
        pushUndo();
        Object o = angleDimension(points_, point);
        anchorNewDimension(o);
        activeDocument().add(std::move(o));
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (points_.size() == 1) {
            pushPreviewObject(out, {points_[0], cursor}, PreviewLine::Open);
        } else if (points_.size() == 2) {
            pushPreviewObject(out, {points_[1], points_[0], cursor}, PreviewLine::Open);
        } else if (points_.size() == 3) {
            Object o = angleDimension(points_, cursor);
            // The ghost does not pass through the document's add, so it is recomputed here by
            // hand.
            o.recompute();
            out.ghostObjects.push_back(std::move(o));
        }
    }

private:
    std::vector<Vec3> points_;
};

}  // namespace

std::unique_ptr<Tool> newAngleDimTool() { return std::make_unique<AngleDimTool>(); }
