/*
 * Gathers a centre and a first semi-axis from two clicks, then the other semi-axis from a click or
 * a typed number. Both modes reduce to the same centre_ and semiAxis_ after the second click, so
 * the last step, the preview and make need not tell them apart. The plane of the first click fixes
 * the ellipse's second direction.
 */
#include "tools/drawing/ellipse_tool.h"

#include <cmath>
#include <string>

#include "model/document.h"
#include "model/sampling.h"
#include "tools/common/size_check.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

constexpr double kTiny = 1e-9;

constexpr const char* kPrompts[2][3] = {
    {"Centro de la elipse", "Extremo del primer eje", "Extremo del segundo eje  ·  o escribe el semieje"},
    {"Primer extremo del eje", "Otro extremo del eje", "Extremo del otro eje  ·  o escribe el semieje"}};

class EllipseTool : public Tool {
public:
    // Held to 0 or 1 because the mode is also the row index into kPrompts.
    explicit EllipseTool(int mode) : mode_(mode == kEllipseByAxis ? kEllipseByAxis : kEllipseByCentre) {}

    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return kPrompts[mode_][step_]; }

    bool basePoint(Vec3& out) override {
        if (step_ == 0) return false;
        out = mode_ == kEllipseByAxis && step_ == 1 ? axisStart_ : centre_;
        return true;
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        if (step_ == 0) {
            // Both are set because the next step measures from centre_ in either mode, although by
            // axis it is not yet the real centre.
            axisStart_ = centre_ = p;
            plane_ = plane;
            step_ = 1;
        } else if (step_ == 1) {
            if (vecDistance(p, centre_) < kTiny) return;
            if (mode_ == kEllipseByCentre) {
                semiAxis_ = p - centre_;
            } else {
                // Ends at (0,0,0) and (10,0,0) give the semi-axis (5,0,0) and the centre (5,0,0).
                // The semi-axis must be found first, as the centre is built from it.
                semiAxis_ = (p - axisStart_) / 2.0;
                centre_ = axisStart_ + semiAxis_;
            }
            step_ = 2;
        } else {
            make(otherSemiAxis(p));
        }
    }

    bool onNumber(double value) override {
        // A typed number is taken only as the second semi-axis; earlier ones are left to the
        // caller.
        if (step_ != 2) return false;
        make(std::fabs(value));
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (step_ == 1) {
            // By centre, the cursor is mirrored through the centre so that the whole axis shows,
            // not just half.
            Vec3 from = mode_ == kEllipseByCentre ? centre_ * 2.0 - cursor : axisStart_;
            pushPreviewObject(out, {from, cursor}, PreviewLine::Open);
        } else if (step_ == 2) {
            pushPreviewObject(out, {centre_ - semiAxis_, centre_ + semiAxis_}, PreviewLine::Open);
            double b = otherSemiAxis(cursor);
            if (b > kTiny) pushPreviewObject(out, ellipsePoints(centre_, semiAxis_, secondAxis() * b, 64), PreviewLine::Closed);
        }
    }

private:
    // The unit direction of the other axis: in the work plane, at right
    // angles to the first; zero when the first axis runs along the normal.
    Vec3 secondAxis() const {
        Vec3 c = vecCross(plane_.normal, semiAxis_);
        return vecLength(c) < 1e-300 ? Vec3{0, 0, 0} : vecNormalize(c);
    }

    // The distance of p from the first axis, in the work plane.
    double otherSemiAxis(Vec3 p) const { return std::fabs(vecDot(p - centre_, secondAxis())); }

    void make(double b) {
        // Checked before the undo checkpoint, so a refused size changes nothing and can be given
        // again.
        if (!sizeGiven(b, "El semieje", kTiny)) return;
        pushUndo();
        Object o = newCurveObject({}, true, ObjectKind::Ellipse, activeDocument().currentLayer);
        o.prim = PrimEllipse;
        Vec3 x = vecNormalize(semiAxis_), y = secondAxis();
        // The frame's normal comes from x and y themselves, which keeps the three axes
        // right-handed. p0 is the length along x and p1 the length along y.
        o.frame = Plane{centre_, x, y, vecCross(x, y)};
        o.p0 = vecLength(semiAxis_);
        o.p1 = b;
        o.tessellate();
        activeDocument().add(std::move(o));
        finished = true;
    }

    int mode_;
    int step_ = 0;
    Vec3 axisStart_{0, 0, 0};
    Vec3 centre_{0, 0, 0};
    Vec3 semiAxis_{1, 0, 0};
    Plane plane_;
};

}  // namespace

std::unique_ptr<Tool> newEllipseTool(int mode) { return std::make_unique<EllipseTool>(mode); }
