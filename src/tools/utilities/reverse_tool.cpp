/*
 * Turns every editable selected object round in one pass once the selection is complete, then
 * ends. The kind decides the way: a mesh has its triangles flipped, a hatch has the points of each
 * loop reversed, and a curve goes to reverseCurve(), which tries a planar polyline first and falls
 * back on the raw points. The counts gathered in the loop make up the status text.
 */
#include "tools/utilities/reverse_tool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "mesh/caps.h"
#include "model/bulge.h"
#include "model/document.h"
#include "model/trimesh.h"
#include "tools/common/curve_pick.h"
#include "tools/common/mesh_edit.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

class ReverseTool : public SelTool {
public:
    ReverseTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona curvas, superficies, sólidos o sombreados que invertir";
    }

    void apply() override {
        pushUndo();
        Document& doc = activeDocument();
        int reversed = 0, unchanged = 0, inverted = 0;
        for (const auto& chosen : selected) {
            // Works on the object the document holds now, since the selected one may have been
            // replaced or erased in the meantime.
            const std::shared_ptr<const Object> o = doc.find(chosen->id);
            if (!o || !doc.isEditable(*o)) {
                ++unchanged;
                continue;
            }
            if (o->isMesh) {
                TriMesh mesh = o->mesh.get();
                flipTriangles(mesh);
                // The sign of the volume follows the winding, so it is measured after the flip and
                // before the mesh is moved away below. A solid of volume 8 now gives -8 and is
                // warned of; one that was inside out goes from -8 to 8 and is not. Open surfaces
                // are not tested.
                if (o->solidClosed && meshVolume(mesh) < 0) ++inverted;
                doc.replace(o->id, meshEditedCopy(*o, std::move(mesh)));
                syncComponentCopies(o->id);
                ++reversed;
            } else if (o->annot == AnnotHatch) {
                Object copy = *o;
                std::vector<std::vector<Vec3>> loops = o->extras->hatchLoops.get();
                // Each loop is reversed in itself, A B C becoming C B A, while the order of the
                // loops stays.
                for (auto& loop : loops) std::reverse(loop.begin(), loop.end());
                copy.extras.edit().hatchLoops = std::move(loops);
                doc.replace(o->id, std::move(copy));
                ++reversed;
            } else if (isCurveObject(o)) {
                reverseCurve(*o);
                ++reversed;
            } else {
                ++unchanged;
            }
        }
        std::string status = "Sentido invertido en " + std::to_string(reversed) +
                             (reversed == 1 ? " fendro." : " fendros.");
        if (inverted > 0)
            status += " Atención: " + std::to_string(inverted) +
                      (inverted == 1 ? " sólido queda" : " sólidos quedan") + " con volumen negativo (caras hacia dentro).";
        if (unchanged > 0) status += " " + std::to_string(unchanged) + " sin cambios (bloqueados o sin sentido).";
        setStatus(status);
        finished = true;
    }

private:
    static void reverseCurve(const Object& o) {
        Plane plane;
        Polyline2 poly;
        // A curve that converts to a polyline in a plane is reversed in that form and put back as
        // a single piece. Only curves that do not convert reach the code below.
        if (curveToPolyline2(o, plane, poly)) {
            replaceWithPieces(o, plane, {reversedPolyline2(poly)});
            return;
        }
        Object copy = o;
        std::reverse(copy.points.begin(), copy.points.end());
        // A free curve keeps its kind, so its control points must run backwards together with its
        // points, or the two would disagree.
        if (o.prim == PrimFreeCurve) {
            std::vector<Vec3> control = o.controlPoints.get();
            std::reverse(control.begin(), control.end());
            copy.controlPoints = std::move(control);
        } else if (o.prim != PrimNone) {
            // A helix (or any other curve made from its numbers) would be
            // drawn again from them in its old direction: it stays as the
            // reversed points.
            copy.prim = PrimNone;
            // These values belong to the old definition and are cleared along with prim, which
            // leaves the reversed points to carry the shape.
            copy.controlPoints = std::vector<Vec3>{};
            copy.bulges = std::vector<double>{};
            copy.snapPoints = std::vector<SnapPoint>{};
            copy.extras.edit().bindings = std::vector<MeasureBinding>{};
            copy.frame = Plane{};
            copy.p0 = copy.p1 = copy.p2 = 0;
        }
        // The reference o is still good after the replacement, because apply() holds a shared
        // pointer to that object during the call.
        doc().replace(o.id, std::move(copy));
        syncComponentCopies(o.id);
    }
    static Document& doc() { return activeDocument(); }
};

}  // namespace

std::unique_ptr<Tool> newReverseTool() { return std::make_unique<ReverseTool>(); }
