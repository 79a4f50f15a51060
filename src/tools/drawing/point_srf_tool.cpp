/*
 * Clicked corners build an outline, which `close` either turns into a new surface at once or, when
 * there is a parent, freezes in `outline_` together with a centre and an axis. The options then
 * pick what to do with that outline, and a depth, clicked or typed, is asked for where one is
 * needed. The work planes of the clicks decide both the way a surface faces and the axis of depth.
 * `finished` is set only after a result is in the document, so a refusal leaves the tool in its
 * current phase.
 */
#include "tools/drawing/point_srf_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "mesh/caps.h"
#include "mesh/extrude.h"
#include "model/document.h"
#include "model/polygon_surface.h"
#include "model/sampling.h"
#include "model/trimesh.h"
#include "solids/hole_surface.h"
#include "solids/material_add_remove.h"
#include "tools/common/size_check.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Serves as the distance under which two points are one, and as the smallest depth that counts.
constexpr double kTiny = 1e-9;
// Points of the smooth outline per span between two clicked points.
constexpr int kSmoothPerSpan = 16;

// Drawing leads to choosing only when there is a parent, and choosing leads to depth for an
// extrusion or for a hole in a closed mesh. No step goes back.
enum Phase : int { kDrawing = 0, kChoosing = 1, kDepth = 2 };

// The sum of the triangles' area vectors: the way a surface faces.
Vec3 facing(const TriMesh& mesh) {
    // Each cross product is twice a triangle's area vector, which is enough because callers use
    // the direction alone. The triangle (0,0,0), (1,0,0), (0,1,0) adds (0,0,1).
    Vec3 sum{0, 0, 0};
    const auto& t = mesh.triangles;
    const size_t n = mesh.vertices.size();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // kinds of bad index.
        if (size_t(t[i]) >= n || size_t(t[i + 1]) >= n || size_t(t[i + 2]) >= n) continue;
        const Vec3 a = mesh.vertices[size_t(t[i])];
        sum = sum + vecCross(mesh.vertices[size_t(t[i + 1])] - a, mesh.vertices[size_t(t[i + 2])] - a);
    }
    return sum;
}

class PointSrfTool : public Tool {
public:
    void start() override {
        // A parent is taken only when exactly one mesh with at least one triangle is selected.
        // With none or several the tool draws a free surface.
        auto meshes = editableSelection(activeDocument(), PickKinds::Meshes, hiddenCategoriesForTools());
        if (meshes.size() == 1 && meshes[0]->mesh->triangles.size() >= 3) parent_ = meshes[0];
    }

    PickMode pickMode() override { return phase_ == kChoosing ? PickMode::TypedInput : PickMode::Points; }

    std::string prompt() override {
        const std::string on = parent_ ? " sobre «" + parent_->name + "»" : std::string();
        if (phase_ == kDrawing) {
            if (points_.empty())
                return std::string(curved_ ? "Puntos de la superficie curva" : "Puntos de la superficie") + on +
                       "  ·  el primero";
            if (points_.size() < 3) return "Siguiente punto" + on;
            return "Siguiente punto" + on + "  ·  Intro o clic derecho para cerrar la superficie";
        }
        if (phase_ == kChoosing)
            return "Perfil cerrado sobre «" + parent_->name + "»: elige Extruir, Superpuesta o Hueco";
        return hole_ ? "Profundidad del hueco: clic o escribe un número"
                     : "Altura de la extrusión: clic o escribe un número";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (phase_ == kDepth) {
            // Only the part of the click along the axis counts. With the centre at the origin and
            // the axis (0,0,1), a click at (5,2,3) gives a depth of 3.
            onDepth(vecDot(point - centre_, axis_));
            return;
        }
        if (phase_ != kDrawing) return;
        // A second click on the last corner would add an edge of no length.
        if (!points_.empty() && vecLength(point - points_.back()) < kTiny) return;
        // The first corner is offered as a snap point from three corners on, which is how a click
        // can land this close to it.
        if (points_.size() >= 3 && vecLength(point - points_.front()) < kTiny) {
            close();
            return;
        }
        points_.push_back(point);
        normalSum_ = normalSum_ + plane.normal;
    }

    bool onNumber(double value) override {
        // Outside the depth phase a typed number is turned down, since it has no meaning there.
        if (phase_ != kDepth) return false;
        onDepth(value);
        return true;
    }

    void onEnter() override {
        if (phase_ == kDrawing) close();
    }

    bool basePoint(Vec3& out) override {
        if (phase_ == kDrawing && !points_.empty()) {
            out = points_.back();
            return true;
        }
        if (phase_ == kDepth) {
            out = centre_;
            return true;
        }
        return false;
    }

    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (phase_ != kDepth) return false;
        origin = centre_;
        direction = axis_;
        return true;
    }

    void extraSnapPoints(std::vector<Vec3>& out) override {
        if (phase_ == kDrawing && points_.size() >= 3) out.push_back(points_.front());
    }

    // The pointer leads into the parent's own mesh, so it holds only as long as `parent_` keeps
    // that object.
    const TriMesh* snapSurface() override { return phase_ == kDrawing && parent_ ? &parent_->mesh.get() : nullptr; }

    void options(std::vector<ToolOpt>& out) override {
        if (phase_ == kDrawing) {
            // The corners are stored as clicked and the outline is derived from them, so the style
            // can be switched midway without losing points.
            out.push_back({curved_ ? "Tramos: curva" : "Tramos: rectos", [this] { curved_ = !curved_; }});
            if (points_.size() >= 3) out.push_back({"Cerrar", [this] { close(); }});
            if (!points_.empty()) out.push_back({"Deshacer punto", [this] { points_.pop_back(); }});
            // Without a parent `close` creates the surface directly and the choosing phase is
            // skipped.
            if (parent_) out.push_back({"Sin superficie madre", [this] { parent_.reset(); }});
        } else if (phase_ == kChoosing) {
            out.push_back({"Extruir", [this] {
                               hole_ = false;
                               phase_ = kDepth;
                           }});
            out.push_back({"Superpuesta", [this] { overlay(); }});
            out.push_back({"Hueco", [this] { hole(); }});
        } else if (hole_) {
            out.push_back({"Pasante", [this] { throughHole(); }});
        }
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (phase_ != kDrawing) {
            pushPreviewObject(out, outline_, PreviewLine::Closed);
            if (phase_ != kDepth) return;
            double d = vecDot(cursor - centre_, axis_);
            // A hole is shown going in against the axis whichever side the cursor is on: a cursor
            // 3 above the profile gives -3.
            if (hole_) d = -std::fabs(d);
            // Written as a negated comparison so that a NaN distance is dropped too.
            if (!(std::fabs(d) > kTiny)) return;
            std::string message;
            addMeshPreview(out, extrudeCurves({outline_}, {true}, axis_ * d, true, message));
            return;
        }
        if (points_.empty()) return;
        std::vector<Vec3> shown = points_;
        // The cursor stands in for the next corner, so two corners and a cursor already show a
        // closed outline.
        if (vecLength(cursor - points_.back()) >= kTiny) shown.push_back(cursor);
        if (shown.size() <= 2)
            pushPreviewObject(out, shown, PreviewLine::Open);
        else
            pushPreviewObject(out, outlineThrough(shown), PreviewLine::Closed);
        out.markers.insert(out.markers.end(), points_.begin(), points_.end());
        // The fill uses the clicked corners without the cursor, so it need not be rebuilt when
        // only the cursor moves.
        if (points_.size() < 3) return;
        // The fill follows the points themselves: after "Deshacer punto" a
        // new point makes the same count with another outline.
        if (cachedPoints_ != points_ || cachedCurved_ != curved_) {
            std::string error;
            fillCache_ = surfaceFromPoints(outlineThrough(points_), error);
            // The key is stored even when the fill came out empty, so a failing outline is not
            // tried again at each redraw.
            cachedPoints_ = points_;
            cachedCurved_ = curved_;
        }
        const TriMesh& m = fillCache_;
        for (int32_t index : m.triangles)
            if (size_t(index) < m.vertices.size()) out.fillTriangles.push_back(m.vertices[size_t(index)]);
    }

private:
    std::vector<Vec3> outlineThrough(const std::vector<Vec3>& points) const {
        return curved_ ? interpolateCurvePoints(points, true, kSmoothPerSpan) : points;
    }

    // Turns the surface to face the way the work planes of the points did.
    void faceNormalSum(TriMesh& mesh) const {
        if (vecLength(normalSum_) == 0 || mesh.triangles.empty()) return;
        // A negative dot product means the surface faces away from the work planes. Facing
        // (0,0,-2) with a normal sum of (0,0,3) gives -6, so it is flipped.
        if (vecDot(facing(mesh), normalSum_) < 0) flipTriangles(mesh);
    }

    // The surface across the outline, facing the points' work planes;
    // false with the reason in the status line.
    bool outlineSurface(TriMesh& surface) {
        std::string error;
        surface = surfaceFromPoints(outline_, error);
        if (surface.triangles.empty()) {
            setStatus(error);
            return false;
        }
        faceNormalSum(surface);
        return true;
    }

    void close() {
        // Enter reaches this with any number of corners, while the option and the click on the
        // first corner need three.
        if (points_.size() < 3) {
            setStatus("Hacen falta al menos tres puntos.");
            return;
        }
        outline_ = outlineThrough(points_);
        if (parent_) {
            // The centre is the mean of the outline's points, which for a smooth outline are its
            // samples and not the clicked corners.
            centre_ = {0, 0, 0};
            for (const Vec3& p : outline_) centre_ = centre_ + p;
            centre_ = centre_ * (1.0 / double(outline_.size()));
            const double length = vecLength(normalSum_);
            // Depths are measured along this axis, so it must have unit length: a sum of (0,0,4)
            // becomes (0,0,1). Normals that cancel out leave no direction, and world Z is used
            // instead.
            axis_ = length > 0 ? normalSum_ * (1.0 / length) : Vec3{0, 0, 1};
            // Nothing has reached the document yet; the chosen option does that.
            phase_ = kChoosing;
            return;
        }
        TriMesh surface;
        if (!outlineSurface(surface)) return;
        pushUndo();
        const int32_t layer = activeDocument().currentLayer;
        activeDocument().add(curved_ ? newMeshObject(surface, "Superficie curva", layer)
                                     : newMeshObject(surface, ObjectKind::Surface, layer));
        setStatus("Superficie creada.");
        finished = true;
    }

    void overlay() {
        TriMesh surface;
        if (!outlineSurface(surface)) return;
        pushUndo();
        Object laid = newMeshObject(surface, "Superficie superpuesta", activeDocument().currentLayer);
        // The new surface goes on the parent's layer, not on the current one it was made with.
        laid.layer = parent_->layer;
        activeDocument().add(std::move(laid));
        setStatus("Superficie superpuesta creada sobre «" + parent_->name + "».");
        finished = true;
    }

    void hole() {
        // A closed parent needs a depth first. An open one is cut straight away, and if that is
        // refused the phase stays at choosing, so another option can be picked.
        if (isClosedMesh(parent_->mesh)) {
            hole_ = true;
            phase_ = kDepth;
            return;
        }
        TriMesh cut;
        std::string message;
        if (!openHole(parent_->mesh, {outline_}, cut, message)) {
            setStatus(message);
            return;
        }
        pushUndo();
        replaceParent(cut);
        setStatus("Hueco abierto en «" + parent_->name + "».");
        finished = true;
    }

    void throughHole() {
        const double diagonal = boxDiagonal(parent_->bounds);
        // Twice the diagonal of the bounding box plus 1 is longer than any path through the solid:
        // a diagonal of 10 gives 21.
        cutOrAdd(diagonal > 0 ? 2 * diagonal + 1 : 1);
    }

    void onDepth(double x) {
        if (!sizeGiven(x, "La profundidad", kTiny)) return;
        // For a solid the sign of the depth is dropped, because `hole_` alone decides between
        // adding and removing.
        if (isClosedMesh(parent_->mesh)) {
            cutOrAdd(std::fabs(x));
            return;
        }
        if (hole_) return;
        std::string message;
        // On an open parent the result is a separate object and the sign picks the side. A depth
        // of -2 extrudes 2 units against the axis, and the status line reports 2.
        TriMesh prism = extrudeCurves({outline_}, {true}, axis_ * x, true, message);
        if (prism.triangles.empty()) {
            setStatus(message.empty() ? std::string("Para extruir, el perfil tiene que ser plano.") : message);
            return;
        }
        pushUndo();
        Object extrusion = newMeshObject(prism, ObjectKind::Extrusion, activeDocument().currentLayer);
        extrusion.layer = parent_->layer;
        activeDocument().add(std::move(extrusion));
        setStatus("Extrusión de " + formatLength(std::fabs(x), 2) + " creada.");
        finished = true;
    }

    // Material added to (extrusion) or taken from (hole) the closed parent.
    void cutOrAdd(double depth) {
        TriMesh result;
        std::string message;
        // `!hole_` is the flag that asks for material to be added. On failure the phase stays at
        // depth, so another value can be tried.
        if (!addRemoveMaterial(parent_->mesh, {outline_}, axis_, depth, !hole_, result, message)) {
            setStatus(message + " (el perfil tiene que ser plano y estar sobre una cara plana)");
            return;
        }
        pushUndo();
        replaceParent(result);
        setStatus(std::string(hole_ ? "Hueco de " : "Extrusión de ") + formatLength(depth, 2) + " en «" +
                  parent_->name + "».");
        finished = true;
    }

    // The parent with the new mesh, as a free mesh, under its id; its
    // linked copies follow it.
    void replaceParent(const TriMesh& mesh) {
        // Starting from a copy keeps the parent's other properties. The primitive, control points
        // and snap points belong to the old shape and are cleared with it.
        Object edited = *parent_;
        edited.mesh = mesh;
        edited.prim = PrimNone;
        edited.controlPoints.clear();
        edited.snapPoints.clear();
        // The replacement comes before the sync, which is given only the id.
        activeDocument().replace(parent_->id, std::move(edited));
        syncComponentCopies(parent_->id);
    }

    bool curved_ = false;
    std::vector<Vec3> points_;
    Vec3 normalSum_{0, 0, 0};
    // Taken in `start` and held to the end. It still refers to the object as it was before an
    // edit, which is enough for the name in the messages.
    std::shared_ptr<const Object> parent_;
    int phase_ = kDrawing;
    bool hole_ = false;
    // Set by `close` and left unchanged through the later phases, so the preview and the result
    // use the same profile.
    std::vector<Vec3> outline_;
    // Zero until `close` runs with a parent, and of unit length after that.
    Vec3 axis_{0, 0, 0};
    Vec3 centre_{0, 0, 0};
    TriMesh fillCache_;
    std::vector<Vec3> cachedPoints_;  // the points the fill cache was made for
    bool cachedCurved_ = false;
};

}  // namespace

std::unique_ptr<Tool> newPointSrfTool() { return std::make_unique<PointSrfTool>(); }
