/*
 * Works in two states told apart by holding_. With no face held, a click picks a flat face and
 * stores its object, triangle, point, normal and boundary loops; with one held, a click or a typed
 * number becomes a signed distance for apply(), which rebuilds the mesh, replaces the object and
 * lets the face go. The preview follows the same state: the moved outline while holding, the
 * highlighted face under the mouse otherwise. Picked objects are held as pointers to const, so
 * every edit is made on a copy.
 */
#include "tools/editing/push_pull_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/document.h"
#include "solids/push_pull.h"
#include "solids/vertex_numbers.h"
#include "tools/common/face_pick.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

using Loops = std::vector<std::vector<Vec3>>;

class PushPullTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (!holding_) return "Haz clic en una cara plana de un sólido o de una superficie";
        return "Distancia: clic o escribe un número (positivo hacia fuera, negativo hacia dentro)";
    }

    // Choosing a face takes the plain click; the distance may snap.
    bool noSnap() override { return !holding_; }

    bool basePoint(Vec3& out) override {
        if (!holding_) return false;
        out = pickPoint_;
        return true;
    }

    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (!holding_) return false;
        origin = pickPoint_;
        direction = faceNormal_;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (holding_) {
            // Only the part of the click along the normal counts: with the face picked at (0, 0,
            // 10), normal (0, 0, 1), a click at (5, 3, 14) gives 4 and one at height 7 gives −3.
            apply(vecDot(point - pickPoint_, faceNormal_));
            return;
        }
        FacePick pick;
        const FaceToEdit found = pickEditableFaceUnderPointer(pick);
        if (found != FaceToEdit::Found) {
            setStatus(found == FaceToEdit::None ? "Ahí no hay ninguna cara." : kLockedLayerText);
            return;
        }
        // The triangle is an index into this object's mesh, so the two are stored and dropped
        // together.
        faceObject_ = pick.object;
        faceTriangle_ = pick.triangle;
        pickPoint_ = pick.point;
        faceNormal_ = pick.normal;
        const TriMesh& mesh = faceObject_->mesh.get();
        faceLoops_ = regionBoundaryLoops(mesh, flatFaceOfObject(*faceObject_, faceTriangle_));
        setStatus("");
        holding_ = true;
    }

    bool onNumber(double value) override {
        if (!holding_) return false;
        // The number counts as used even when apply() refuses the distance; the reason is then in
        // the status and the face stays held.
        apply(value);
        return true;
    }

    void onEnter() override {
        if (holding_)
            dropFace();
        else
            finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (holding_) {
            // The same projection as in onPoint, so the outline stands where a click at the cursor
            // would put the face.
            const Vec3 shift = faceNormal_ * vecDot(cursor - pickPoint_, faceNormal_);
            for (const std::vector<Vec3>& loop : faceLoops_) {
                std::vector<Vec3> moved = loop;
                for (Vec3& p : moved) p += shift;
                pushPreviewObject(out, moved, PreviewLine::Closed);
                pushPreviewObject(out, loop, PreviewLine::Closed);
                for (size_t i = 0; i < loop.size(); ++i) pushPreviewObject(out, {loop[i], moved[i]}, PreviewLine::Open);
            }
            return;
        }
        hover();
        if (!hoverObject_) return;
        const TriMesh& mesh = hoverObject_->mesh.get();
        // Triangle t owns the three entries from 3t on: t = 4 reads entries 12, 13 and 14.
        for (int32_t t : hoverTris_)
            for (int k = 0; k < 3; ++k) out.fillTriangles.push_back(mesh.vertices[size_t(mesh.triangles[size_t(t) * 3 + k])]);
        for (const std::vector<Vec3>& loop : hoverLoops_) pushPreviewObject(out, loop, PreviewLine::Closed);
    }

private:
    // The face under the mouse, kept while the mouse stays on it.
    void hover() {
        FacePick pick;
        if (!pickFaceUnderPointer(pick)) {
            hoverObject_.reset();
            hoverTris_.clear();
            hoverLoops_.clear();
            return;
        }
        // The cached face is reused while the pointer stays on one of its triangles. The search
        // needs hoverTris_ in ascending order, and comparing the object pointer makes another
        // instance under the same id count as a new face.
        if (pick.object == hoverObject_ && std::binary_search(hoverTris_.begin(), hoverTris_.end(), pick.triangle))
            return;
        hoverObject_ = pick.object;
        const TriMesh& mesh = hoverObject_->mesh.get();
        hoverTris_ = flatFaceOfObject(*hoverObject_, pick.triangle);
        hoverLoops_ = regionBoundaryLoops(mesh, hoverTris_);
    }

    void apply(double distance) {
        TriMesh result;
        std::string message;
        int32_t kind = PushPullMoved;
        if (!pushPullFace(faceObject_->mesh.get(), faceTriangle_, distance, result, message, &kind)) {
            // The face stays held: another distance may be tried.
            setStatus(message);
            return;
        }
        // Runs before result is moved into the edited copy and while faceObject_ still has the old
        // mesh, as both are compared.
        if (kind != PushPullMoved) keepNumbers(distance, result);
        // Taken only after the rebuild succeeded, so a refused distance leaves no undo step, and
        // before replace, so undo brings back the old object.
        pushUndo();
        Object edited = *faceObject_;
        edited.mesh = std::move(result);
        // A parametric box or cylinder is a plain mesh from now on.
        edited.prim = PrimNone;
        edited.controlPoints.clear();
        edited.snapPoints.clear();
        // Copied out first, because edited is moved from in the next call and the copies are
        // synced by id after it.
        const int32_t id = edited.id;
        activeDocument().replace(id, std::move(edited));
        syncComponentCopies(id);
        const char* how = kind == PushPullBoolean ? " (con una booleana)"
                          : kind == PushPullSlab  ? " (la superficie es ahora un sólido)"
                                                  : "";
        setStatus("Cara desplazada " + formatLength(distance, 2) + how + ". Haz clic en otra cara o pulsa Esc.");
        dropFace();
        hoverObject_.reset();
        hoverTris_.clear();
        hoverLoops_.clear();
    }

    // A result built anew numbers its vertices its own way; the vertices
    // still there take back their numbers (the face's own at their new
    // places), so sheet dimensions measuring them follow the part.
    void keepNumbers(double distance, TriMesh& result) const {
        const TriMesh& mesh = faceObject_->mesh.get();
        std::vector<bool> moved(mesh.vertices.size(), false);
        for (int32_t t : flatFaceOfObject(*faceObject_, faceTriangle_))
            for (int k = 0; k < 3; ++k) {
                const size_t at = size_t(t) * 3 + size_t(k);
                if (at < mesh.triangles.size() && mesh.triangles[at] >= 0 &&
                    size_t(mesh.triangles[at]) < moved.size())
                    moved[size_t(mesh.triangles[at])] = true;
            }
        // The normal is brought to length 1 before scaling, so the shift is exactly as long as the
        // distance, and a negative one points inward.
        const Vec3 shift = vecNormalize(triangleNormal(mesh, faceTriangle_)) * distance;
        const Box3& b = faceObject_->bounds;
        const double size = vecLength(b.max - b.min);
        // The matching tolerance grows with the part: a bounding diagonal of 99 gives 1e-4. A
        // diagonal that is not finite counts as 0 and leaves 1e-6.
        keepVertexNumbers(mesh, result, moved, shift, 1e-6 * (1 + (std::isfinite(size) ? size : 0)));
    }

    // The picked point and normal keep their old values, since they are read only while holding_
    // is true.
    void dropFace() {
        holding_ = false;
        faceObject_.reset();
        faceTriangle_ = -1;
        faceLoops_.clear();
    }

    // While true, faceObject_ is set and faceTriangle_ belongs to its mesh; apply() relies on this
    // without checking.
    bool holding_ = false;
    std::shared_ptr<const Object> faceObject_;
    int32_t faceTriangle_ = -1;
    Vec3 pickPoint_{0, 0, 0};
    Vec3 faceNormal_{0, 0, 1};
    Loops faceLoops_;
    std::shared_ptr<const Object> hoverObject_;
    std::vector<int32_t> hoverTris_;
    Loops hoverLoops_;
};

}  // namespace

std::unique_ptr<Tool> newPushPullTool() { return std::make_unique<PushPullTool>(); }
