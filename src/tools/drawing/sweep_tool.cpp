/*
 * Works in two phases told apart by one flag: first a single curve is kept as the rail, then the
 * selected curves are swept along it. The selection found at start decides the phase, and two or
 * more curves are swept without waiting for Enter. All meshes are gathered before the document is
 * touched, so an attempt that yields none adds nothing and leaves the tool open for another
 * selection.
 */
#include "tools/drawing/sweep_tool.h"

#include <string>
#include <vector>

#include "mesh/sweep.h"
#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

using ObjectList = std::vector<std::shared_ptr<const Object>>;

ObjectList selectedCurves() { return editableSelection(activeDocument(), PickKinds::Curves, hiddenCategoriesForTools()); }

class SweepTool : public Tool {
public:
    void start() override {
        ObjectList curves = selectedCurves();
        if (curves.size() >= 2) {
            rail_ = curves.front();
            profileStep_ = true;
            // The list still holds the rail; sweep skips it by its id.
            sweep(curves);
        } else if (curves.size() == 1) {
            takeRail(curves.front());
        }
    }

    PickMode pickMode() override { return PickMode::Objects; }
    PickKinds selectKinds() override { return PickKinds::Curves; }

    std::string prompt() override {
        return profileStep_ ? "Selecciona el perfil o perfiles  ·  Intro o clic derecho para aceptar"
                            : "Selecciona el carril (la curva a lo largo de la que se barre)";
    }

    void onEnter() override {
        if (!profileStep_) {
            setStatus("Selecciona primero el carril.");
            return;
        }
        sweep(selectedCurves());
    }

    void onSelectionChanged() override {
        if (profileStep_) return;
        ObjectList curves = selectedCurves();
        // Only a selection of exactly one curve names the rail; with several at once the tool
        // keeps waiting.
        if (curves.size() == 1) takeRail(curves.front());
    }

    void options(std::vector<ToolOpt>& out) override {
        out.push_back({std::string("Tapar: ") + (cap_ ? "Sí" : "No"), [this] { cap_ = !cap_; }});
    }

private:
    void takeRail(std::shared_ptr<const Object> rail) {
        rail_ = std::move(rail);
        // Set before the selection is cleared, so a change notice raised by the clearing returns
        // at once in onSelectionChanged.
        profileStep_ = true;
        // Emptied so that the next selection holds profiles only.
        activeDocument().selection.clear();
    }

    void sweep(const ObjectList& profiles) {
        std::vector<TriMesh> meshes;
        std::string last;
        for (const auto& profile : profiles) {
            // Ids are compared because the rail may be selected again together with the profiles.
            if (profile->id == rail_->id) continue;
            std::vector<Vec3> rail = rail_->points;
            std::string message;
            TriMesh mesh = sweepProfile(rail, rail_->closed, profile->points, profile->closed, cap_, message);
            // A mesh without triangles counts as a failed profile. The others go on, and the last
            // message given is shown only if no profile succeeds.
            if (mesh.triangles.empty()) {
                if (!message.empty()) last = message;
                continue;
            }
            meshes.push_back(std::move(mesh));
        }
        if (meshes.empty()) {
            setStatus(last.empty() ? std::string("Selecciona al menos un perfil distinto del carril.") : last);
            return;
        }
        // Taken once, after the meshes are known and before the first add, so a single undo
        // removes all the sweeps together.
        pushUndo();
        for (const TriMesh& mesh : meshes) activeDocument().add(newMeshObject(mesh, "Barrido",
                                                                              activeDocument().currentLayer));
        finished = true;
    }

    bool profileStep_ = false;
    std::shared_ptr<const Object> rail_;
    bool cap_ = true;
};

}  // namespace

std::unique_ptr<Tool> newSweepTool() { return std::make_unique<SweepTool>(); }
