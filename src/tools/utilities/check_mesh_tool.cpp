/*
 * Runs the mesh analysis once over the selection and keeps only the defect positions. apply
 * composes the status text and fills markers_; from then on drawPreview hands the same markers to
 * the views each time it is called, without analysing again. The document is never written, so
 * there is no undo step.
 */
#include "tools/utilities/check_mesh_tool.h"

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh_report.h"
#include "solids/mesh_check.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

namespace {

// Markers kept per mesh and in all; they are drawn every frame.
constexpr uint64_t kMarkersPerMesh = 2000;
constexpr size_t kMarkersInAll = 4000;
// The details of several meshes stop growing once they pass this size.
constexpr size_t kDetailsBytes = 299;

// Decides what counts as faulty for the tally and the details of several meshes; a single mesh
// shows its full report either way.
bool hasProblems(const MeshReport& r) {
    return r.inward || r.misorientedEdges != 0 || r.shortEdges != 0 || r.nonManifoldEdges != 0 ||
           r.openEdges != 0 || r.degenerateTriangles != 0 || r.invalidVertices != 0;
}

class CheckMeshTool : public SelTool {
public:
    CheckMeshTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona las mallas (sólidos o superficies) que comprobar";
    }

    void apply() override {
        const size_t n = selected.size();
        std::string text, details;
        int problems = 0;
        for (const auto& o : selected) {
            const MeshReport report = analyzeMesh(o->mesh.get(), kMarkersPerMesh);
            const bool bad = hasProblems(report);
            if (bad) ++problems;
            markers_.insert(markers_.end(), report.markers.begin(), report.markers.end());
            const std::string name = o->name.empty() ? "Malla" : o->name;
            if (n == 1) {
                text = "«" + name + "»: " + meshCheckText(report);
            } else if (bad && details.size() <= kDetailsBytes) {
                if (!details.empty()) details += "  |  ";
                details += name + ": " + meshCheckText(report);
            }
        }
        if (n > 1) {
            text = std::to_string(n) + " mallas: ";
            text += problems > 0 ? std::to_string(problems) + " con problemas. " + details : "todas correctas.";
        }
        // The limit for all meshes is applied in selection order: three meshes with 2000 markers
        // each keep those of the first two.
        if (markers_.size() > kMarkersInAll) markers_.resize(kMarkersInAll);
        if (!markers_.empty()) text += "  (Marcados en las vistas.)";
        setStatus(text);
    }

    PickMode pickModeAfter() override { return PickMode::TypedInput; }
    std::string promptAfter() override { return "Diagnóstico (no cambia nada)  ·  Intro para terminar"; }
    void onEnterAfter() override { finished = true; }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        out.markers.insert(out.markers.end(), markers_.begin(), markers_.end());
    }

private:
    std::vector<Vec3> markers_;
};

}  // namespace

std::unique_ptr<Tool> newCheckMeshTool() { return std::make_unique<CheckMeshTool>(); }
