#include "tools/drawing/mirror_tool.h"

#include <string>

#include "tools/common/transform_objects.h"
#include "workspace/tool_preview.h"

namespace {

// An axis shorter than this, or along the work plane's normal, gives no
// mirror plane.
constexpr double kNoPlane = 1e-12;

// The reflection in the plane through the axis from s to p that holds the
// normal n of the work plane; false when there is no such plane.
bool reflection(const Vec3& s, const Vec3& p, const Vec3& workNormal, Mat4& out) {
    Vec3 n = vecCross(p - s, workNormal);
    const double length = vecLength(n);
    if (!(length >= kNoPlane)) return false;
    n = n * (1.0 / length);
    const double c[3] = {n.x, n.y, n.z};
    const double shift = 2.0 * vecDot(s, n);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out[i * 4 + j] = (i == j ? 1.0 : 0.0) - 2.0 * c[i] * c[j];
        out[i * 4 + 3] = shift * c[i];
    }
    return true;
}

class MirrorTool : public SelTool {
public:
    MirrorTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros para la simetría";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        return startSet_ ? "Final del eje de simetría" : "Inicio del eje de simetría";
    }

    bool basePoint(Vec3& out) override {
        if (selecting || !startSet_) return false;
        out = start_;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (selecting) return;
        if (!startSet_) {
            start_ = point;
            startSet_ = true;
            return;
        }
        Mat4 m;
        if (!reflection(start_, point, plane.normal, m)) return;
        transformObjects(selected, m, true);
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        if (selecting || !startSet_) return;
        pushPreviewObject(out, {start_, cursor}, PreviewLine::Open);
        Mat4 m;
        if (reflection(start_, cursor, plane.normal, m)) addMovedPreview(out, selected, m);
    }

private:
    bool startSet_ = false;
    Vec3 start_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newMirrorTool() { return std::make_unique<MirrorTool>(); }
