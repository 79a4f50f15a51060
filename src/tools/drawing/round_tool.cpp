/*
 * Makes a sphere, cylinder, cone or torus from a centre, a radius and, except for the sphere, a
 * second value that is a height or a tube radius. step_ follows that order. Clicks are first
 * reduced to a single number, so they meet typed values in takeRadius and build, where the size
 * checks apply to both. The sphere goes from its radius straight to build, and the others pass
 * through step 2.
 */
#include "tools/drawing/round_tool.h"

#include <algorithm>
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
// The torus's tube stays just inside the major radius, so the solid keeps
// a hole.
constexpr double kMaxTubeFraction = 0.999;

struct Kind {
    ObjectKind made;
    const char* of;  // what the centre is the centre of
    int32_t prim;
};
// Indexed by kind_, so the order must follow the values of kRoundSphere to kRoundTorus, 0 to 3.
constexpr Kind kKinds[4] = {{ObjectKind::Sphere, "la esfera", PrimSphere},
                            {ObjectKind::Cylinder, "la base del cilindro", PrimCylinder},
                            {ObjectKind::Cone, "la base del cono", PrimCone},
                            {ObjectKind::Torus, "el toroide", PrimTorus}};

class RoundTool : public Tool {
public:
    // Falling back to the sphere also keeps kind_ a valid index into kKinds.
    explicit RoundTool(int kind) : kind_(kind >= kRoundSphere && kind <= kRoundTorus ? kind : kRoundSphere) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (step_ == 0) return std::string("Centro de ") + kKinds[kind_].of;
        if (step_ == 1)
            return kind_ == kRoundTorus ? "Radio mayor  ·  punto o valor" : "Radio  ·  marca un punto o escribe el valor";
        return kind_ == kRoundTorus ? "Radio del tubo  ·  punto o valor" : "Altura  ·  marca un punto o escribe el valor";
    }

    // There is no base point while a height is being given; heightAxis supplies the line through
    // the centre instead.
    bool basePoint(Vec3& out) override {
        if (step_ == 1 || (step_ == 2 && kind_ == kRoundTorus)) {
            out = centre_;
            return true;
        }
        return false;
    }

    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (step_ != 2 || !hasHeight()) return false;
        origin = centre_;
        direction = plane_.normal;
        return true;
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        if (step_ == 0) {
            centre_ = p;
            plane_ = plane;
            step_ = 1;
        } else if (step_ == 1) {
            takeRadius(vecDistance(p, centre_));
        } else {
            build(secondValueAt(p));
        }
    }

    bool onNumber(double value) override {
        if (step_ == 0) return false;
        // A typed height keeps its sign, so -5 builds to the other side of the base plane, while a
        // radius or tube of -5 is read as 5.
        if (step_ == 1)
            takeRadius(std::fabs(value));
        else
            build(hasHeight() ? value : std::fabs(value));
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (step_ == 1) {
            double r = vecDistance(cursor, centre_);
            if (!(r > kTiny)) return;
            // The sphere is previewed with the cursor's radius directly, since meshFor reads
            // radius_, which is not set until takeRadius accepts a value.
            if (kind_ == kRoundSphere)
                addMeshPreview(out, sphereMesh(plane_, centre_, r));
            else
                pushPreviewObject(out, circlePoints(plane_, centre_, r, 64), PreviewLine::Closed);
        } else if (step_ == 2) {
            double x = secondValueAt(cursor);
            // With no height or tube yet, the circle of the accepted radius is shown in place of a
            // solid.
            if (std::fabs(x) > kTiny)
                addMeshPreview(out, meshFor(x));
            else
                pushPreviewObject(out, circlePoints(plane_, centre_, radius_, 64), PreviewLine::Closed);
        }
    }

private:
    bool hasHeight() const { return kind_ == kRoundCylinder || kind_ == kRoundCone; }

    // The height (signed, along the normal) or the tube radius (the
    // distance from the major circle, inside or out) that p gives.
    double secondValueAt(Vec3 p) const {
        // Only the part of the offset along the normal counts as height. For a torus of major
        // radius 10, points 13 and 7 away from the centre both give a tube of 3.
        if (hasHeight()) return vecDot(p - centre_, plane_.normal);
        return std::fabs(vecDistance(p, centre_) - radius_);
    }

    // With a major radius of 10, a tube of 15 is cut to 9.99.
    double clampedTube(double tube) const { return std::min(tube, kMaxTubeFraction * radius_); }

    TriMesh meshFor(double x) const {
        switch (kind_) {
            case kRoundCylinder: return cylinderMesh(plane_, centre_, radius_, x);
            case kRoundCone: return coneMesh(plane_, centre_, radius_, x);
            case kRoundTorus: return torusMesh(plane_, centre_, radius_, clampedTube(x));
            default: return sphereMesh(plane_, centre_, radius_);
        }
    }

    // A refused radius leaves step_ at 1, so another can be given. The 0 passed on for the sphere
    // is a filler that build does not check.
    void takeRadius(double r) {
        if (!sizeGiven(r, "El radio", kTiny)) return;
        radius_ = r;
        if (kind_ == kRoundSphere)
            build(0);
        else
            step_ = 2;
    }

    void build(double x) {
        // The check comes before the checkpoint, so a refused size leaves no empty undo step and
        // the tool stays at step 2.
        if (kind_ != kRoundSphere && !sizeGiven(x, hasHeight() ? "La altura" : "El radio del tubo", kTiny)) return;
        pushUndo();
        Object o = newMeshObject(meshFor(x), kKinds[kind_].made, activeDocument().currentLayer);
        o.snapPoints = std::vector<SnapPoint>{SnapPoint{centre_, 'c'}};
        o.prim = kKinds[kind_].prim;
        // The frame has its origin at the picked centre, not at the origin of the work plane.
        o.frame = Plane{centre_, plane_.u, plane_.v, plane_.normal};
        o.p0 = radius_;
        // The tube is clamped just as in meshFor, so the stored value agrees with the mesh that
        // was built.
        o.p1 = kind_ == kRoundSphere ? 0 : kind_ == kRoundTorus ? clampedTube(x) : x;
        activeDocument().add(std::move(o));
        finished = true;
    }

    int kind_;
    int step_ = 0;
    Vec3 centre_{0, 0, 0};
    Plane plane_;
    // Stays 0 until takeRadius accepts a value; step 2 is reached only after that.
    double radius_ = 0;
};

}  // namespace

std::unique_ptr<Tool> newRoundTool(int kind) { return std::make_unique<RoundTool>(kind); }
