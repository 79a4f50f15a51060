/*
 * Turns a few picked points, or a centre and a typed size, into one circle object in the active
 * document. Clicks and typed numbers all end in make, which checks the radius, takes the undo
 * checkpoint, adds the object and finishes the tool. The plane of the first click is kept and used
 * for the result and its previews, so later clicks on another plane do not tilt the circle.
 * Readout and preview work from the same stored points but change nothing in the tool.
 */
#include "tools/drawing/circle_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "geom/shapes.h"
#include "model/document.h"
#include "model/sampling.h"
#include "tools/common/size_check.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Points closer than this are one point; radii at most this are none.
constexpr double kTiny = 1e-9;
// Points of a previewed circle.
constexpr int kPreviewPoints = 64;

// The two centre modes keep their progress in centreGiven_ and centre_; the other two count stored
// points in count_ and given_. byCentre decides which pair is in use.
class CircleTool : public Tool {
public:
    // The range test relies on the mode constants being consecutive, from 0 to 3.
    explicit CircleTool(int mode) : mode_(mode >= kCircleByRadius && mode <= kCircleByThreePoints ? mode : 0) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        switch (mode_) {
            case kCircleByRadius:
                return centreGiven_ ? "Radio  ·  marca un punto o escribe el valor" : "Centro del círculo";
            case kCircleByDiameter:
                return centreGiven_ ? "Diámetro  ·  escribe el valor o marca un punto de la circunferencia"
                                    : "Centro del círculo";
            case kCircleByTwoPoints:
                return count_ == 0 ? "Primer extremo del diámetro" : "Segundo extremo del diámetro";
            default:
                if (count_ == 0) return "Primer punto del círculo";
                return count_ == 1 ? "Segundo punto del círculo" : "Tercer punto del círculo";
        }
    }

    // Answers with the centre once it is known or, in the point modes, with the latest stored
    // point. When the result is false, out is left untouched.
    bool basePoint(Vec3& out) override {
        if (byCentre()) {
            if (centreGiven_) out = centre_;
            return centreGiven_;
        }
        if (count_ == 0) return false;
        out = given_[size_t(count_ - 1)];
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (byCentre()) {
            if (!centreGiven_) {
                centre_ = point;
                plane_ = plane;
                centreGiven_ = true;
            } else {
                // In both modes a point lies on the circumference.
                make(centre_, vecDistance(point, centre_));
            }
            return;
        }
        if (count_ == 0) {
            plane_ = plane;
            given_[0] = point;
            count_ = 1;
            return;
        }
        if (mode_ == kCircleByTwoPoints) {
            // The two points are opposite ends, so (0,0,0) and (10,0,0) give centre (5,0,0) and
            // radius 5. A second click on the first point is ignored and the tool goes on waiting.
            if (vecDistance(point, given_[0]) >= kTiny) make((point + given_[0]) * 0.5, vecDistance(point, given_[0]) / 2);
            return;
        }
        if (count_ == 1) {
            // Two equal points cannot fix a circle, so the repeat is dropped and count_ stays 1.
            if (vecDistance(point, given_[0]) < kTiny) return;
            given_[1] = point;
            count_ = 2;
            return;
        }
        // The third point is not stored: count_ stays 2, so after a failure the next click is
        // again tried as the third point.
        Vec3 centre;
        double radius = 0;
        std::string message;
        if (!circleThreePoints(plane_, given_[0], given_[1], point, centre, radius, message)) {
            // The third point may be given again.
            setStatus(message);
            return;
        }
        make(centre, radius);
    }

    // A number has a meaning only after the centre is set; otherwise false tells the caller it was
    // not used. The sign is dropped, so -10 gives radius 10 in radius mode and radius 5 in
    // diameter mode.
    bool onNumber(double value) override {
        if (!byCentre() || !centreGiven_) return false;
        make(centre_, mode_ == kCircleByDiameter ? std::fabs(value) / 2 : std::fabs(value));
        return true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        (void)plane;
        if (byCentre()) {
            if (!centreGiven_) return false;
            const double d = vecDistance(cursor, centre_);
            // Written as a negated comparison so that a NaN distance is refused too.
            if (!(d >= kTiny)) return false;
            out = "R " + formatLength(d, 2) + "   Ø " + formatLength(2 * d, 2);
            return true;
        }
        if (mode_ == kCircleByTwoPoints && count_ == 1) {
            const double d = vecDistance(cursor, given_[0]);
            if (!(d >= kTiny)) return false;
            out = "Ø " + formatLength(d, 2);
            return true;
        }
        Vec3 centre;
        double radius = 0;
        if (mode_ == kCircleByThreePoints && count_ == 2 && throughCursor(cursor, centre, radius)) {
            out = "R " + formatLength(radius, 2) + "   Ø " + formatLength(2 * radius, 2);
            return true;
        }
        return false;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (byCentre()) {
            const double r = vecDistance(cursor, centre_);
            // The distance is meaningful only once the centre is given, hence the test of both
            // before drawing.
            if (centreGiven_ && r > kTiny) pushPreviewObject(out, circlePoints(plane_, centre_, r, kPreviewPoints), PreviewLine::Closed);
            return;
        }
        if (count_ == 0) return;
        if (mode_ == kCircleByTwoPoints) {
            const double d = vecDistance(cursor, given_[0]);
            if (d > kTiny) pushPreviewObject(out, circlePoints(plane_, (cursor + given_[0]) * 0.5, d / 2, kPreviewPoints), PreviewLine::Closed);
            return;
        }
        if (count_ == 1) {
            pushPreviewObject(out, {given_[0], cursor}, PreviewLine::Open);
            return;
        }
        Vec3 centre;
        double radius = 0;
        // While the three points give no circle, for example when they are in line, the open path
        // through them is shown instead.
        if (throughCursor(cursor, centre, radius))
            pushPreviewObject(out, circlePoints(plane_, centre, radius, kPreviewPoints), PreviewLine::Closed);
        else
            pushPreviewObject(out, {given_[0], given_[1], cursor}, PreviewLine::Open);
    }

private:
    bool byCentre() const { return mode_ == kCircleByRadius || mode_ == kCircleByDiameter; }

    // Uses the same calculation as the third click, but drops the message, so that moving the
    // cursor does not write to the status line.
    bool throughCursor(const Vec3& cursor, Vec3& centre, double& radius) const {
        std::string message;
        return circleThreePoints(plane_, given_[0], given_[1], cursor, centre, radius, message);
    }

    void make(const Vec3& centre, double radius) {
        // The check comes before the checkpoint: a refused radius leaves no undo step and the tool
        // still open.
        if (!sizeGiven(radius, "El radio", kTiny)) return;
        pushUndo();
        Object circle = newCurveObject({}, true, ObjectKind::Circle, activeDocument().currentLayer);
        circle.prim = PrimCircle;
        // Keeps the axes of the first click's plane and moves only the origin. Kind, frame and
        // radius must be in place before tessellate, which works from them; the object starts with
        // no points.
        Plane frame = plane_;
        frame.origin = centre;
        circle.frame = frame;
        circle.p0 = radius;
        circle.tessellate();
        activeDocument().add(std::move(circle));
        finished = true;
    }

    int mode_;
    bool centreGiven_ = false;
    Vec3 centre_{0, 0, 0};
    Plane plane_;
    // Number of valid entries in given_, at most 2; the centre modes leave it at 0.
    int count_ = 0;
    Vec3 given_[2]{};
};

}  // namespace

std::unique_ptr<Tool> newCircleTool(int mode) { return std::make_unique<CircleTool>(mode); }
