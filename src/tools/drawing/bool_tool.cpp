#include "tools/drawing/bool_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "model/document.h"
#include "sheets/dimension_anchors.h"
#include "solids/vertex_numbers.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/space_checkpoint.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

using ObjectList = std::vector<std::shared_ptr<const Object>>;

constexpr const char* kOperationNames[3] = {"Unión", "Diferencia", "Intersección"};

// The selected meshes the tool may work on, in selection order.
ObjectList selectedSolids() { return editableSelection(activeDocument(), PickKinds::Meshes, hiddenCategoriesForTools()); }

class BoolTool : public Tool {
public:
    explicit BoolTool(int operation)
        : operation_(operation == kBoolUnion || operation == kBoolDifference ? operation : kBoolIntersection) {}

    void start() override {
        ObjectList solids = selectedSolids();
        if (operation_ == kBoolDifference) {
            if (!solids.empty()) takeFirstSet(std::move(solids));
            return;
        }
        if (solids.size() >= 2) run(solids, {});
    }

    PickMode pickMode() override { return PickMode::Objects; }
    PickKinds selectKinds() override { return PickKinds::Meshes; }

    std::string prompt() override {
        switch (operation_) {
            case kBoolUnion: return "Selecciona los sólidos a unir  ·  Intro o clic derecho para aceptar";
            case kBoolDifference:
                return secondStep_ ? "Selecciona los sólidos que se restan  ·  Intro o clic derecho para aceptar"
                                   : "Selecciona los sólidos de los que restar  ·  Intro para continuar";
            default: return "Selecciona los sólidos a intersecar  ·  Intro o clic derecho para aceptar";
        }
    }

    void onEnter() override {
        ObjectList solids = selectedSolids();
        if (operation_ != kBoolDifference) {
            if (solids.size() < 2) {
                setStatus("Selecciona al menos dos sólidos.");
                return;
            }
            run(solids, {});
            return;
        }
        if (!secondStep_) {
            if (solids.empty()) {
                setStatus("Selecciona al menos un sólido.");
                return;
            }
            takeFirstSet(std::move(solids));
            return;
        }
        ObjectList subtracted;
        for (auto& o : solids)
            if (!inFirstSet(o->id)) subtracted.push_back(std::move(o));
        if (subtracted.empty()) {
            setStatus("Selecciona los sólidos que se restan.");
            return;
        }
        run(firstSet_, subtracted);
    }

    // The solids to subtract from stay in sight while the others are picked.
    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (!secondStep_) return;
        for (const auto& o : firstSet_) out.ghostObjects.push_back(o);
    }

private:
    void takeFirstSet(ObjectList solids) {
        firstSet_ = std::move(solids);
        secondStep_ = true;
        activeDocument().selection.clear();
    }

    bool inFirstSet(int32_t id) const {
        for (const auto& o : firstSet_)
            if (o->id == id) return true;
        return false;
    }

    void run(const ObjectList& a, const ObjectList& b) {
        finished = true;
        std::vector<const TriMesh*> meshesA, meshesB;
        for (const auto& o : a) meshesA.push_back(&o->mesh.get());
        for (const auto& o : b) meshesB.push_back(&o->mesh.get());
        TriMesh result;
        std::string message;
        if (!booleanSolids(meshesA, meshesB, operation_, result, message)) {
            setStatus(message);
            return;
        }
        const Object& lead = *a.front();
        const double tolerance = keepLeadNumbers(lead, result);
        // Sheet dimensions measuring the other pieces move onto the result
        // where it still holds their vertices; the sheets then change with
        // the model in one step.
        ObjectList gone;
        for (const auto& o : a)
            if (o->id != lead.id) gone.push_back(o);
        for (const auto& o : b)
            if (o->id != lead.id) gone.push_back(o);
        Document& sheets = storedSpace().document;
        const bool sheetsToo =
            sheets.holdsSheets && reanchorDimensions(sheets, gone, lead.id, result.vertices, tolerance, false) > 0;
        if (sheetsToo)
            pushJointUndo();
        else
            pushUndo();
        if (sheetsToo) reanchorDimensions(sheets, gone, lead.id, result.vertices, tolerance, true);
        Document& doc = activeDocument();
        Object solid = newMeshObject(result, ObjectKind::Solid, activeDocument().currentLayer);
        solid.layer = lead.layer;
        solid.hasColor = lead.hasColor;
        solid.color = lead.color;
        // A result made from a piece of a linked component stays a piece of it.
        solid.linkId = lead.linkId;
        solid.linkTransform = lead.linkTransform;
        // The result is the first solid edited: it keeps that solid's id and
        // place in the drawing order (and its group), so sheet dimensions
        // and anything else naming it by id go on naming the part.
        const int32_t id = lead.id;
        for (const auto& o : gone) doc.erase(o->id);
        doc.replace(id, std::move(solid));
        doc.selection = {id};
        syncComponentCopies(id);
        setStatus(std::string(kOperationNames[operation_]) + " booleana realizada.");
    }

    // The boolean numbers its result in its own order; the first solid's
    // vertices still there take back their numbers, so sheet dimensions
    // measuring them follow the part. Returns the distance within which a
    // vertex counts as still there.
    static double keepLeadNumbers(const Object& lead, TriMesh& result) {
        const Box3& b = lead.bounds;
        const double size = vecLength(b.max - b.min);
        const double tolerance = 1e-6 * (1 + (std::isfinite(size) ? size : 0));
        keepVertexNumbers(lead.mesh.get(), result, {}, {0, 0, 0}, tolerance);
        return tolerance;
    }

    int operation_;
    bool secondStep_ = false;
    ObjectList firstSet_;
};

}  // namespace

std::unique_ptr<Tool> newBoolTool(int operation) { return std::make_unique<BoolTool>(operation); }
