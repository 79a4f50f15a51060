/*
 * Builds a lofted mesh from the selected curves and keeps it for both the live preview and the
 * final object. The selection and each option switch only set dirty_; rebuild does the work when
 * the preview or Enter next asks for it. Any new setting that affects the shape must set dirty_
 * too, or the old mesh stays in use.
 */
#include "tools/drawing/loft_tool.h"

#include <string>
#include <vector>

#include "mesh/loft.h"
#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

std::string yesNo(bool on) { return on ? "Sí" : "No"; }

class LoftTool : public SelTool {
public:
    LoftTool() {
        kindFilter = PickKinds::Curves;
        minCount = 2;
        selectionPrompt = "Selecciona en orden las curvas del loft (al menos dos)";
    }

    void apply() override { dirty_ = true; }
    std::string promptAfter() override { return "Loft  ·  Intro o clic derecho para aceptar"; }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        // The callbacks hold this, so the list of options must not outlive the tool.
        out.push_back({"Suave: " + yesNo(smooth_), [this] {
                           smooth_ = !smooth_;
                           dirty_ = true;
                       }});
        out.push_back({"Tapar: " + yesNo(cap_), [this] {
                           cap_ = !cap_;
                           dirty_ = true;
                       }});
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        // Drawing repeats as the cursor moves, yet costs a loft only after a change. A failed loft
        // stays silent here; its message waits in message_ until Enter.
        rebuild();
        out.ghostObjects.push_back(ghost_);
    }

    void onEnterAfter() override {
        // The tool ends even when no loft can be made. The rebuild covers an option switched since
        // the last preview.
        finished = true;
        rebuild();
        if (result_.triangles.empty()) {
            setStatus(message_.empty() ? std::string("No se ha podido crear el loft.") : message_);
            return;
        }
        pushUndo();
        activeDocument().add(newMeshObject(result_, "Loft", activeDocument().currentLayer));
    }

private:
    void rebuild() {
        if (!dirty_) return;
        dirty_ = false;
        // sections and closed run in step: entry i of both describes the same curve, in selection
        // order.
        std::vector<std::vector<Vec3>> sections;
        std::vector<bool> closed;
        for (const auto& o : selected) {
            if (o->isMesh) continue;
            sections.push_back(o->points);
            closed.push_back(o->closed);
        }
        message_.clear();
        result_ = loftCurves(sections, closed, smooth_, cap_, message_);
        // A message beside a result only says the caps failed; keep it for
        // an empty result alone.
        if (!result_.triangles.empty()) message_.clear();
        ghost_ = meshGhost(result_);
    }

    bool smooth_ = true;
    bool cap_ = false;
    bool dirty_ = true;
    TriMesh result_;
    std::shared_ptr<const Object> ghost_;  // result_ as the preview draws it
    std::string message_;
};

}  // namespace

std::unique_ptr<Tool> newLoftTool() { return std::make_unique<LoftTool>(); }
