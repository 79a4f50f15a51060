/*
 * Hollows one solid using a list of clicked faces and a wall thickness. apply() chooses the solid,
 * clicks add or remove faces in openFaces_, and both a typed thickness and Enter end in run(),
 * which builds the shell and replaces the solid. Faces are kept as triangle indices into the mesh
 * of solid_, so they mean something only together with that object. A failed attempt leaves faces
 * and thickness in place for another try.
 */
#include "tools/utilities/shell_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/mesh_query.h"
#include "mesh/slice_shell.h"
#include "model/document.h"
#include "tools/common/mesh_edit.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The wall thickness, kept for every later use of the tool in this run.
double shellThickness = 2;

class ShellTool : public SelTool {
public:
    ShellTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona el sólido que vaciar";
    }

    void apply() override {
        const Document& doc = activeDocument();
        // The first closed, editable solid of the selection is used and the rest are ignored. If
        // there is none, solid_ stays null, which the later methods check.
        for (const auto& o : selected)
            if (o && o->isMesh && o->solidClosed && doc.isEditable(*o)) {
                solid_ = o;
                return;
            }
        setStatus("Hace falta un sólido cerrado (en una capa sin bloquear).");
        finished = true;
    }

    PickMode pickModeAfter() override { return PickMode::Points; }
    bool noSnap() override { return true; }

    std::string promptAfter() override {
        return "Clic en las caras que quedan abiertas (" + std::to_string(openFaces_.size()) +
               ")  ·  escribe el grosor <" + formatLength(shellThickness, 2) + "> o Intro para aplicar";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)point;
        (void)plane;
        if (selecting || !solid_) return;
        const TriMesh& mesh = solid_->mesh.get();
        const MeshHit hit = pickTriangleUnderCursor(mesh);
        if (hit.triangle < 0) {
            setStatus("Haz clic sobre una cara del sólido.");
            return;
        }
        // A face already open closes again when clicked anywhere on it.
        const std::vector<int32_t> face = faceRegion(mesh, hit.triangle);
        // openFaces_ holds one triangle per face, so the search is for a stored triangle inside
        // the clicked region. With 13 stored, a click on triangle 12 of the same face finds 13 in
        // the region and removes it, rather than adding 12 as a second entry for that face.
        for (size_t i = 0; i < openFaces_.size(); ++i)
            if (std::find(face.begin(), face.end(), openFaces_[i]) != face.end()) {
                openFaces_.erase(openFaces_.begin() + std::ptrdiff_t(i));
                return;
            }
        openFaces_.push_back(hit.triangle);
    }

    // Once the solid is chosen every number is consumed, a bad one with a message. A good one is
    // stored before run(), so it remains the offered thickness even if the shell fails.
    bool onNumber(double value) override {
        if (selecting) return false;
        if (std::isfinite(value) && value > 0) {
            shellThickness = value;
            run();
        } else {
            setStatus("El grosor debe ser mayor que 0.");
        }
        return true;
    }

    void onEnterAfter() override { run(); }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting || !solid_) return;
        const TriMesh& mesh = solid_->mesh.get();
        for (int32_t t : openFaces_) pushFacePreview(out, mesh, t);
        const MeshHit hit = pickTriangleUnderCursor(mesh);
        // Marks the spot on the solid that a click would hit now.
        if (hit.triangle >= 0) out.markers.push_back(hit.point);
    }

private:
    void run() {
        if (!solid_) return;
        TriMesh result;
        std::string message;
        // The shell is built apart from the document, and the undo step comes only after it
        // succeeds, so a failed try leaves no empty step behind.
        if (!shellSolid(solid_->mesh.get(), shellThickness, openFaces_, result, message)) {
            // The tool stays: the faces or the thickness may be changed.
            setStatus(message);
            return;
        }
        pushUndo();
        const int32_t id = solid_->id;
        activeDocument().replace(id, meshEditedCopy(*solid_, std::move(result)));
        syncComponentCopies(id);
        std::string tail = openFaces_.empty() ? ", hueco interior cerrado."
                                              : ", " + std::to_string(openFaces_.size()) +
                                                    (openFaces_.size() == 1 ? " cara abierta." : " caras abiertas.");
        setStatus("Sólido vaciado: paredes de " + formatLength(shellThickness, 2) + tail);
        finished = true;
    }

    std::shared_ptr<const Object> solid_;
    // One triangle index per open face, in the order clicked. An empty list asks for a closed
    // hollow.
    std::vector<int32_t> openFaces_;
};

}  // namespace

std::unique_ptr<Tool> newShellTool() { return std::make_unique<ShellTool>(); }
