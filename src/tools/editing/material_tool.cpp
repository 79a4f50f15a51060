/*
 * Extrudes closed profiles lying on a face of a solid and adds them to it or cuts them out.
 * apply() collects the profiles, finds the solid under the first one and derives the face normal
 * and a centre; a click, a typed number and the preview all measure depth from these. Clicks and
 * numbers meet in applyDepth(), which runs the mesh operation and changes the document if it
 * succeeds. The methods that follow the selection rely on solid_ being set.
 */
#include "tools/editing/material_tool.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "solids/material_add_remove.h"
#include "view/visibility.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

class MaterialTool : public SelTool {
public:
    explicit MaterialTool(bool add) : add_(add) {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = add ? "Selecciona los perfiles cerrados dibujados sobre una cara"
                              : "Selecciona los perfiles cerrados (agujeros, cajeados) dibujados sobre una cara";
    }

    void apply() override {
        profiles_.clear();
        profileIds_.clear();
        for (const auto& o : selected) {
            if (!o || !o->closed || o->points.size() < 3) continue;
            profiles_.push_back(o->points);
            profileIds_.push_back(o->id);
        }
        if (profiles_.empty()) {
            setStatus("Hacen falta curvas cerradas (rectángulos, círculos, polilíneas cerradas).");
            finished = true;
            return;
        }
        const Document& doc = activeDocument();
        solid_.reset();
        // The first pickable closed solid in document order with a triangle under the first
        // profile is taken. The other profiles are not tested here; they share its normal and
        // depth.
        for (const auto& o : doc.objects) {
            if (!o || !o->isMesh || !o->solidClosed || !isPickable(doc, *o)) continue;
            const int32_t t = triangleUnderProfile(o->mesh.get(), profiles_.front());
            if (t < 0) continue;
            solid_ = o;
            const TriMesh& m = o->mesh.get();
            // Three vertex indices are stored per triangle, so triangle 4 starts at index 12.
            const size_t k = size_t(t) * 3;
            const Vec3 a = m.vertices[size_t(m.triangles[k])], b = m.vertices[size_t(m.triangles[k + 1])],
                       c = m.vertices[size_t(m.triangles[k + 2])];
            // The direction follows the triangle's winding, and its sign matters: the preview
            // moves along it when adding and against it when removing.
            const Vec3 n = vecCross(b - a, c - a);
            const double len = vecLength(n);
            // A triangle without area gives a zero normal instead of a division by zero.
            normal_ = len > 1e-300 ? n / len : Vec3{0, 0, 0};
            break;
        }
        if (!solid_) {
            setStatus("Los perfiles tienen que estar dibujados sobre una cara plana de un sólido (usa Plano de "
                      "trabajo sobre la cara).");
            finished = true;
            return;
        }
        // The mean of the points, such as (2, 1) for a rectangle from (0, 0) to (4, 2). It serves
        // as the zero of the depth measurement.
        Vec3 sum{0, 0, 0};
        for (const Vec3& p : profiles_.front()) sum += p;
        centre_ = sum / double(profiles_.front().size());
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        return add_ ? "Altura del material que se añade: clic o escribe un número"
                    : "Profundidad del vaciado: clic o escribe un número";
    }

    bool basePoint(Vec3& out) override {
        if (selecting || !solid_) return false;
        out = centre_;
        return true;
    }

    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (selecting || !solid_) return false;
        origin = centre_;
        direction = normal_;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting || !solid_) return;
        // The side of the click does not matter, since add_ decides the direction: 5 above the
        // face and 5 below it both give a depth of 5.
        applyDepth(std::fabs(vecDot(point - centre_, normal_)));
    }

    bool onNumber(double value) override {
        if (selecting || !solid_) return false;
        applyDepth(std::fabs(value));
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting || !solid_) return;
        double c = std::fabs(vecDot(cursor - centre_, normal_));
        if (!add_) c = -c;
        const Vec3 shift = normal_ * c;
        for (const auto& profile : profiles_) {
            std::vector<Vec3> moved;
            for (const Vec3& p : profile) moved.push_back(p + shift);
            pushPreviewObject(out, moved, PreviewLine::Closed);
            const size_t n = profile.size();
            // Joins the two outlines with a line per point up to 15 points and thins them out
            // beyond that: 16 points give step 2 and 8 lines, 100 points give step 12 and 9 lines.
            const size_t step = n <= 15 ? 1 : n / 8;
            for (size_t i = 0; i < n; i += step) pushPreviewObject(out, {profile[i], moved[i]}, PreviewLine::Open);
        }
    }

private:
    void applyDepth(double t) {
        TriMesh result;
        std::string msg;
        // The operation runs before the undo checkpoint, so a refusal leaves the document
        // untouched and the tool open for another depth.
        if (!addRemoveMaterial(solid_->mesh.get(), profiles_, normal_, t, add_, result, msg)) {
            setStatus(msg);
            return;
        }
        Document& doc = activeDocument();
        pushUndo();
        Object o = *solid_;
        o.mesh = std::move(result);
        // The primitive type, control points and snap points belong to the former shape and would
        // no longer match the new mesh.
        o.prim = PrimNone;
        o.controlPoints.clear();
        o.snapPoints.clear();
        doc.replace(o.id, std::move(o));
        // Runs after replace(), once the document holds the new mesh. The id comes from solid_,
        // which still holds the object as it was before the change, because o has been moved from.
        syncComponentCopies(solid_->id);
        // Only the profiles that went into the operation go: other curves
        // of the selection were not handed to it.
        for (int32_t id : profileIds_) doc.erase(id);
        setStatus(std::string(add_ ? "Material añadido: " : "Material quitado: ") + formatLength(t, 2) + ".");
        finished = true;
    }

    bool add_;
    // Null until apply() finds a solid, which is why the later methods check it before using
    // normal_ and centre_.
    std::shared_ptr<const Object> solid_;
    Vec3 normal_{0, 0, 0};
    Vec3 centre_{0, 0, 0};
    std::vector<std::vector<Vec3>> profiles_;
    // Filled in step with profiles_, so it names exactly the curves whose points were used.
    std::vector<int32_t> profileIds_;
};

}  // namespace

std::unique_ptr<Tool> newMaterialTool(bool add) { return std::make_unique<MaterialTool>(add); }
