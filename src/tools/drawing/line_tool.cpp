#include "tools/drawing/line_tool.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Points closer than this are one point; lengths below it are zero.
constexpr double kTiny = 1e-9;

class LineTool : public Tool {
public:
    explicit LineTool(int mode) : mode_(mode == kLineByLengthAngle ? kLineByLengthAngle : kLineByTwoPoints) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (!hasStart_) return "Inicio de la línea";
        if (mode_ == kLineByTwoPoints) return "Final de la línea  ·  escribe una longitud o coordenadas";
        if (!angleGiven_) return "Ángulo en grados desde el eje X (escríbelo o marca la dirección)";
        return "Longitud (escríbela, con signo, o marca un punto)";
    }

    // The angle is typed in degrees as it is; only the length is a length.
    bool numberIsLength() override { return mode_ == kLineByTwoPoints || angleGiven_; }

    bool basePoint(Vec3& out) override {
        if (hasStart_) out = start_;
        return hasStart_;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (!hasStart_) {
            start_ = point;
            plane_ = plane;
            hasStart_ = true;
            return;
        }
        if (mode_ == kLineByTwoPoints) {
            finishAt(point);
            return;
        }
        if (!angleGiven_) {
            // A click fixes the direction towards it, measured in the plane
            // the start was taken on; a click on the start, or straight
            // above it, gives none.
            double a = 0;
            if (!angleTowards(point, a)) return;
            angle_ = a;
            angleGiven_ = true;
            return;
        }
        double g = vecDot(point - start_, direction());
        if (std::fabs(g) >= kTiny) finishAt(start_ + direction() * g);
    }

    bool onNumber(double value) override {
        if (mode_ == kLineByTwoPoints || !hasStart_ || !std::isfinite(value)) return false;
        if (!angleGiven_) {
            angle_ = value * std::numbers::pi / 180.0;
            angleGiven_ = true;
            return true;
        }
        if (std::fabs(value) < kTiny) {
            setStatus("La longitud no puede ser 0.");
            return true;
        }
        // A negative length goes the opposite way.
        finishAt(start_ + direction() * value);
        return true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        (void)plane;
        if (mode_ == kLineByTwoPoints || !hasStart_) return false;
        if (!angleGiven_) {
            double a = 0;
            if (!angleTowards(cursor, a)) return false;
            out = formatAngle(a);
            return true;
        }
        out = "L " + formatLength(vecDot(cursor - start_, direction()), 2) + "   " + formatAngle(angle_);
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!hasStart_) return;
        Vec3 end = cursor;
        if (mode_ == kLineByLengthAngle && angleGiven_) end = start_ + direction() * vecDot(cursor - start_, direction());
        pushPreviewObject(out, {start_, end}, PreviewLine::Open);
    }

private:
    // The unit direction of the angle in the start's work plane.
    Vec3 direction() const { return plane_.u * std::cos(angle_) + plane_.v * std::sin(angle_); }

    // The angle (−π…π) of the point around the start in the work plane;
    // false when the point lies on the start or on its normal.
    bool angleTowards(const Vec3& point, double& angle) const {
        Vec3 d = point - start_;
        double u = vecDot(d, plane_.u), v = vecDot(d, plane_.v);
        if (std::hypot(u, v) < kTiny) return false;
        angle = std::atan2(v, u);
        return true;
    }

    void finishAt(const Vec3& end) {
        if (vecDistance(end, start_) < kTiny) return;
        pushUndo();
        activeDocument().add(newCurveObject({start_, end}, false, "Línea", activeDocument().currentLayer));
        finished = true;
    }

    int mode_;
    bool hasStart_ = false;
    Vec3 start_{0, 0, 0};
    Plane plane_;
    bool angleGiven_ = false;
    double angle_ = 0;
};

}  // namespace

std::unique_ptr<Tool> newLineTool(int mode) { return std::make_unique<LineTool>(mode); }
