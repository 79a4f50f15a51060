/*
 * Gives open surfaces a thickness by offsetting their meshes. Once surfaces are selected, apply()
 * drops the closed solids, the preview shows the result of offsetMesh as ghosts, and Enter or a
 * typed number runs thicken(), which replaces the objects and ends the tool. The thickness is
 * shared by all instances through thickenThickness(), while the choice of both sides starts afresh
 * with each tool.
 */
#include "tools/editing/thicken_tool.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "model/polyline3d.h"
#include "tools/common/tool_options.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// Larger surfaces get no preview (they are still thickened).
constexpr size_t kMaxPreviewTriangles = 19999;

class ThickenTool : public SelTool {
public:
    ThickenTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona las superficies a las que dar espesor";
    }

    // Null entries go as well, which lets the preview and thicken() dereference what is left
    // without checking.
    void apply() override {
        std::vector<std::shared_ptr<const Object>> open;
        for (const auto& o : selected)
            if (o && !o->solidClosed) open.push_back(o);
        selected = std::move(open);
        if (selected.empty()) {
            setStatus("Lo seleccionado ya son sólidos cerrados; el espesor se aplica a superficies abiertas.");
            finished = true;
        }
    }

    std::string promptAfter() override {
        return "Espesor <" + formatNumber(thickenThickness(), 2) +
               ">  ·  Intro para aceptar o escribe el valor (negativo: hacia el otro lado)";
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        addToolOpt(out, std::string("Ambos lados: ") + (bothSides_ ? "Sí" : "No"), [this] { bothSides_ = !bothSides_; });
    }

    bool onNumber(double value) override {
        // Refuses zero and, through the negated test, a value that is not a number; −3 passes and
        // thickens towards the other side.
        if (selecting || !(std::fabs(value) >= 1e-9)) return false;
        thickenThickness() = value;
        thicken();
        return true;
    }

    void onEnterAfter() override { thicken(); }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        // The solids are kept while the thickness, the side and the
        // surfaces stay the same: a large surface is not redone each frame.
        if (cachedThickness_ != thickenThickness() || cachedBoth_ != bothSides_ || cachedFor_ != selected) {
            cached_.clear();
            // Three indexes make a triangle, so 59997 entries (19999 triangles) still get a
            // preview and 60000 do not.
            for (const auto& o : selected)
                if (o->mesh->triangles.size() / 3 <= kMaxPreviewTriangles)
                    cached_.push_back(meshGhost(offsetMesh(o->mesh.get(), thickenThickness(), bothSides_)));
            cachedThickness_ = thickenThickness();
            cachedBoth_ = bothSides_;
            cachedFor_ = selected;
        }
        for (const auto& ghost : cached_) out.ghostObjects.push_back(ghost);
    }

private:
    void thicken() {
        Document& doc = activeDocument();
        // One checkpoint ahead of the loop makes the whole selection a single undo step.
        pushUndo();
        for (const auto& source : selected) {
            // Passes over a surface that is no longer in the document.
            if (!doc.find(source->id)) continue;
            Object o = *source;
            o.mesh = offsetMesh(source->mesh.get(), thickenThickness(), bothSides_);
            nameByKind(o, ObjectKind::Solid);
            o.prim = PrimNone;
            doc.replace(o.id, std::move(o));
            // Uses the source's id, as o has been moved from.
            syncComponentCopies(source->id);
        }
        finished = true;
    }

    bool bothSides_ = false;
    std::vector<std::shared_ptr<const Object>> cached_;  // the thickened solids as ghosts
    // Not a number compares unequal to everything, so the first preview after the selection always
    // builds the ghosts.
    double cachedThickness_ = std::nan("");
    bool cachedBoth_ = false;
    std::vector<std::shared_ptr<const Object>> cachedFor_;
};

}  // namespace

std::unique_ptr<Tool> newThickenTool() { return std::make_unique<ThickenTool>(); }

// The reference lets onNumber store a typed value here, where the next thicken tool finds it as
// its default.
double& thickenThickness() {
    static double thickness = 2;
    return thickness;
}
