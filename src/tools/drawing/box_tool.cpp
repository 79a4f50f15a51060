/*
 * Builds a box from two base points and a height. step_ counts the inputs: the first click fixes
 * the plane and a corner or the centre, the second the opposite corner, and the third, or a typed
 * number, the height. Both modes end up with the same two opposite corners, so the preview and
 * build() need not tell them apart from then on.
 */
#include "tools/drawing/box_tool.h"

#include <cmath>
#include <string>

#include "model/document.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "tools/common/size_check.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

constexpr double kTiny = 1e-9;

class BoxTool : public Tool {
public:
    // Values other than the centre mode fall back to corners.
    explicit BoxTool(int mode) : mode_(mode == kBoxByCentre ? kBoxByCentre : kBoxByCorners) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (step_ == 0) return mode_ == kBoxByCentre ? "Centro de la base" : "Primera esquina de la base";
        if (step_ == 1)
            return mode_ == kBoxByCentre ? "Una esquina de la base (el centro queda en medio)"
                                         : "Esquina opuesta de la base";
        return "Altura  ·  marca un punto o escribe el valor";
    }

    bool basePoint(Vec3& out) override {
        if (step_ != 1) return false;
        out = mode_ == kBoxByCentre ? centre_ : first_;
        return true;
    }

    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (step_ != 2) return false;
        // The height is measured from the second corner, the same origin that onPoint() and
        // drawPreview() project from.
        origin = second_;
        direction = plane_.normal;
        return true;
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        if (step_ == 0) {
            first_ = centre_ = p;
            plane_ = plane;
            step_ = 1;
        } else if (step_ == 1) {
            // With the centre at (5, 5) and p at (8, 9) the opposite corner becomes (2, 1).
            Vec3 first = firstCornerFor(p);
            // A base without width or depth is no box.
            if (std::fabs(vecDot(p - first, plane_.u)) < kTiny || std::fabs(vecDot(p - first, plane_.v)) < kTiny)
                return;
            first_ = first;
            second_ = p;
            step_ = 2;
        } else {
            // Only the distance along the normal counts, so sideways movement has no effect; a
            // point below the base gives a negative value.
            build(vecDot(p - second_, plane_.normal));
        }
    }

    bool onNumber(double value) override {
        if (step_ != 2) return false;
        build(value);
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (step_ == 1) {
            pushPreviewObject(out, rectangleCorners(plane_, firstCornerFor(cursor), cursor), PreviewLine::Closed);
        } else if (step_ == 2) {
            // While the height is still zero there is no solid to show, so the base outline stands
            // in.
            double h = vecDot(cursor - second_, plane_.normal);
            if (std::fabs(h) > kTiny)
                addMeshPreview(out, boxMesh(plane_, first_, second_, h));
            else
                pushPreviewObject(out, rectangleCorners(plane_, first_, second_), PreviewLine::Closed);
        }
    }

private:
    // In centre mode the corner opposite p, reflected through the centre.
    Vec3 firstCornerFor(Vec3 p) const { return mode_ == kBoxByCentre ? centre_ * 2.0 - p : first_; }

    void build(double h) {
        // A refused height returns before the undo checkpoint with step_ still at 2, so another
        // can be given.
        if (!sizeGiven(h, "La altura", kTiny)) return;
        pushUndo();
        Object o = newMeshObject(boxMesh(plane_, first_, second_, h), ObjectKind::Box, activeDocument().currentLayer);
        // The plane, both corners and the height are stored beside the mesh, so the object keeps
        // the values it was built from.
        o.prim = PrimBox;
        o.frame = plane_;
        o.controlPoints = std::vector<Vec3>{first_, second_};
        o.p0 = h;
        activeDocument().add(std::move(o));
        finished = true;
    }

    int mode_;
    int step_ = 0;
    Vec3 first_{0, 0, 0};
    Vec3 second_{0, 0, 0};
    Vec3 centre_{0, 0, 0};
    Plane plane_;
};

}  // namespace

std::unique_ptr<Tool> newBoxTool(int mode) { return std::make_unique<BoxTool>(mode); }
