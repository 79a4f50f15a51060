/*
 * Carries selected curves onto a face of a mesh, either as new curves or engraved into the mesh
 * itself. One class serves both tools, with engrave_ choosing the outcome. When the selection
 * ends, apply() turns the curves into point lists in curves_, which the preview and the click both
 * read. The face is found by casting a ray through the pointer, afresh for each preview and each
 * click. A click then goes to projectOn() or engraveOn(), and a refusal in either leaves the
 * document unchanged and the tool open for another face.
 */
#include "tools/utilities/project_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_query.h"
#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "solids/engrave_curves.h"
#include "solids/face_frame.h"
#include "tools/common/curve_pick.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// The projection direction, shared by both tools for the run of the
// program: 0 the face's normal, 1 vertical, 2 the work plane's normal.
int projectDirection = 0;

// Both label tables are indexed by projectDirection, so their order must match the cases in
// currentDirection().
const char* const kDirectionLabels[3] = {"normal de la cara", "vertical (Z)", "normal del plano de trabajo"};
const char* const kDirectionSuffixes[3] = {"según su normal", "en vertical", "según el plano de trabajo"};

// Meshes above this many triangles get no live projection.
constexpr size_t kPreviewTriangles = 300000;

// The nearest face under the pointer among the pickable meshes (shown, on
// an unlocked layer); object empty when none.
MeshHit pickFaceUnderCursor() {
    Vec3 origin, direction;
    MeshHit best;
    if (!pointerRay(origin, direction)) return best;
    const Document& doc = activeDocument();
    for (const auto& o : doc.objects) {
        // These tests come before the ray search, which is the costly part on large meshes.
        if (!o || !o->isMesh || boxIsEmpty(o->bounds) || !isPickable(doc, *o)) continue;
        MeshHit hit = pickTriangleAlongRay(o->mesh.get(), origin, direction);
        // A negative triangle means the ray missed. The comparison is strict, so of two faces at
        // equal distance the object earlier in the document wins.
        if (hit.triangle < 0 || (best.object && !(hit.distance < best.distance))) continue;
        hit.object = o;
        best = hit;
    }
    return best;
}

// The direction handed to the face operations: zero for the face's own
// normal.
Vec3 currentDirection() {
    if (projectDirection == 1) return {0, 0, 1};
    if (projectDirection == 2) {
        const View* v = pointerView();
        // Without a view under the pointer there is no work plane to ask, and the direction falls
        // back to vertical.
        return v ? viewPlane(*v).normal : Vec3{0, 0, 1};
    }
    return {0, 0, 0};
}

// The curves are captured once, at the end of the selection, while the direction is read again at
// each preview and click, so changing it midway takes effect at once.
class ProjectTool : public SelTool {
public:
    explicit ProjectTool(bool engrave) : engrave_(engrave) {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = engrave ? "Selecciona las curvas cerradas que grabar en una cara"
                                  : "Selecciona las curvas que proyectar sobre una cara";
    }

    void apply() override {
        for (const auto& o : selected) {
            if (!isCurveObject(o)) continue;
            PointCurve c;
            c.closed = o->closed;
            if (o->prim != PrimNone) {
                // The tolerance follows the size of the curve: a box diagonal of 999 gives 1, an
                // empty box 0.001.
                const double tol = boxIsEmpty(o->bounds) ? 0.001 : (boxDiagonal(o->bounds) + 1) * 0.001;
                // If sampling fails, the stored points are used instead.
                if (!o->sampleCurve(tol, c.points)) c.points = o->points;
            } else {
                c.points = o->points;
            }
            curves_.push_back(std::move(c));
        }
        // Without curves there is nothing to place, so the tool ends before asking for a face.
        if (curves_.empty()) {
            setStatus("No hay curvas en la selección.");
            finished = true;
        }
    }

    PickMode pickModeAfter() override { return PickMode::Points; }
    // The face is found from the pointer's ray and not from the point passed in, so snapping is of
    // no use once the selection is done.
    bool noSnap() override { return !selecting; }

    std::string promptAfter() override {
        return std::string("Haz clic en la cara plana donde ") + (engrave_ ? "grabar" : "proyectar") + " (" +
               kDirectionSuffixes[projectDirection] + ")";
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        // Each press moves one step round the cycle: 0, 1, 2 and back to 0.
        addToolOpt(out, std::string("Dirección: ") + kDirectionLabels[projectDirection],
                   [] { projectDirection = (projectDirection + 1) % 3; });
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)point;
        (void)plane;
        if (selecting) return;
        // Picked again rather than taken from the preview's stored face, so the click does not
        // depend on a preview having been drawn first.
        const MeshHit hit = pickFaceUnderCursor();
        if (!hit.object) {
            setStatus("No hay ninguna cara bajo el cursor.");
            return;
        }
        if (engrave_)
            engraveOn(hit);
        else
            projectOn(hit);
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        const MeshHit hit = pickFaceUnderCursor();
        if (!hit.object) return;
        const TriMesh& mesh = hit.object->mesh.get();
        // The frame of the face is built once while the pointer stays on it.
        const bool sameFace = frameObject_ == hit.object && frameValid_ &&
                              std::binary_search(frame_.region.begin(), frame_.region.end(), hit.triangle);
        // The binary search above needs frame_.region in ascending order. An invalid frame does
        // not count as the same face, so stale frame data is not reused.
        if (!sameFace) {
            std::string message;
            frameObject_ = hit.object;
            frameValid_ = faceContour(mesh, hit.triangle, frame_, message);
            // Where no frame can be built, the region around the triangle is still found, so the
            // face under the pointer is highlighted although nothing can be projected on it.
            faceTris_ = frameValid_ ? frame_.region : faceRegion(mesh, hit.triangle);
            outline_ = regionBoundaryLoops(mesh, faceTris_);
        }
        const size_t nv = mesh.vertices.size();
        for (int32_t t : faceTris_)
            for (int k = 0; k < 3; ++k) {
                // Triangles are stored as a flat list with three indices each: triangle 7 occupies
                // entries 21 to 23.
                const int32_t v = mesh.triangles[size_t(t) * 3 + size_t(k)];
                if (v >= 0 && size_t(v) < nv) out.fillTriangles.push_back(mesh.vertices[size_t(v)]);
            }
        for (const auto& loop : outline_) pushPreviewObject(out, loop, PreviewLine::Closed);
        // The highlight and outline are already in place by now; a large mesh loses only the
        // projected curves.
        if (!frameValid_ || mesh.triangles.size() / 3 > kPreviewTriangles) return;
        std::vector<PointCurve> projected;
        std::string message;
        // A failure is silent here, since the message would change with each pointer move; the
        // click reports it.
        if (projectCurvesOnFrame(frame_, curves_, currentDirection(), projected, nullptr, message))
            for (const PointCurve& c : projected) pushPreviewObject(out, c.points, closedIf(c.closed));
    }

private:
    void projectOn(const MeshHit& hit) {
        std::vector<PointCurve> projected;
        int32_t missed = 0;
        std::string message;
        if (!projectCurvesOnFace(hit.object->mesh.get(), hit.triangle, curves_, currentDirection(), projected,
                                 &missed, message)) {
            setStatus(message);
            return;
        }
        // Comes after the projection has succeeded, so a refused face adds no undo step.
        pushUndo();
        Document& doc = activeDocument();
        std::vector<int32_t> added;
        for (PointCurve& c : projected)
            added.push_back(doc.add(newCurveObject(std::move(c.points), c.closed, "Curva proyectada",
                                                   activeDocument().currentLayer))->id);
        // The new curves replace the selection, ready for the next command.
        doc.selection = added;
        const size_t n = added.size();
        std::string status = std::to_string(n) + (n == 1 ? " curva proyectada" : " curvas proyectadas") +
                             " sobre la cara (los arcos pasan a polilínea).";
        if (missed > 0)
            status += " " + std::to_string(missed) + (missed == 1 ? " no toca la cara." : " no tocan la cara.");
        setStatus(status);
        finished = true;
    }

    void engraveOn(const MeshHit& hit) {
        // Only engraving needs this check, because projecting reads the mesh without changing it.
        if (!activeDocument().isEditable(*hit.object)) {
            setStatus("Esa pieza está bloqueada.");
            return;
        }
        TriMesh result;
        int32_t regions = 0;
        std::string message;
        if (!engraveCurves(hit.object->mesh.get(), hit.triangle, curves_, currentDirection(), result, &regions,
                           message)) {
            setStatus(message);
            return;
        }
        pushUndo();
        // The document's objects are shared as const, so the edit is made on a copy that then
        // replaces the original.
        Object edited = meshEditedCopy(*hit.object, std::move(result));
        // A parametric solid's own name no longer fits a free mesh.
        renameParametricSolid(edited);
        // Read before edited is moved from, as both the replacement and the component update need
        // it.
        const int32_t id = edited.id;
        activeDocument().replace(id, std::move(edited));
        // Must follow replace(), so that the copies are brought up to date from the engraved mesh.
        syncComponentCopies(id);
        setStatus("Curvas grabadas: la cara queda en " + std::to_string(regions) +
                  " regiones (las líneas grabadas se ven como aristas; Empujar y tirar trabaja cada región por "
                  "separado).");
        finished = true;
    }

    bool engrave_;
    std::vector<PointCurve> curves_;
    // The face the preview works on, kept while the pointer stays on it.
    std::shared_ptr<const Object> frameObject_;
    // Meaningful only while frameValid_ is true. It belongs to frameObject_, which is compared by
    // pointer; holding that object keeps its address from being reused by another one.
    FaceFrame frame_;
    bool frameValid_ = false;
    std::vector<int32_t> faceTris_;
    std::vector<std::vector<Vec3>> outline_;
};

}  // namespace

std::unique_ptr<Tool> newProjectCurvesTool() { return std::make_unique<ProjectTool>(false); }
std::unique_ptr<Tool> newEngraveCurvesTool() { return std::make_unique<ProjectTool>(true); }
