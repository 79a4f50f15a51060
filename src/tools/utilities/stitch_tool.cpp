/*
 * Joins the selected meshes in two stages: a check that sews them in memory, and the creation of
 * the solid if they closed. check() leaves its outcome in sewn_ and hasResult, which then decide
 * the prompt, the preview and what the next Enter does. Typing a tolerance runs the check at once,
 * so the stored result matches the last tolerance accepted. The document changes only in
 * createSolid().
 */
#include "tools/utilities/stitch_tool.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "solids/sew.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The welding tolerance in millimetres, kept for every later use of the
// tool in this run.
double stitchTolerance = 0.01;

// Sewing beyond this many triangles in all is refused.
constexpr int64_t kMaxStitchTriangles = 400000;

class StitchTool : public SelTool {
public:
    StitchTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona las caras o superficies que coser";
    }

    void apply() override {
        int64_t triangles = 0;
        // The limit applies to the sum, so two meshes of 250000 triangles are refused together
        // although each would pass alone. The index count is divided by three to get triangles.
        for (const auto& o : selected) triangles += int64_t(o->mesh.get().triangles.size() / 3);
        if (triangles > kMaxStitchTriangles) {
            setStatus("Demasiados triángulos para coser (máximo 400 000).");
            finished = true;
        }
    }

    bool onNumber(double value) override {
        // Values from 0 to 10000 are accepted, both ends included. A refused number leaves the
        // tolerance and any earlier result as they were.
        if (selecting || !std::isfinite(value) || value < 0 || value > 10000) return false;
        stitchTolerance = value;
        // As the check has now been made, the next Enter goes straight to creating the solid, or
        // to leaving if it does not close.
        check();
        return true;
    }

    std::string promptAfter() override {
        if (hasResult)
            return sewn_.closed ? "Queda un sólido cerrado  ·  Intro para crearlo"
                                : "No se cierra: no se creará nada  ·  Intro para salir";
        return "Tolerancia de cosido <" + formatLength(stitchTolerance, 3) + ">  ·  Intro para comprobar";
    }

    // The first Enter checks unless a typed tolerance has already done so; the following one
    // creates the solid or leaves without it.
    void onEnterAfter() override {
        if (!hasResult)
            check();
        else if (sewn_.closed)
            createSolid();
        else
            finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        // Outlines are drawn only after a check that did not close, to show where faces are
        // missing.
        if (!hasResult || sewn_.closed) return;
        for (const auto& loop : sewn_.loops) pushPreviewObject(out, loop, PreviewLine::Closed);
    }

private:
    void check() {
        std::vector<const TriMesh*> meshes;
        for (const auto& o : selected) meshes.push_back(&o->mesh.get());
        sewn_ = sewSurfaces(meshes, stitchTolerance);
        // Set for either outcome, since a result that stays open is also needed by the prompt and
        // the preview.
        hasResult = true;
        if (sewn_.closed) {
            std::string dropped;
            if (sewn_.droppedTriangles > 0)
                dropped = ", " + plural(sewn_.droppedTriangles, " degenerado quitado", " degenerados quitados");
            setStatus("Comprobación: se cierra (" +
                      plural(static_cast<long long>(sewn_.mesh.triangles.size() / 3), " triángulo", " triángulos") +
                      dropped + "). Intro para crear el sólido.");
            return;
        }
        setStatus("Comprobación: no se cierra; quedan " + std::to_string(sewn_.openEdges) + " aristas abiertas en " +
                  plural(static_cast<long long>(sewn_.loops.size()), " contorno (marcado)", " contornos (marcados)") +
                  ". Sube la tolerancia o añade las caras que faltan. No se crea nada.");
    }

    void createSolid() {
        Document& doc = activeDocument();
        // The solid takes the place of every piece: a piece that can no
        // longer be erased (its layer locked or hidden since the selection,
        // or the piece itself gone or changed) would leave its faces twice,
        // once loose and once in the solid. Nothing is created then.
        for (const auto& o : selected) {
            // All pieces are tested before the undo step, so the exchange happens for all of them
            // or for none. An edited or erased piece no longer gives the same pointer, and that
            // comparison comes first so that a null is not read. The tool stays open after a
            // refusal.
            const std::shared_ptr<const Object> now = doc.find(o->id);
            if (now != o || !doc.isEditable(*now)) {
                setStatus("Una de las piezas ya no se puede editar o ha cambiado: no se crea nada.");
                return;
            }
        }
        pushUndo();
        // The current layer given here is only a start: the layer and colour of the first selected
        // piece replace the defaults below.
        Object solid = newMeshObject(sewn_.mesh, ObjectKind::Solid, activeDocument().currentLayer);
        const Object& first = *selected.front();
        solid.layer = first.layer;
        solid.hasColor = first.hasColor;
        solid.color = first.color;
        // The reference first remains good while the pieces are erased, because selected still
        // holds them.
        for (const auto& o : selected) doc.erase(o->id);
        const int32_t id = doc.add(std::move(solid))->id;
        doc.selection = {id};
        setStatus("Caras cosidas: sólido cerrado creado.");
        finished = true;
    }

    // Meaningful only once hasResult is true.
    SewResult sewn_;
    bool hasResult = false;
};

}  // namespace

std::unique_ptr<Tool> newStitchTool() { return std::make_unique<StitchTool>(); }
