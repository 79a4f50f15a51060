/*
 * Draws axis lines from pairs of picked points. The first click is only remembered; the second
 * builds the curve, puts it on the layer that axisLayer finds or adds, and clears the memory, so
 * the tool goes straight on to the next axis until Enter ends it. Preview and finished line both
 * take their ends from axisEnds, so they agree on the prolongation.
 */
#include "tools/utilities/axis_line_tool.h"

#include <string>
#include <vector>

#include "model/document.h"
#include "model/object_kind.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Shared by every axis of the run: the line runs past both clicked points.
bool axisExtend = true;

constexpr const char* kAxisLayer = "Ejes";

// The two ends of the axis from a to b, prolonged when asked.
std::vector<Vec3> axisEnds(Vec3 a, Vec3 b) {
    const Vec3 v = b - a;
    const double len = vecLength(v);
    // Coinciding points give no direction to prolong along, and the division by len below would
    // fail; the preview gets here when the cursor rests on the first point.
    if (len < 1e-12 || !axisExtend) return {a, b};
    // With a factor of 0.05 and b 10 units from a, e is 0.2 units long and the line measures 10.4.
    const Vec3 e = v * (4 * paperToModelFactor() / len);
    return {a - e, b + e};
}

// The index of the first layer named exactly "Ejes", added when missing
// (the current layer stays).
int32_t axisLayer(Document& doc) {
    for (size_t i = 0; i < doc.layers.size(); ++i)
        if (doc.layers[i].name == kAxisLayer) return int32_t(i);
    Layer layer;
    layer.name = kAxisLayer;
    layer.color = Color3{170, 40, 40};
    layer.lineWeight = 0.18;
    layer.lineType = 2;
    // Appended at the end, so the layer indexes that objects already hold stay valid.
    doc.layers.push_back(layer);
    return int32_t(doc.layers.size() - 1);
}

class AxisLineTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        return hasFirst_ ? "Segundo punto del eje" : "Primer punto del eje (capa «Ejes», trazo y punto)";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (!hasFirst_) {
            first_ = point;
            hasFirst_ = true;
            return;
        }
        if (vecLength(point - first_) < 1e-9) return;
        // Taken before axisLayer, which may add a layer, so that layer and line belong to the same
        // undo step.
        pushUndo();
        Document& doc = activeDocument();
        Object axis = newCurveObject(axisEnds(first_, point), false, ObjectKind::AxisLine, activeDocument().currentLayer);
        axis.layer = axisLayer(doc);
        doc.add(std::move(axis));
        hasFirst_ = false;
        setStatus("Eje dibujado en la capa «Ejes».");
    }

    void onEnter() override { finished = true; }

    bool basePoint(Vec3& out) override {
        if (!hasFirst_) return false;
        out = first_;
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (hasFirst_) pushPreviewObject(out, axisEnds(first_, cursor), PreviewLine::Open);
    }

    void options(std::vector<ToolOpt>& out) override {
        addToolOpt(out, switchLabel("Prolongar", axisExtend), [] { axisExtend = !axisExtend; });
    }

private:
    bool hasFirst_ = false;
    Vec3 first_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newAxisLineTool() { return std::make_unique<AxisLineTool>(); }
