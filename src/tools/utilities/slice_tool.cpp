/*
 * Cuts the selected meshes by one plane, which each of the three modes hands to run() as a point
 * and a normal. Mode 0 takes the work plane on Enter, mode 1 gathers two clicks in linePoints_,
 * and mode 2 reads the face under the cursor. run() makes the cut first and touches the document
 * only if it succeeds, erasing the selected objects and adding and selecting the two pieces. After
 * a failed cut the tool waits for another plane.
 */
#include "tools/utilities/slice_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "mesh/slice_shell.h"
#include "model/document.h"
#include "model/object_copy.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// How the plane is given, kept for the run: 0 the work plane, 1 a line of
// two points, 2 a face.
int sliceMode = 0;

// The work plane of the view under the pointer, else of the active view.
Plane currentWorkPlane() {
    // Without a view to ask, the result is a default Plane.
    const View* v = pointerView();
    return v ? viewPlane(*v) : Plane{};
}

class SliceTool : public SelTool {
public:
    SliceTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona el sólido o los sólidos (de un grupo) que partir";
    }

    void apply() override {
        // The selection itself is narrowed to the editable meshes, so that the preview, the cut
        // and the erasing work on the same list. run() reads selected[0], which is why an empty
        // list ends the tool here.
        selected = editableMeshes(selected);
        if (selected.empty()) {
            setStatus("Hace falta un sólido (en una capa sin bloquear).");
            finished = true;
        }
    }

    // The work plane needs no click, only Enter; the other two modes take points.
    PickMode pickModeAfter() override { return sliceMode == 0 ? PickMode::TypedInput : PickMode::Points; }
    // Face mode reads the mesh under the cursor and makes no use of the point passed, so snapping
    // would have no purpose.
    bool noSnap() override { return !selecting && sliceMode == 2; }

    std::string promptAfter() override {
        if (sliceMode == 0) return "Intro: partir por el plano de trabajo  ·  o elige otro modo a la derecha";
        if (sliceMode == 2) return "Clic en una cara: su plano parte el sólido";
        return linePoints_.empty() ? "Primer punto de la línea de corte"
                                   : "Segundo punto (el plano es perpendicular al plano de trabajo)";
    }

    void onEnterAfter() override {
        if (sliceMode != 0) return;
        const Plane wp = currentWorkPlane();
        run(wp.origin, wp.normal);
    }

    // There is a base point only between the two clicks of the cutting line.
    bool basePoint(Vec3& out) override {
        if (selecting || sliceMode != 1 || linePoints_.empty()) return false;
        out = linePoints_[0];
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        const char* labels[3] = {"Plano de trabajo", "Dos puntos", "Cara"};
        for (int m = 0; m < 3; ++m)
            addToolOpt(out, choiceLabel(labels[m], sliceMode == m), [this, m] {
                sliceMode = m;
                // A line begun is dropped with the change of mode, so its first point cannot pair
                // up with a click made much later.
                linePoints_.clear();
            });
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (selecting) return;
        if (sliceMode == 2) {
            const MeshHit hit = pickMeshUnderCursor();
            if (!hit.object) {
                setStatus("Haz clic sobre una cara.");
                return;
            }
            run(hit.point, hit.normal);
            return;
        }
        if (sliceMode != 1) return;
        linePoints_.push_back(point);
        if (linePoints_.size() < 2) return;
        const Vec3 p1 = linePoints_[0];
        // The cross product is perpendicular to both the line and the work plane's normal, so the
        // cutting plane contains the line and stands upright on the work plane. From (0,0,0) to
        // (4,0,0) with normal (0,0,1) it gives (0,-4,0), the plane y = 0. The length is not 1, and
        // run() receives it that way.
        const Vec3 n = vecCross(linePoints_[1] - p1, plane.normal);
        if (vecLength(n) < 1e-12) {
            setStatus("Los dos puntos coinciden (o la línea es perpendicular al plano de trabajo).");
            linePoints_.clear();
            return;
        }
        run(p1, n);
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        if (selecting || selected.empty()) return;
        const Box3 box = unionOfBounds(selected);
        const bool any = !boxIsEmpty(box);
        // Half the side of the square drawn. Points of the box lie within half its diagonal of the
        // centre, so the square covers the whole cut: a diagonal of 10 gives 8.5 against the 5
        // needed. The added 1 keeps the square visible for a box of no size.
        const double e = 0.75 * boxDiagonal(box) + 1;
        Vec3 origin, normal;
        if (sliceMode == 0) {
            const Plane wp = currentWorkPlane();
            origin = wp.origin;
            normal = wp.normal;
        } else if (sliceMode == 1 && linePoints_.size() == 1) {
            origin = linePoints_[0];
            normal = vecCross(cursor - origin, plane.normal);
            // With the cursor on the first point there is no direction yet, and the division by
            // the length below would fail.
            if (vecLength(normal) < 1e-12) return;
        } else {
            return;
        }
        const Vec3 n = normal * (1.0 / vecLength(normal));
        // Crossing n with the X axis gives a direction within the plane, but almost nothing when n
        // runs along X; then Y is used. For n = (1,0,0) the result is (0,0,1).
        Vec3 u = std::fabs(n.x) < 0.9 ? vecCross(n, {1, 0, 0}) : vecCross(n, {0, 1, 0});
        u = u * (1.0 / vecLength(u));
        const Vec3 v = vecCross(n, u);
        Vec3 c = any ? (box.min + box.max) * 0.5 : origin;
        // Drops the centre of the box onto the plane, so the square appears by the solid even when
        // the plane's origin is far away. A centre at (0,0,5) with the plane z = 0 moves to
        // (0,0,0).
        c = c - n * vecDot(c - origin, n);
        pushPreviewObject(out, {c + u * e + v * e, c - u * e + v * e, c - u * e - v * e, c + u * e - v * e}, PreviewLine::Closed);
    }

private:
    void run(Vec3 point, Vec3 normal) {
        std::vector<const TriMesh*> meshes;
        // These pointers lead into meshes owned by the selected objects, so selected must not
        // change while they are in use.
        for (const auto& o : selected) meshes.push_back(&o->mesh.get());
        TriMesh front, back;
        std::string message;
        if (!sliceSolid(meshes, point, normal, front, back, message)) {
            // Another plane may be tried.
            setStatus(message);
            linePoints_.clear();
            return;
        }
        pushUndo();
        // The pieces keep the look and group of the first object, but are
        // new free meshes and never linked copies.
        Object templ = *selected[0];
        templ.id = 0;
        templ.linkId = 0;
        templ.linkTransform = Mat4{};
        detachFromGeneratedView(templ);
        // Both pieces are made from templ after its id and link are cleared, so neither inherits
        // them.
        Object first = meshEditedCopy(templ, std::move(front));
        Object second = meshEditedCopy(templ, std::move(back));
        nameByKind(first, ObjectKind::Solid);
        nameByKind(second, ObjectKind::Solid);
        Document& doc = activeDocument();
        for (const auto& o : selected) doc.erase(o->id);
        // The ids are read from the objects the document returns, as those of the pieces were 0
        // until now.
        const int32_t a = doc.add(std::move(first))->id;
        const int32_t b = doc.add(std::move(second))->id;
        doc.selection = {a, b};
        setStatus("Sólido partido en dos piezas independientes (cerradas).");
        finished = true;
    }

    // Holds no point or one between clicks. The second is used at once, and a cut that fails
    // empties the list.
    std::vector<Vec3> linePoints_;
};

}  // namespace

std::unique_ptr<Tool> newSliceTool() { return std::make_unique<SliceTool>(); }
