/*
 * Both tools work on the objects the base class has gathered in `selected`, and do their work in
 * one `apply` call. `finished` is set at its start, so a refusal ends the tool just as a success
 * does. Results are computed on local data first, and the undo checkpoint comes right before the
 * first change to the document. The status sentence is chosen last, from the counts gathered on
 * the way.
 */
#include "tools/drawing/planar_tool.h"

#include <cstdio>
#include <string>
#include <vector>

#include "mesh/caps.h"
#include "mesh/mesh_query.h"
#include "mesh/polyline_join.h"
#include "model/document.h"
#include "model/planar_fill.h"
#include "model/trimesh.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

class PlanarTool : public SelTool {
public:
    PlanarTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona curvas cerradas y planas";
    }

    void apply() override {
        finished = true;
        std::vector<std::vector<Vec3>> curves;
        std::vector<bool> closed;
        for (const auto& o : selected) {
            // Meshes are passed over here, and `curves` and `closed` grow together so that index i
            // means the same curve in both.
            if (o->isMesh) continue;
            curves.push_back(o->points);
            closed.push_back(o->closed);
        }
        int chained = 0;
        std::vector<std::vector<Vec3>> loops = closeLoopsFromCurves(curves, closed, &chained);
        std::string error;
        int warped = 0;
        TriMesh surface = loops.empty() ? TriMesh{} : fillClosedCurves(loops, error, &warped);
        // `triangles` is a flat list of vertex indices, three to a triangle, so fewer than 3
        // entries means there is no surface. This also catches the empty mesh used when no loop
        // was found.
        if (surface.triangles.size() < 3) {
            if (loops.empty())
                setStatus("Las curvas no forman ningún contorno cerrado (sus extremos no se tocan).");
            else
                setStatus(error.empty() ? std::string("Las curvas deben ser cerradas.") : error);
            return;
        }
        // From here on the surface exists, so a refusal above leaves no empty undo step.
        pushUndo();
        Document& doc = activeDocument();
        const int32_t id = doc.add(newMeshObject(surface, ObjectKind::Surface, activeDocument().currentLayer))->id;
        doc.selection = {id};
        std::string message = "Superficie plana creada.";
        if (chained > 0)
            message += " Se han encadenado " + std::to_string(chained) + " curvas abiertas por sus extremos.";
        if (warped > 0) message += " Algún contorno no era plano: se ha rellenado con una superficie alabeada.";
        setStatus(message);
    }
};

class CapTool : public SelTool {
public:
    CapTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona las mallas abiertas que quieres tapar";
    }

    void apply() override {
        finished = true;
        Document& doc = activeDocument();
        int total = 0, leftOpen = 0;
        for (const auto& o : selected) {
            if (!o->isMesh) continue;
            // The caps go into a copy, so an object that gets none stays as it is in the document.
            TriMesh mesh = o->mesh.get();
            int refused = 0;
            const int caps = capPlanarHoles(mesh, &refused);
            // Counted before the skip below, so a mesh with nothing but refused openings still
            // shows up in the final message.
            leftOpen += refused;
            if (caps <= 0) continue;
            unifyWinding(mesh);
            orientOutward(mesh);
            // `total` is zero only until the first changed mesh, so this must stay above the
            // addition. With 0, 2 and 1 caps on three meshes the checkpoint falls at the second
            // mesh and `total` ends at 3.
            if (total == 0) pushUndo();
            total += caps;
            Object capped = *o;
            capped.mesh = mesh;
            // With caps added the mesh is no longer the shape its primitive describes.
            capped.prim = PrimNone;
            doc.replace(o->id, std::move(capped));
            // The call gets only the id, so the document must already hold the capped object.
            syncComponentCopies(o->id);
        }
        // Openings that rim a piece of the mesh itself bound no face; the
        // user is told why they stay open.
        char text[256];
        if (total == 0 && leftOpen == 0) {
            setStatus("No hay aberturas planas que tapar.");
            return;
        }
        if (total == 0) {
            std::snprintf(text, sizeof text,
                          "No se ha tapado nada: %d bordes abiertos rodean caras de la propia malla y la tapa quedaría "
                          "encima de ellas (las paredes sueltas no encierran ninguna abertura).",
                          leftOpen);
        } else if (leftOpen > 0) {
            std::snprintf(text, sizeof text,
                          "Se han tapado %d aberturas planas. %d bordes no se tapan: rodean caras de la propia malla.",
                          total, leftOpen);
        } else {
            std::snprintf(text, sizeof text, "Se han tapado %d aberturas planas.", total);
        }
        setStatus(text);
    }
};

}  // namespace

std::unique_ptr<Tool> newPlanarTool() { return std::make_unique<PlanarTool>(); }
std::unique_ptr<Tool> newCapTool() { return std::make_unique<CapTool>(); }
