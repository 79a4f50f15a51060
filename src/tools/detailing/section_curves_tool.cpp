/*
 * Cuts the selected meshes with one plane and adds the outlines to the document as curves. The
 * point and number handlers refuse input until the base class has finished selecting. The plane
 * then comes from two clicks, the first of which also fixes the work plane used, or from a typed
 * height. Both routes end in makeSectionCurves, which closes the tool and selects the new curves.
 */
#include "tools/detailing/section_curves_tool.h"

#include <string>
#include <utility>
#include <vector>

#include "geom/curve_object.h"
#include "model/document.h"
#include "solids/plane_section.h"
#include "tools/common/mesh_edit.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

class SectionCurvesTool : public SelTool {
public:
    SectionCurvesTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona los sólidos o superficies que quieres cortar";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        if (!haveFirst)
            return "Primer punto de la línea de corte · o escribe una altura para un corte horizontal (p. ej. 1000)";
        return "Segundo punto de la línea de corte";
    }

    bool basePoint(Vec3& out) override {
        if (selecting || !haveFirst) return false;
        out = firstPoint;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (selecting) return;
        if (!haveFirst) {
            firstPoint = point;
            workPlane = plane;
            haveFirst = true;
            return;
        }
        // At right angles to both the line and the work plane's normal, so the cut stands upright
        // on the work plane. It vanishes for coincident points and for a second point straight
        // along that normal; the first point is then kept and another click can follow. With
        // normal Z and a line along +X, the cut's normal is -Y and v comes out as +Z.
        const Vec3 c = vecCross(point - firstPoint, workPlane.normal);
        if (vecLength(c) < 1e-9) {
            setStatus("Los dos puntos coinciden.");
            return;
        }
        Plane cut;
        cut.origin = firstPoint;
        cut.u = vecNormalize(point - firstPoint);
        cut.normal = vecNormalize(c);
        cut.v = vecCross(cut.normal, cut.u);
        makeSectionCurves(cut, "por la línea marcada");
    }

    bool onNumber(double value) override {
        // A height is taken after the first click too, and that point then plays no part. The axes
        // are right-handed (u × v = normal), as in the clicked plane.
        if (selecting) return false;
        Plane cut;
        cut.origin = {0, 0, value};
        cut.u = {0, 1, 0};
        cut.v = {-1, 0, 0};
        cut.normal = {0, 0, 1};
        makeSectionCurves(cut, "a " + formatLength(value, 2) + " de altura");
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane&, ToolPreview& out) override {
        if (selecting || !haveFirst) return;
        const Vec3 n = workPlane.normal;
        if (vecLength(vecCross(cursor - firstPoint, n)) < 1e-9) return;
        pushPreviewObject(out, {firstPoint, cursor}, PreviewLine::Open);
        const Box3 box = unionOfBounds(selected);
        // The rectangle reaches this far to either side of the line: a diagonal of 1000 gives 600
        // each way. An empty box, whose min exceeds its max, falls back to 100.
        const double reach = box.min.x <= box.max.x ? 0.6 * boxDiagonal(box) : 100;
        const Vec3 o = n * reach;
        pushPreviewObject(out, {firstPoint - o, cursor - o, cursor + o, firstPoint + o}, PreviewLine::Closed);
    }

private:
    void makeSectionCurves(const Plane& cut, const std::string& label) {
        // Set before cutting, so the tool also ends when the plane misses the selection. The undo
        // step is taken after that check, so a miss leaves none.
        finished = true;
        std::vector<const TriMesh*> meshes;
        for (const auto& o : selected)
            if (o && o->isMesh) meshes.push_back(&o->mesh.get());
        const std::vector<Polyline2> loops = sectionCurves(meshes, cut);
        if (loops.empty()) {
            setStatus("El plano no corta a la selección.");
            return;
        }
        pushUndo();
        Document& doc = activeDocument();
        const Object templ = newCurveObject({}, false, "Sección", activeDocument().currentLayer);
        std::vector<int32_t> ids;
        for (const Polyline2& loop : loops) {
            Object curve = objectFromPolyline2(templ, cut, loop);
            curve.name = "Sección";
            ids.push_back(doc.add(std::move(curve))->id);
        }
        // Counted before the move takes the ids away.
        const size_t n = ids.size();
        doc.selection = std::move(ids);
        setStatus(std::to_string(n) + (n == 1 ? " curva de sección " : " curvas de sección ") + label +
                  " (en la capa actual). Con ellas puedes extruir, hacer una superficie o llevarlas al 2D.");
    }

    bool haveFirst = false;
    Vec3 firstPoint{0, 0, 0};
    Plane workPlane;
};

}  // namespace

std::unique_ptr<Tool> newSectionCurvesTool() { return std::make_unique<SectionCurvesTool>(); }
