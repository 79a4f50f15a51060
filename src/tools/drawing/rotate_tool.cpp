/*
 * Rotates the selection about a centre, by the angle between two picked directions or by a typed
 * one. After the selection, step_ 0 takes the centre and axis, 1 the reference point and 2 the
 * final point. The readout, the preview and the final click share signedAngle, so the angle shown
 * is the one applied. Both ways end in rotate, which works in radians and finishes the tool.
 */
#include "tools/drawing/rotate_tool.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tools/common/transform_objects.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Points nearer than this to the centre give no direction.
constexpr double kOnCentre = 1e-9;
constexpr double kDegrees = std::numbers::pi / 180.0;

class RotateTool : public SelTool {
public:
    RotateTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros a rotar";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }
    bool numberIsLength() override { return false; }

    std::string promptAfter() override {
        switch (step_) {
            case 0: return "Centro de rotación";
            case 1: return "Punto de referencia  ·  o escribe el ángulo en grados";
            default: return "Segundo punto (ángulo final)";
        }
    }

    bool basePoint(Vec3& out) override {
        if (selecting || step_ == 0) return false;
        out = centre_;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (selecting) return;
        if (step_ == 0) {
            centre_ = point;
            // The axis is fixed together with the centre; planes passed with later points are not
            // used.
            axis_ = plane.normal;
            step_ = 1;
            return;
        }
        // Also refuses NaN, thanks to the negated test. The step does not change, so another point
        // can be given.
        if (!(vecLength(point - centre_) >= kOnCentre)) return;
        if (step_ == 1) {
            reference_ = point;
            step_ = 2;
            return;
        }
        rotate(signedAngle(point));
    }

    bool onNumber(double degrees) override {
        // Without a centre there is nothing to turn about. A number is still taken at step 2,
        // where it replaces the angle from the reference point.
        if (selecting || step_ == 0 || !std::isfinite(degrees)) return false;
        rotate(degrees * kDegrees);
        return true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        if (!selecting && step_ == 2 && vecLength(cursor - centre_) > kOnCentre) {
            out = formatAngle(signedAngle(cursor));
            return true;
        }
        return Tool::cursorReadout(cursor, plane, out);
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting || step_ == 0) return;
        if (step_ == 1) {
            pushPreviewObject(out, {centre_, cursor}, PreviewLine::Open);
            return;
        }
        pushPreviewObject(out, {centre_, reference_}, PreviewLine::Open);
        if (vecLength(cursor - centre_) > kOnCentre)
            addMovedPreview(out, selected, axisRotationMatrix(centre_, axis_, signedAngle(cursor)));
    }

private:
    // The turn from the reference direction to the point's, about the
    // axis: positive counter-clockwise, between −π and π.
    double signedAngle(const Vec3& p) const {
        // The cross product along the axis acts as the sine and the dot product as the cosine,
        // both scaled by the same two lengths, so neither vector needs normalising. With the axis
        // along z, a = (1, 0, 0) and b = (0, 1, 0) give atan2(1, 0), a quarter turn; b = (0, -1,
        // 0) gives minus a quarter.
        const Vec3 a = reference_ - centre_, b = p - centre_;
        return std::atan2(vecDot(vecCross(a, b), axis_), vecDot(a, b));
    }

    void rotate(double radians) {
        transformObjects(selected, axisRotationMatrix(centre_, axis_, radians), false);
        finished = true;
    }

    int step_ = 0;
    Vec3 centre_{0, 0, 0};
    Vec3 reference_{0, 0, 0};
    Vec3 axis_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newRotateTool() { return std::make_unique<RotateTool>(); }
