/*
 * Turns clicks and typed widths into one rectangle, added to the document either as a closed curve
 * or as a flat mesh. The corner and centre modes advance with firstGiven_, while the side mode
 * counts its points in step_. The plane that comes with the first point is kept, and later points,
 * previews and results are measured in it whatever plane those calls bring. Clicks and numbers
 * both end in build, which takes the undo checkpoint, adds the object and sets finished; input
 * that gives no usable corners stops earlier and leaves the tool waiting.
 */
#include "tools/drawing/rect_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "geom/shapes.h"
#include "mesh/caps.h"
#include "model/document.h"
#include "model/sampling.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Points closer than this are one point; sizes below it are none.
constexpr double kTiny = 1e-9;
// Guards the division in signedWidth. The side is measured there after projection into the plane,
// so it can be shorter than the distance sidePoint checked against kTiny.
constexpr double kSideTiny = 1e-12;

class RectTool : public Tool {
public:
    // A mode other than centre or side, say 7, is stored as the corner mode, so the later tests
    // meet just three values.
    RectTool(int mode, bool surface)
        : mode_(mode == kRectByCentre || mode == kRectBySide ? mode : kRectByCorners), surface_(surface) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        switch (mode_) {
            case kRectByCentre:
                return firstGiven_ ? "Esquina  ·  o escribe ancho,alto con @ (desde el centro)" : "Centro del rectángulo";
            case kRectBySide:
                if (step_ == 0) return "Primer punto del lado";
                if (step_ == 1) return "Segundo punto del lado";
                return "Anchura  ·  marca un punto o escribe el valor";
            default:
                return firstGiven_ ? "Esquina opuesta  ·  o escribe ancho,alto con @" : "Primera esquina";
        }
    }

    // In the side mode a number is a length only once both ends are set, the same step at which
    // onNumber accepts one.
    bool numberIsLength() override { return mode_ != kRectBySide || step_ == 2; }

    // On false, out is left untouched. In the side mode the base moves from the first end to the
    // second once the side is complete.
    bool basePoint(Vec3& out) override {
        if (mode_ != kRectBySide) {
            if (firstGiven_) out = first_;
            return firstGiven_;
        }
        if (step_ == 0) return false;
        out = step_ == 1 ? first_ : second_;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (mode_ == kRectBySide) {
            sidePoint(point, plane);
            return;
        }
        if (!firstGiven_) {
            first_ = point;
            plane_ = plane;
            firstGiven_ = true;
            return;
        }
        // A point level with the first along either plane axis gives no rectangle. Nothing changes
        // then, and the next click is tried as the second point again.
        std::vector<Vec3> corners;
        Vec3 centre;
        if (cornersTo(point, corners, centre)) build(corners, centre);
    }

    // The negated comparison turns away NaN as well as widths near zero. The sign is dropped, so
    // -3 and 3 build the same rectangle; a click is the way to get one on the right of the side.
    bool onNumber(double value) override {
        if (mode_ != kRectBySide || step_ != 2 || !(std::fabs(value) >= kTiny)) return false;
        // A typed width always grows to the left of the side.
        std::vector<Vec3> corners = rectangleFromSide(plane_, first_, second_, std::fabs(value));
        // Corners 0 and 2 are taken as the ends of a diagonal, so their midpoint is the centre.
        if (corners.size() == 4) build(corners, (corners[0] + corners[2]) * 0.5);
        return true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        (void)plane;
        if (mode_ != kRectBySide) {
            if (!firstGiven_) return false;
            const Vec3 d = cursor - first_;
            // From the centre the cursor spans only half of each side: offsets of 3 and 2 along
            // the plane axes are shown as 6 and 4.
            const double k = mode_ == kRectByCentre ? 2 : 1;
            out = formatLength(k * std::fabs(vecDot(d, plane_.u)), 2) + "  ×  " +
                  formatLength(k * std::fabs(vecDot(d, plane_.v)), 2);
            return true;
        }
        if (step_ == 1) {
            const double side = vecDistance(cursor, first_);
            if (!(side > kTiny)) return false;
            out = "Lado " + formatLength(side, 2);
            return true;
        }
        if (step_ == 2) {
            out = formatLength(vecDistance(second_, first_), 2) + "  ×  " +
                  formatLength(std::fabs(signedWidth(cursor)), 2);
            return true;
        }
        return false;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (mode_ != kRectByCorners && mode_ != kRectByCentre) {
            if (step_ == 1) pushPreviewObject(out, {first_, cursor}, PreviewLine::Open);
            if (step_ == 2) {
                // The signed width lets the preview follow the cursor to either side of the line.
                // Without four corners just the side itself is drawn.
                std::vector<Vec3> corners = rectangleFromSide(plane_, first_, second_, signedWidth(cursor));
                if (corners.size() == 4)
                    pushPreviewObject(out, corners, PreviewLine::Closed);
                else
                    pushPreviewObject(out, {first_, second_}, PreviewLine::Open);
            }
            return;
        }
        if (!firstGiven_) return;
        // Reflects the cursor through the centre to get the opposite corner: centre (5, 5) and
        // cursor (8, 7) give (2, 3).
        const Vec3 a = mode_ == kRectByCentre ? first_ * 2.0 - cursor : first_;
        pushPreviewObject(out, rectangleCorners(plane_, a, cursor), PreviewLine::Closed);
    }

private:
    // Modes 0 and 1: the corners and centre of the rectangle up to p; false
    // when it would have no width or no height.
    bool cornersTo(const Vec3& p, std::vector<Vec3>& corners, Vec3& centre) const {
        // Both extents are tested along the plane's own axes, not by distance, because a point far
        // away along u but with no v still encloses no area.
        const Vec3 d = p - first_;
        if (std::fabs(vecDot(d, plane_.u)) <= kTiny || std::fabs(vecDot(d, plane_.v)) <= kTiny) return false;
        if (mode_ == kRectByCentre) {
            corners = rectangleCorners(plane_, first_ * 2.0 - p, p);
            centre = first_;
        } else {
            corners = rectangleCorners(plane_, first_, p);
            centre = (first_ + p) * 0.5;
        }
        return true;
    }

    // Takes the three clicks of the side mode. A second point on top of the first is ignored, so
    // step_ stays at 1 until the side has a length.
    void sidePoint(const Vec3& p, const Plane& plane) {
        if (step_ == 0) {
            first_ = p;
            plane_ = plane;
            step_ = 1;
        } else if (step_ == 1) {
            if (vecDistance(p, first_) < kTiny) return;
            second_ = p;
            step_ = 2;
        } else {
            std::vector<Vec3> corners = rectangleFromSide(plane_, first_, second_, signedWidth(p));
            if (corners.size() == 4) build(corners, (corners[0] + corners[2]) * 0.5);
        }
    }

    // Positive to the left of the side first → second, in the plane.
    double signedWidth(const Vec3& p) const {
        // The cross product of the side and the point, divided by the side's length, is the
        // distance from the side's line. Side (4, 0) with point (1, 3) gives 12 / 4 = 3, and point
        // (1, -3) gives -3.
        const Vec2 s = planeCoords(plane_, second_) - planeCoords(plane_, first_);
        const Vec2 q = planeCoords(plane_, p) - planeCoords(plane_, first_);
        const double side = vecLength(s);
        if (side <= kSideTiny) return 0;
        return (s.x * q.y - s.y * q.x) / side;
    }

    void build(const std::vector<Vec3>& corners, const Vec3& centre) {
        if (corners.size() < 4) return;
        // The checkpoint has to come before the add, or undo would restore a document that already
        // holds the rectangle.
        pushUndo();
        Document& doc = activeDocument();
        if (surface_) {
            doc.add(newMeshObject(rectangleSurface(plane_, corners[0], corners[2]), "Plano",
                                  activeDocument().currentLayer));
        } else {
            Object rect = newCurveObject(corners, true, "Rectángulo", activeDocument().currentLayer);
            // Only the curve gets the centre as a snap point; the mesh branch makes no use of
            // centre.
            rect.snapPoints = std::vector<SnapPoint>{{centre, 'c'}};
            doc.add(std::move(rect));
        }
        finished = true;
    }

    int mode_;
    bool surface_;
    // Used by the corner and centre modes; the side mode leaves it false and works with step_.
    bool firstGiven_ = false;
    int step_ = 0;
    Vec3 first_{0, 0, 0};
    Vec3 second_{0, 0, 0};
    // Holds the caller's plane only after the first point, so the methods test firstGiven_ or
    // step_ before they read it.
    Plane plane_;
};

}  // namespace

std::unique_ptr<Tool> newRectTool(int mode, bool surface) { return std::make_unique<RectTool>(mode, surface); }
