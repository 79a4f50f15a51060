/*
 * Sweeps the selected curves about an axis given by two points, through an angle typed in degrees
 * or a full turn on Enter. Once the selection is over, step_ goes from 0 (axis start) to 1 (axis
 * end) to 2 (angle), and the input handlers act only at their own step. The preview and the final
 * result share build, so they use the same profiles and axis; revolve alone changes the document.
 */
#include "tools/drawing/revolve_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/primitives.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

class RevolveTool : public SelTool {
public:
    RevolveTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las curvas de perfil";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return step_ < 2 ? PickMode::Points : PickMode::TypedInput; }
    // The one number this tool accepts is an angle.
    bool numberIsLength() override { return false; }

    std::string promptAfter() override {
        if (step_ == 0) return "Inicio del eje de revolución";
        if (step_ == 1) return "Final del eje de revolución";
        return "Ángulo <360>  ·  Intro para aceptar o escribe los grados";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (step_ == 0) {
            axisStart_ = point;
            step_ = 1;
        } else if (step_ == 1 && vecLength(point - axisStart_) > 1e-9) {
            axisEnd_ = point;
            step_ = 2;
        }
    }

    // Returns true even for an angle that revolve ignores, such as 0; the tool then stays at step
    // 2 for another value.
    bool onNumber(double degrees) override {
        if (selecting || step_ != 2) return false;
        revolve(degrees);
        return true;
    }

    void onEnterAfter() override {
        if (step_ == 2) revolve(360);
    }

    bool basePoint(Vec3& out) override {
        if (selecting || step_ != 1) return false;
        out = axisStart_;
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        if (step_ == 1) pushPreviewObject(out, {axisStart_, cursor}, PreviewLine::Open);
        if (step_ != 2) return;
        pushPreviewObject(out, {axisStart_, axisEnd_}, PreviewLine::Open);
        // The full turn stands for whatever angle will be typed.
        for (const TriMesh& mesh : build(360)) addMeshPreview(out, mesh);
    }

private:
    // One mesh per profile that revolves into triangles.
    std::vector<TriMesh> build(double degrees) const {
        // A full turn gets 64 segments and smaller turns a share of them, but no fewer than 8: 90
        // degrees gives 16, while 30 degrees gives 6, raised to 8.
        const int segments = std::max(8, int(std::ceil(std::fabs(degrees) / 360.0 * 64.0)));
        std::vector<TriMesh> meshes;
        for (const auto& o : selected) {
            TriMesh mesh = revolveProfile(o->points, o->closed, axisStart_, axisEnd_ - axisStart_,
                                          degrees * std::numbers::pi / 180.0, segments);
            if (!mesh.triangles.empty()) meshes.push_back(std::move(mesh));
        }
        return meshes;
    }

    void revolve(double degrees) {
        // Leaves before finished is set, so a zero or non-finite angle can be typed again.
        if (!std::isfinite(degrees) || std::fabs(degrees) < 1e-6) return;
        finished = true;
        // Turns beyond a full circle are cut to one with the sign kept: 400 becomes 360 and -400
        // becomes -360.
        std::vector<TriMesh> meshes = build(std::clamp(degrees, -360.0, 360.0));
        // The tool ends here too, but without a checkpoint, as nothing was added.
        if (meshes.empty()) {
            setStatus("No se ha podido crear la revolución.");
            return;
        }
        pushUndo();
        for (const TriMesh& mesh : meshes) activeDocument().add(newMeshObject(mesh, "Revolución",
                                                                              activeDocument().currentLayer));
    }

    int step_ = 0;
    Vec3 axisStart_{0, 0, 0};
    Vec3 axisEnd_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newRevolveTool() { return std::make_unique<RevolveTool>(); }
