#include "tools/utilities/drill_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/bezier.h"
#include "model/document.h"
#include "model/sampling.h"
#include "solids/material_add_remove.h"
#include "tools/common/face_pick.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The hole of the last drill, kept for every later use in this run: the
// diameter and depth in millimetres (depth 0 drills through) and the shape
// (0 circular, 6 hexagonal, 4 square).
double drillDiameter = 8;
double drillDepth = 0;
int drillSides = 0;

class DrillTool : public Tool {
public:
    PickMode pickMode() override { return step_ == 0 ? PickMode::Points : PickMode::TypedInput; }

    std::string prompt() override {
        if (step_ == 0) return "Clic en la cara plana del sólido donde va el taladro";
        if (step_ == 1) return "Diámetro <" + formatLength(drillDiameter, 2) + ">  ·  Intro para aceptar";
        return "Profundidad <" + (drillDepth > 0 ? formatLength(drillDepth, 2) : std::string("pasante")) +
               ">  ·  0 = pasante  ·  Intro para aceptar";
    }

    // The centre of the hole: a click (snapped to centres, ends and
    // middles on the face under the pointer) or typed coordinates. The face
    // is the one the point lies on, else the one seen over it from the
    // viewer's side of the work plane.
    void onPoint(const Vec3& point, const Plane& plane) override {
        if (step_ != 0) return;
        FacePick pick;
        if (!pickFaceAtPoint(activeDocument(), point, facingSide(point, plane), pick) || !pick.object->solidClosed) {
            setStatus("Haz clic sobre una cara de un sólido cerrado.");
            return;
        }
        if (!activeDocument().isEditable(*pick.object)) {
            setStatus("El sólido está en una capa bloqueada.");
            return;
        }
        target_ = pick.object;
        hitPoint_ = pick.point;
        // An inside-out mesh has its clicked normal pointing inward.
        faceNormal_ = meshVolume(target_->mesh.get()) < 0 ? pick.normal * -1.0 : pick.normal;
        step_ = 1;
    }

    bool onNumber(double value) override {
        if (step_ == 0 || !std::isfinite(value)) return false;
        if (step_ == 1) {
            if (value > 0) {
                drillDiameter = value;
                step_ = 2;
            } else {
                setStatus("El diámetro debe ser mayor que 0.");
            }
            return true;
        }
        if (value < 0) {
            setStatus("La profundidad no puede ser negativa (0 = pasante).");
            return true;
        }
        drillDepth = value;
        run();
        return true;
    }

    bool numberIsLength() override { return true; }

    void onEnter() override {
        if (step_ == 0)
            finished = true;
        else if (step_ == 1)
            step_ = 2;
        else
            run();
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (step_ == 0) {
            const MeshHit hit = pickMeshUnderCursor();
            if (hit.object) {
                pushFacePreview(out, hit.object->mesh.get(), hit.triangle);
                // Where the hole's centre goes, snapped.
                out.markers.push_back(cursor);
            }
            return;
        }
        if (!target_) return;
        const std::vector<Vec3> outline = drillOutline();
        pushPreviewObject(out, outline, PreviewLine::Closed);
        const double length =
            drillDepth > 0 ? drillDepth : std::min(4 * drillDiameter, boxDiagonal(target_->bounds));
        std::vector<Vec3> bottom = outline;
        for (Vec3& p : bottom) p = p - faceNormal_ * length;
        pushPreviewObject(out, bottom, PreviewLine::Closed);
    }

    void options(std::vector<ToolOpt>& out) override {
        addToolOpt(out, choiceLabel("Circular", drillSides < 3), [] { drillSides = 0; });
        addToolOpt(out, choiceLabel("Hexagonal", drillSides == 6), [] { drillSides = 6; });
        addToolOpt(out, choiceLabel("Cuadrado", drillSides == 4), [] { drillSides = 4; });
    }

    // While the face is asked, clicks snap (centres, ends, middles) onto
    // the closed solid under the pointer.
    bool noSnap() override { return step_ != 0; }

    const TriMesh* snapSurface() override {
        hovered_.reset();
        FacePick pick;
        if (step_ != 0 || !pickFaceUnderPointer(pick) || !pick.object->solidClosed) return nullptr;
        hovered_ = pick.object;
        return &hovered_->mesh.get();
    }

private:
    // The viewer's side of the point: the face under the pointer when the
    // point lies on its plane (a click snapped on it), else the work plane's
    // normal turned toward the viewer.
    static Vec3 facingSide(const Vec3& point, const Plane& plane) {
        Vec3 origin, direction;
        const bool ray = pointerRay(origin, direction);
        Vec3 side = plane.normal;
        FacePick under;
        if (ray && pickFaceUnderPointer(under)) {
            const double tol = 1e-6 * (1 + boxDiagonal(under.object->bounds));
            if (std::fabs(vecDot(point - under.point, under.normal)) <= tol) side = under.normal;
        }
        if (ray && vecDot(side, direction) > 0) side = side * -1.0;
        return side;
    }


    // The hole's outline on the face plane, centred on the clicked point:
    // 48 points of the circle, or the hexagon or square inscribed in it.
    std::vector<Vec3> drillOutline() const {
        const double len = vecLength(faceNormal_);
        const Vec3 n = len > 1e-300 ? faceNormal_ * (1.0 / len) : Vec3{0, 0, 0};
        Vec3 u = std::fabs(n.x) < 0.9 ? vecCross(n, {1, 0, 0}) : vecCross(n, {0, 1, 0});
        const double ul = vecLength(u);
        u = ul > 1e-300 ? u * (1.0 / ul) : Vec3{0, 0, 0};
        Plane plane;
        plane.origin = hitPoint_;
        plane.u = u;
        plane.v = vecCross(n, u);
        plane.normal = n;
        const double r = drillDiameter / 2;
        if (drillSides < 3) return circlePoints(plane, hitPoint_, r, 48);
        return inscribedPolygonPoints(plane, hitPoint_, hitPoint_ + u * r, drillSides);
    }

    void run() {
        if (!target_) return;
        const double length = drillDepth > 0 ? drillDepth : 1 + 2 * boxDiagonal(target_->bounds);
        TriMesh result;
        std::string message;
        if (!addRemoveMaterial(target_->mesh.get(), {drillOutline()}, faceNormal_, length, false, result, message)) {
            // The face is asked again; diameter, depth and shape stay.
            setStatus(message + " (el taladro va sobre una cara plana)");
            step_ = 0;
            target_.reset();
            return;
        }
        pushUndo();
        const int32_t id = target_->id;
        activeDocument().replace(id, meshEditedCopy(*target_, std::move(result)));
        syncComponentCopies(id);
        setStatus("Taladro de " + formatLength(drillDiameter, 2) +
                  (drillDepth > 0 ? ", " + formatLength(drillDepth, 2) + " de profundidad." : std::string(", pasante.")));
        finished = true;
    }

    int step_ = 0;
    std::shared_ptr<const Object> target_;
    std::shared_ptr<const Object> hovered_;  // the solid whose faces clicks snap onto
    Vec3 hitPoint_{0, 0, 0};
    Vec3 faceNormal_{0, 0, 1};
};

}  // namespace

std::unique_ptr<Tool> newDrillTool() { return std::make_unique<DrillTool>(); }
